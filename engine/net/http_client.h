#pragma once
// Asynchronous HTTP GET on libcurl (in the browser build on the browser's
// fetch, backends/web/http_fetch.cpp, with the browser's rules on top).
//
// Requests run on one worker thread (many at once). A finished request's
// response is queued under the client's one mutex and handed to its callback
// on the engine's thread by DispatchResponses(), which the engine calls once
// per frame for the shared client, so a response arrives at the latest on the
// frame after it was received.
//
// Ownership: Get() returns a handle. Whoever keeps the handle owns the
// request; destroying or resetting the handle cancels it, and a cancelled
// request never calls back, so a callback cannot outlive its owner. Keep the
// handle in the object that the callback refers to.
//
// Only http and https URLs are fetched (redirects included); TLS peers are
// verified. Everything here is called on the engine's thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct HttpRequest {
  std::string url;
  // Handed back in the response, for callers that share one callback.
  std::string tag;
  // Extra request header lines, "Name: value".
  std::vector<std::string> headers;
  // The whole transfer, connecting included.
  float timeoutSeconds = 30.f;
  // A larger body fails the request (HttpError::TooLarge) and is dropped.
  size_t maxBodyBytes = 16u << 20;
};

enum class HttpError {
  None,        // succeeded
  Status,      // the server answered with a status outside 200..299
  Timeout,
  TooLarge,    // the body (or the header block) passed the cap
  InvalidUrl,  // malformed, or not http/https
  Network,     // no connection, TLS failure, broken transfer...
};

const char* HttpErrorName(HttpError error);
// True for an address that starts with http:// or https:// (any case) and
// has something after the scheme: the only ones the client fetches.
bool IsHttpUrl(const std::string& url);

struct HttpResponse {
  // The transfer completed with a 2xx status and a body within the cap.
  bool succeeded = false;
  // The final response's status; 0 when no HTTP answer arrived.
  long statusCode = 0;
  HttpError error = HttpError::None;
  std::string errorText;
  // The final response's header block as received, status line first,
  // lines ending in "\r\n" (earlier blocks of redirects are dropped).
  std::string headers;
  // Empty on time-outs, network failures and oversized bodies; an error
  // status keeps the server's page.
  std::vector<uint8_t> body;
  std::string tag;
  std::string url;

  // Value of the first header of that name (case-insensitive), without the
  // surrounding blanks; empty when absent.
  std::string GetHeader(const std::string& name) const;
  std::string GetBodyText() const { return std::string(body.begin(), body.end()); }
};

using HttpCallback = std::function<void(const HttpResponse&)>;

namespace detail {
struct HttpTask;
struct HttpCore;
}  // namespace detail

// Owns one request: moving moves the ownership; destroying, resetting or
// assigning over it cancels the request.
class [[nodiscard]] HttpRequestHandle {
 public:
  HttpRequestHandle() = default;
  ~HttpRequestHandle();
  HttpRequestHandle(HttpRequestHandle&& other) noexcept;
  HttpRequestHandle& operator=(HttpRequestHandle&& other) noexcept;
  HttpRequestHandle(const HttpRequestHandle&) = delete;
  HttpRequestHandle& operator=(const HttpRequestHandle&) = delete;

  // The callback will not run; the transfer is aborted soon after.
  void Cancel();
  // Sent, and neither answered nor cancelled yet.
  bool IsPending() const;
  // Holds a request (pending or not).
  explicit operator bool() const { return m_task != nullptr; }

 private:
  friend class HttpClient;
  explicit HttpRequestHandle(std::shared_ptr<detail::HttpTask> task) : m_task(std::move(task)) {}
  std::shared_ptr<detail::HttpTask> m_task;
};

class HttpClient {
 public:
  HttpClient();
  // Shuts down.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The engine's shared client. Its responses are dispatched by the
  // director's scheduler once per frame (a keyed callback that its first
  // request schedules), so, like every scheduled callback, they wait while
  // the director is paused. Shut it down when the game ends.
  static HttpClient& Instance();

  // Starts a GET. The callback runs on the engine's thread from
  // DispatchResponses, exactly once, unless the request is cancelled first.
  // After Shutdown an empty handle comes back and nothing is sent.
  HttpRequestHandle Get(HttpRequest request, HttpCallback callback);
  // The same with the default time-out and body cap.
  HttpRequestHandle Get(const std::string& url, const std::string& tag, HttpCallback callback);

  // Runs the callbacks of every response received so far, in the order the
  // transfers finished. Callbacks may start and cancel requests.
  void DispatchResponses();

  // Cancels everything pending (no callbacks) and joins the worker. Safe to
  // call more than once.
  void Shutdown();
  bool IsShutDown() const;

  // Requests sent and not yet answered or cancelled.
  size_t GetPendingCount() const;

 private:
  void AttachToFrameLoop();
  void DetachFromFrameLoop();

  std::shared_ptr<detail::HttpCore> m_core;
  bool m_frameLoop = false;  // the shared client
};

}  // namespace eng
