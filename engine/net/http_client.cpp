/*
 * Carries out HTTP GETs with one worker thread that drives all transfers through a single libcurl
 * multi handle. Get() queues a task under the mutex and wakes the worker, which starts the
 * transfer, collects headers and body through libcurl's write callbacks, and puts the finished
 * task on a second queue. DispatchResponses() empties that queue on the engine's thread and runs
 * the callbacks. Cancelling needs no lock: both threads look at the task's atomic state, and the
 * first change away from Pending wins. Shutdown() has to join the worker before it frees the multi
 * handle.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "engine/base/log.h"

namespace eng {
namespace detail {

// Answered and Cancelled are final: Settle() only moves a task out of Pending.
enum class TaskState : int { Pending, Answered, Cancelled };

// Held through shared_ptr by the handle, by the queues and by the worker's active map, so the raw
// pointers given to libcurl stay valid while a transfer runs.
struct HttpTask {
  HttpRequest request;
  // Engine thread only.
  HttpCallback callback;
  // Atomic because the engine's thread may cancel while the worker is reading it in the middle of
  // a transfer.
  std::atomic<TaskState> state{TaskState::Pending};
  // Shared with the client rather than referenced, so a handle that outlives its client can still
  // cancel and count down.
  std::shared_ptr<std::atomic<size_t>> pendingCount;

  // Worker thread only.
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  // Filled by the worker until the task is pushed to `done`; after that the engine's thread reads
  // it. The mutex around the push and the swap makes the writes visible.
  HttpResponse response;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // Leaves the pending state once, whichever way.
  bool Settle(TaskState to) {
    // Compare-and-swap lets exactly one caller succeed, so the count drops once per task even when
    // a cancel meets an answer.
    TaskState expected = TaskState::Pending;
    if (!state.compare_exchange_strong(expected, to)) return false;
    --*pendingCount;
    return true;
  }
};

struct HttpCore {
  // Guards `incoming`, `done` and `stopping`: the only state the worker and
  // the engine's thread share (besides each task's atomic state).
  std::mutex mutex;
  std::vector<std::shared_ptr<HttpTask>> incoming;
  std::vector<std::shared_ptr<HttpTask>> done;
  bool stopping = false;

  // Engine thread only.
  bool shutDown = false;
  // Started by the first successful Get() setup, so a client that fetches nothing has no thread.
  std::thread worker;
  CURLM* multi = nullptr;
  std::shared_ptr<std::atomic<size_t>> pendingCount = std::make_shared<std::atomic<size_t>>(0);
};

}  // namespace detail

namespace {

using detail::HttpCore;
using detail::HttpTask;
using detail::TaskState;

// Header blocks beyond this are a misbehaving server.
constexpr size_t kMaxHeaderBytes = 64 * 1024;

void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl treats a return value other than n as a failure and aborts. With a cap of 10 bytes and 8
// stored, a chunk of 2 is accepted and a chunk of 3 ends the transfer before anything is copied.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* task = static_cast<HttpTask*>(user);
  size_t n = size * count;
  if (task->state.load() == TaskState::Cancelled) return 0;
  if (task->response.body.size() + n > task->request.maxBodyBytes) {
    task->tooLarge = true;
    return 0;  // aborts the transfer with CURLE_WRITE_ERROR
  }
  task->response.body.insert(task->response.body.end(), data, data + n);
  return n;
}

// libcurl passes one complete header line per call. The size cap applies to the current block,
// since the stored text is cleared at each new status line.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* task = static_cast<HttpTask*>(user);
  size_t n = size * count;
  // A new status line starts the block of the next response (redirect,
  // 100 Continue): only the last block is kept.
  if (n >= 5 && std::equal(data, data + 5, "HTTP/")) task->response.headers.clear();
  if (task->response.headers.size() + n > kMaxHeaderBytes) {
    task->tooLarge = true;
    return 0;
  }
  task->response.headers.append(data, n);
  return n;
}

// Rounds up past zero because libcurl reads a time-out of 0 as no limit. 0.5 gives 501 and 30
// gives 30001; zero, negative and NaN all fail the comparison and give 1.
long Milliseconds(float seconds) {
  if (!(seconds > 0.f)) return 1;
  return static_cast<long>(seconds * 1000.f) + 1;
}

// On false the task may hold a half-prepared easy handle and header list, so the caller must still
// run EndTransfer().
bool StartTransfer(CURLM* multi, HttpTask& task) {
  CURL* easy = curl_easy_init();
  if (!easy) return false;
  task.easy = easy;
  task.response.tag = task.request.tag;
  task.response.url = task.request.url;
  curl_easy_setopt(easy, CURLOPT_URL, task.request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals for time-outs, which is unsuitable in a process with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(task.request.timeoutSeconds));
  // Refuses early when the server announces its length; OnBody() enforces the same cap when it
  // does not.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(task.request.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "pocket-order");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &task);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &task);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, task.errorBuffer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &task);
  for (const std::string& line : task.request.headers) {
    task.headerList = curl_slist_append(task.headerList, line.c_str());
  }
  // libcurl keeps the pointer and does not copy the list, so it has to live until the easy handle
  // is gone.
  if (task.headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, task.headerList);
  return curl_multi_add_handle(multi, easy) == CURLM_OK;
}

// The order matters: leave the multi handle, destroy the easy handle, then free the list it
// pointed to. Both pointers are nulled, so a second call does nothing.
void EndTransfer(CURLM* multi, HttpTask& task) {
  if (task.easy) {
    curl_multi_remove_handle(multi, task.easy);
    curl_easy_cleanup(task.easy);
    task.easy = nullptr;
  }
  curl_slist_free_all(task.headerList);
  task.headerList = nullptr;
}

// Must run before EndTransfer(), because the status is read from the live easy handle. A completed
// transfer with a status such as 404 counts as an error but keeps its body.
void FillResult(HttpTask& task, CURLcode code) {
  HttpResponse& r = task.response;
  curl_easy_getinfo(task.easy, CURLINFO_RESPONSE_CODE, &r.statusCode);
  if (code == CURLE_OK) {
    r.succeeded = r.statusCode >= 200 && r.statusCode <= 299;
    if (!r.succeeded) {
      r.error = HttpError::Status;
      r.errorText = "HTTP status " + std::to_string(r.statusCode);
    }
    return;
  }
  r.succeeded = false;
  // The buffer holds the more specific message when libcurl wrote one; otherwise the generic text
  // for the code is used.
  r.errorText = task.errorBuffer[0] ? task.errorBuffer : curl_easy_strerror(code);
  r.body.clear();
  // Tested first because an abort from OnBody() or OnHeader() arrives as a plain write error,
  // which would otherwise end up as Network.
  if (task.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    r.error = HttpError::TooLarge;
    r.errorText = "response larger than " + std::to_string(task.request.maxBodyBytes) + " bytes";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    r.error = HttpError::Timeout;
  } else if (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL) {
    r.error = HttpError::InvalidUrl;
  } else {
    r.error = HttpError::Network;
  }
}

// Each pass takes new tasks, drops cancelled ones, advances the transfers, hands over the finished
// and then sleeps. `finished` is emptied in every pass, so on leaving the loop only `active` needs
// tidying.
void WorkerLoop(HttpCore* core) {
  std::map<CURL*, std::shared_ptr<HttpTask>> active;
  std::vector<std::shared_ptr<HttpTask>> finished;
  for (;;) {
    std::vector<std::shared_ptr<HttpTask>> fresh;
    {
      std::lock_guard<std::mutex> lock(core->mutex);
      if (core->stopping) break;
      // Swapping keeps the lock short; transfers are started without it.
      fresh.swap(core->incoming);
    }
    for (auto& task : fresh) {
      if (task->state.load() == TaskState::Cancelled) continue;
      if (StartTransfer(core->multi, *task)) {
        active[task->easy] = task;
      } else {
        EndTransfer(core->multi, *task);
        task->response.error = HttpError::Network;
        task->response.errorText = "cannot start the transfer";
        // A failed start takes the normal route, so the caller learns of it through its callback
        // and never from inside Get().
        finished.push_back(task);
      }
    }
    for (auto it = active.begin(); it != active.end();) {
      if (it->second->state.load() == TaskState::Cancelled) {
        EndTransfer(core->multi, *it->second);
        it = active.erase(it);
      } else {
        ++it;
      }
    }

    int running = 0;
    curl_multi_perform(core->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(core->multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto found = active.find(msg->easy_handle);
      if (found == active.end()) continue;
      // Copied before the erase, which would otherwise release the map's reference to a task still
      // in use.
      std::shared_ptr<HttpTask> task = found->second;
      active.erase(found);
      // The message belongs to libcurl and is invalid once the handle is removed, so its result is
      // read before EndTransfer().
      FillResult(*task, msg->data.result);
      EndTransfer(core->multi, *task);
      finished.push_back(std::move(task));
    }
    if (!finished.empty()) {
      std::lock_guard<std::mutex> lock(core->mutex);
      for (auto& task : finished) core->done.push_back(std::move(task));
      finished.clear();
    }
    // Woken early by new requests and by shutdown; cancellations are seen
    // at the latest after this wait.
    curl_multi_poll(core->multi, nullptr, 0, 100, nullptr);
  }
  for (auto& [easy, task] : active) {
    EndTransfer(core->multi, *task);
    task->Settle(TaskState::Cancelled);
  }
}

}  // namespace

void HttpRequestHandle::Cancel() {
  if (!m_task) return;
  // Has no effect on a task already answered, so dropping a handle late does not disturb the
  // count.
  m_task->Settle(TaskState::Cancelled);
  // The callback may hold the owner's pointers; drop it now. Dispatch moves
  // it out before calling, so this is safe from inside the callback too.
  m_task->callback = nullptr;
  m_task.reset();
}

bool HttpRequestHandle::IsPending() const {
  return m_task && m_task->state.load() == TaskState::Pending;
}

HttpClient::HttpClient() : m_core(std::make_shared<HttpCore>()) {}

HttpClient::~HttpClient() { Shutdown(); }

HttpRequestHandle HttpClient::Get(HttpRequest request, HttpCallback callback) {
  HttpCore& core = *m_core;
  if (core.shutDown) {
    ENG_LOG_WARN("http: client shut down; not fetching %s", request.url.c_str());
    return {};
  }
  if (!core.multi) {
    GlobalInitOnce();
    core.multi = curl_multi_init();
    if (!core.multi) {
      ENG_LOG_ERROR("http: cannot create a transfer set");
      return {};
    }
    // The worker gets a raw pointer; the core outlives it because the destructor joins through
    // Shutdown().
    core.worker = std::thread(WorkerLoop, m_core.get());
  }
  // Scheduled again after a director reset, which forgets every callback.
  if (m_frameLoop) AttachToFrameLoop();
  auto task = std::make_shared<HttpTask>();
  task->request = std::move(request);
  task->callback = std::move(callback);
  task->pendingCount = core.pendingCount;
  // Counted before the task is queued, so every Settle() has an increment to undo.
  ++*core.pendingCount;
  {
    std::lock_guard<std::mutex> lock(core.mutex);
    core.incoming.push_back(task);
  }
  // A wakeup sent while the worker is not polling makes its next poll return at once, so the
  // request does not wait out the 100 ms.
  curl_multi_wakeup(core.multi);
  return HttpRequestHandle(std::move(task));
}

// Takes the whole batch first and calls back without the lock, since a callback may call Get(),
// which locks the same mutex. Responses finishing meanwhile wait for the next call. `ready` keeps
// each task alive even if its callback drops the handle.
void HttpClient::DispatchResponses() {
  std::vector<std::shared_ptr<HttpTask>> ready;
  {
    std::lock_guard<std::mutex> lock(m_core->mutex);
    ready.swap(m_core->done);
  }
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
  // Done first so that the scheduler no longer holds a callback to this client.
  DetachFromFrameLoop();
  {
    std::lock_guard<std::mutex> lock(core.mutex);
    core.stopping = true;
  }
  if (core.multi) {
    curl_multi_wakeup(core.multi);
    // The worker uses the multi handle until it returns, so cleanup may only follow the join. The
    // worker has then settled the transfers that were still active.
    if (core.worker.joinable()) core.worker.join();
    curl_multi_cleanup(core.multi);
    core.multi = nullptr;
  }
  // Tasks the worker never took, and answers not yet dispatched. Their callbacks are destroyed
  // after the lock is released, as captured objects may run code of their own.
  std::vector<std::shared_ptr<HttpTask>> dropped;
  {
    std::lock_guard<std::mutex> lock(core.mutex);
    dropped.swap(core.incoming);
    for (auto& task : core.done) dropped.push_back(std::move(task));
    core.done.clear();
  }
  for (auto& task : dropped) {
    task->Settle(TaskState::Cancelled);
    task->callback = nullptr;
  }
}

bool HttpClient::IsShutDown() const { return m_core->shutDown; }

size_t HttpClient::GetPendingCount() const { return m_core->pendingCount->load(); }

}  // namespace eng
