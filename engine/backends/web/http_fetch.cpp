// The HTTP client in the browser: each request is one emscripten fetch (an
// XMLHttpRequest underneath), which the browser runs and answers on the
// page's one thread between frames. Finished requests wait in the client's
// queue until DispatchResponses, as on the desktop, so callbacks still run
// from the frame loop.
//
// What the browser decides instead of the client: redirects are followed by
// the browser (any number, same schemes), the body is decompressed by it,
// and a request to another origin only succeeds when that server allows it
// (CORS), and only shows the headers it lists. A page served over https
// cannot fetch http addresses.

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cctype>
#include <cstring>
#include <map>

#include "engine/base/log.h"
#include "engine/net/http_client.h"

namespace eng {
namespace detail {

enum class TaskState : int { Pending, Answered, Cancelled };

struct HttpTask {
  HttpRequest request;
  HttpCallback callback;
  TaskState state = TaskState::Pending;
  std::shared_ptr<size_t> pendingCount;
  std::weak_ptr<HttpCore> core;
  // The transfer in flight; null once it has ended or was aborted.
  emscripten_fetch_t* fetch = nullptr;
  double startMs = 0.0;
  HttpResponse response;

  // Leaves the pending state once, whichever way.
  bool Settle(TaskState to) {
    if (state != TaskState::Pending) return false;
    state = to;
    --*pendingCount;
    return true;
  }
};

struct HttpCore {
  std::vector<std::shared_ptr<HttpTask>> done;
  bool shutDown = false;
  std::shared_ptr<size_t> pendingCount = std::make_shared<size_t>(0);
};

}  // namespace detail

namespace {

using detail::HttpCore;
using detail::HttpTask;
using detail::TaskState;

// Transfers in flight: each keeps its task alive until the browser answers.
std::map<emscripten_fetch_t*, std::shared_ptr<HttpTask>>& InFlight() {
  static std::map<emscripten_fetch_t*, std::shared_ptr<HttpTask>> flights;
  return flights;
}

void FillResponse(HttpTask& task, emscripten_fetch_t* fetch, bool succeeded) {
  HttpResponse& r = task.response;
  // The browser reports an abort as status 65535 (-1 in 16 bits).
  r.statusCode = fetch->status == 0xFFFF ? 0 : fetch->status;
  // The browser gives the header lines of the final response; the status
  // line is put back in front so that the block reads like the desktop's.
  size_t length = emscripten_fetch_get_response_headers_length(fetch);
  if (length > 0 && r.statusCode > 0) {
    std::string lines(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, lines.data(), lines.size());
    lines.resize(std::strlen(lines.c_str()));
    r.headers = "HTTP/1.1 " + std::to_string(r.statusCode) + " " + fetch->statusText + "\r\n" + lines + "\r\n";
  }
  if (r.statusCode > 0 && fetch->data && fetch->numBytes > 0) {
    if (fetch->numBytes > task.request.maxBodyBytes) {
      r.succeeded = false;
      r.error = HttpError::TooLarge;
      r.errorText = "response larger than " + std::to_string(task.request.maxBodyBytes) + " bytes";
      return;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(fetch->data);
    r.body.assign(bytes, bytes + fetch->numBytes);
  }
  if (succeeded) {
    r.succeeded = true;
    return;
  }
  r.succeeded = false;
  if (r.statusCode > 0) {
    r.error = HttpError::Status;
    r.errorText = "HTTP status " + std::to_string(r.statusCode);
    return;
  }
  r.body.clear();
  // A time-out and a refused connection look alike from here; the time
  // that passed tells them apart.
  double elapsedMs = emscripten_get_now() - task.startMs;
  if (task.request.timeoutSeconds > 0.f && elapsedMs >= task.request.timeoutSeconds * 1000.0 * 0.95) {
    r.error = HttpError::Timeout;
    r.errorText = "timed out";
  } else {
    r.error = HttpError::Network;
    r.errorText = "the browser could not fetch it (offline, refused, or not allowed across origins)";
  }
}

void OnFetchEnded(emscripten_fetch_t* fetch, bool succeeded) {
  auto& flights = InFlight();
  auto found = flights.find(fetch);
  if (found == flights.end()) return;
  std::shared_ptr<HttpTask> task = std::move(found->second);
  flights.erase(found);
  task->fetch = nullptr;
  if (task->state == TaskState::Pending) {
    FillResponse(*task, fetch, succeeded);
    std::shared_ptr<HttpCore> core = task->core.lock();
    if (core && !core->shutDown) {
      core->done.push_back(task);
    } else {
      task->Settle(TaskState::Cancelled);
    }
  }
  emscripten_fetch_close(fetch);
}

void OnFetchSuccess(emscripten_fetch_t* fetch) { OnFetchEnded(fetch, true); }
void OnFetchError(emscripten_fetch_t* fetch) { OnFetchEnded(fetch, false); }

// Ends the task's transfer without a callback. The task is settled already,
// so when the browser ends the transfer (every one has a time-out) its
// handler only frees it. Closing a transfer in flight from here would free
// the fetch while the browser's own handlers still write into it.
void AbortTransfer(HttpTask& task) { task.fetch = nullptr; }

}  // namespace

void HttpRequestHandle::Cancel() {
  if (!m_task) return;
  m_task->Settle(TaskState::Cancelled);
  m_task->callback = nullptr;
  AbortTransfer(*m_task);
  m_task.reset();
}

bool HttpRequestHandle::IsPending() const { return m_task && m_task->state == TaskState::Pending; }

HttpClient::HttpClient() : m_core(std::make_shared<HttpCore>()) {}

HttpClient::~HttpClient() { Shutdown(); }

HttpRequestHandle HttpClient::Get(HttpRequest request, HttpCallback callback) {
  HttpCore& core = *m_core;
  if (core.shutDown) {
    ENG_LOG_WARN("http: client shut down; not fetching %s", request.url.c_str());
    return {};
  }
  if (m_frameLoop) AttachToFrameLoop();
  auto task = std::make_shared<HttpTask>();
  task->request = std::move(request);
  task->callback = std::move(callback);
  task->pendingCount = core.pendingCount;
  task->core = m_core;
  task->response.tag = task->request.tag;
  task->response.url = task->request.url;
  ++*core.pendingCount;

  if (!IsHttpUrl(task->request.url)) {
    task->response.error = HttpError::InvalidUrl;
    task->response.errorText = "not an http or https address";
    core.done.push_back(task);
    return HttpRequestHandle(std::move(task));
  }

  // "Name: value" lines become the name, value pairs fetch takes.
  std::vector<std::string> headerParts;
  for (const std::string& line : task->request.headers) {
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    size_t value = line.find_first_not_of(" \t", colon + 1);
    headerParts.push_back(line.substr(0, colon));
    headerParts.push_back(value == std::string::npos ? std::string() : line.substr(value));
  }
  std::vector<const char*> headerList;
  for (const std::string& part : headerParts) headerList.push_back(part.c_str());
  headerList.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.onsuccess = OnFetchSuccess;
  attr.onerror = OnFetchError;
  attr.requestHeaders = headerParts.empty() ? nullptr : headerList.data();
  attr.timeoutMSecs = task->request.timeoutSeconds > 0.f
                          ? static_cast<unsigned long>(task->request.timeoutSeconds * 1000.f) + 1
                          : 1;
  task->startMs = emscripten_get_now();
  // The browser copies the address and the headers before this returns.
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, task->request.url.c_str());
  if (!fetch) {
    task->response.error = HttpError::Network;
    task->response.errorText = "cannot start the transfer";
    core.done.push_back(task);
    return HttpRequestHandle(std::move(task));
  }
  task->fetch = fetch;
  InFlight()[fetch] = task;
  return HttpRequestHandle(std::move(task));
}

void HttpClient::DispatchResponses() {
  std::vector<std::shared_ptr<HttpTask>> ready;
  ready.swap(m_core->done);
  for (auto& task : ready) {
    // A callback earlier in this batch may have cancelled this one.
    if (!task->Settle(TaskState::Answered)) continue;
    HttpCallback callback = std::move(task->callback);
    task->callback = nullptr;
    if (callback) callback(task->response);
  }
}

void HttpClient::Shutdown() {
  HttpCore& core = *m_core;
  if (core.shutDown) return;
  core.shutDown = true;
  DetachFromFrameLoop();
  std::vector<std::shared_ptr<HttpTask>> dropped;
  for (auto& [fetch, task] : InFlight()) {
    if (task->core.lock() == m_core) dropped.push_back(task);
  }
  for (auto& task : core.done) dropped.push_back(std::move(task));
  core.done.clear();
  for (auto& task : dropped) {
    task->Settle(TaskState::Cancelled);
    task->callback = nullptr;
    AbortTransfer(*task);
  }
}

bool HttpClient::IsShutDown() const { return m_core->shutDown; }

size_t HttpClient::GetPendingCount() const { return *m_core->pendingCount; }

}  // namespace eng
