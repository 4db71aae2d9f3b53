/*
 * Holds the client logic shared by the transfer backends: URL checks, header lookup, handle
 * ownership and the link to the director's scheduler. A handle cancels its request whenever it
 * lets go of it, by destruction or by assignment. The shared client marks itself for the frame
 * loop, and its scheduled callback then calls DispatchResponses() until it is detached.
 */
#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/net/http_client.h"

// The parts of the HTTP client that do not depend on how a transfer is made
// (http_client.cpp on libcurl, backends/web/http_fetch.cpp on the browser's
// fetch).

namespace eng {
namespace {

// Scheduling, the check for it and unscheduling must use the same key, or the callback could not
// be found again.
constexpr const char* kFrameLoopKey = "http responses";

// Only the text is lowered, so the prefix has to be given in lower case.
bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // The cast is needed because tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsHttpUrl(const std::string& url) {
  const size_t scheme = StartsWithNoCase(url, "https://") ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
  return scheme != 0 && url.size() > scheme;
}

const char* HttpErrorName(HttpError error) {
  switch (error) {
    case HttpError::None: return "none";
    case HttpError::Status: return "status";
    case HttpError::Timeout: return "timeout";
    case HttpError::TooLarge: return "too large";
    case HttpError::InvalidUrl: return "invalid url";
    case HttpError::Network: return "network";
  }
  return "?";
}

// Walks the block line by line and returns on the first match. For "Content-Length: 42\r\n" the
// colon sits at 14, the length of the name asked for, and the trimmed value is "42".
std::string HttpResponse::GetHeader(const std::string& name) const {
  auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  size_t start = 0;
  while (start < headers.size()) {
    size_t end = headers.find('\n', start);
    if (end == std::string::npos) end = headers.size();
    std::string_view line(headers.data() + start, end - start);
    size_t colon = line.find(':');
    // Comparing the colon's position with the name's length demands a full match, so "Content"
    // does not find "Content-Type".
    if (colon != std::string_view::npos && colon == name.size() &&
        std::equal(name.begin(), name.end(), line.begin(),
                   [&](char a, char b) { return lower(a) == lower(b); })) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t')) {
        value.remove_suffix(1);
      }
      return std::string(value);
    }
    start = end + 1;
  }
  return {};
}

HttpRequestHandle::~HttpRequestHandle() { Cancel(); }

// A moved-from shared_ptr is null, so the source's destructor cancels nothing.
HttpRequestHandle::HttpRequestHandle(HttpRequestHandle&& other) noexcept
    : m_task(std::move(other.m_task)) {}

HttpRequestHandle& HttpRequestHandle::operator=(HttpRequestHandle&& other) noexcept {
  if (this != &other) {
    // The request held so far is cancelled before the new one replaces it; self-assignment is
    // excluded above, as it would cancel the request being kept.
    Cancel();
    m_task = std::move(other.m_task);
  }
  return *this;
}

HttpClient& HttpClient::Instance() {
  static HttpClient client;
  client.m_frameLoop = true;
  return client;
}

// Scheduled again after a director reset, which forgets every callback.
void HttpClient::AttachToFrameLoop() {
  Scheduler& scheduler = Director::Instance().GetScheduler();
  // Get() comes here on each request of the shared client, so an existing entry is left alone.
  if (scheduler.IsScheduled(this, kFrameLoopKey)) return;
  // Captures the raw client pointer, which is why Shutdown() detaches.
  scheduler.Schedule([this](float) { DispatchResponses(); }, this, kFrameLoopKey);
}

void HttpClient::DetachFromFrameLoop() {
  if (m_frameLoop) Director::Instance().GetScheduler().Unschedule(this, kFrameLoopKey);
}

HttpRequestHandle HttpClient::Get(const std::string& url, const std::string& tag,
                                  HttpCallback callback) {
  HttpRequest request;
  request.url = url;
  request.tag = tag;
  return Get(std::move(request), std::move(callback));
}

}  // namespace eng
