// The HTTP client against a local server (python's http.server on
// 127.0.0.1, a port of its own choosing), started and stopped here by its
// process id.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/director.h"
#include "engine/net/http_client.h"
#include "support/python_http_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Serves `root` like http.server does, plus /slow?s=N (answers after N
// seconds) and /stream?n=N (N bytes, chunked, no length announced).
constexpr const char* kServerScript = R"PY(
import http.server, os, sys, time, urllib.parse
root, port_file = sys.argv[1], sys.argv[2]
class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *a, **k):
        super().__init__(*a, directory=root, **k)
    def log_message(self, *a):
        pass
    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        q = urllib.parse.parse_qs(url.query)
        if url.path == '/slow':
            time.sleep(float(q.get('s', ['5'])[0]))
            body = b'late'
            self.send_response(200)
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif url.path == '/stream':
            n = int(q.get('n', ['0'])[0])
            self.protocol_version = 'HTTP/1.1'
            self.send_response(200)
            self.send_header('Transfer-Encoding', 'chunked')
            self.send_header('Connection', 'close')
            self.end_headers()
            while n > 0:
                k = min(n, 4096)
                self.wfile.write(b'%x\r\n' % k + b'x' * k + b'\r\n')
                n -= k
            self.wfile.write(b'0\r\n\r\n')
        else:
            super().do_GET()
class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    def handle_error(self, request, client_address):
        pass  # clients that hang up early are part of the tests
server = Server(('127.0.0.1', 0), Handler)
with open(port_file + '.tmp', 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + '.tmp', port_file)
server.serve_forever()
)PY";

// The script writes its port under a .tmp name and then renames it, so whoever reads the port file
// finds either no file or a complete number.
class LocalServer : public PythonHttpServer {
 public:
  LocalServer() : PythonHttpServer("http_client_test", kServerScript) {}
};

// One server process serves the whole suite, while every test gets a fresh m_client, so pending
// counts start at zero. Callbacks capture locals of the test body by reference; the handles are
// declared after those locals and so are destroyed first, which cancels whatever is still running
// before the captured variables go away.
class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_server = new LocalServer(); }
  static void TearDownTestSuite() {
    delete s_server;
    s_server = nullptr;
  }
  // A fatal failure here makes gtest skip the test body, so no test talks to a server that never
  // came up. The text written is 12 bytes long, the Content-Length the first test expects.
  void SetUp() override {
    ASSERT_TRUE(s_server->Ready()) << "the local python server did not start";
    s_server->WriteFile("hello.txt", "hello, table");
  }

  // Runs the frame loop's dispatch until `done` or the deadline.
  bool PumpUntil(const std::function<bool()>& done, double seconds = 10.0) {
    // The deadline is tested before each round and the condition after each dispatch, so a
    // callback that satisfies it ends the wait in the same round. The steady clock keeps the limit
    // independent of changes to the system time.
    for (auto until = Clock::now() + std::chrono::duration<double>(seconds); Clock::now() < until;) {
      m_client.DispatchResponses();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // The condition is never met, so this dispatches for the whole period. It gives an unwanted
  // callback the time to show itself.
  void PumpFor(double seconds) {
    PumpUntil([] { return false; }, seconds);
  }

  static LocalServer* s_server;
  eng::HttpClient m_client;
};

LocalServer* HttpClientTest::s_server = nullptr;

TEST_F(HttpClientTest, SuccessDeliversBodyHeadersAndTagOnTheDispatchingThread) {
  std::optional<eng::HttpResponse> got;
  std::thread::id calledOn;
  eng::HttpRequest request;
  request.url = s_server->Url("/hello.txt");
  request.tag = "greeting";
  eng::HttpRequestHandle handle = m_client.Get(request, [&](const eng::HttpResponse& r) {
    // The copy lets the checks below read the response after the callback has returned.
    got = r;
    calledOn = std::this_thread::get_id();
  });
  // No dispatch has happened yet, so the request counts as pending however fast the server is.
  EXPECT_TRUE(handle.IsPending());
  EXPECT_EQ(m_client.GetPendingCount(), 1u);

  // Nothing runs until the engine's thread dispatches, however long it waits.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(got.has_value()) << "a callback ran outside DispatchResponses";

  ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }));
  EXPECT_EQ(calledOn, std::this_thread::get_id());
  EXPECT_TRUE(got->succeeded) << got->errorText;
  EXPECT_EQ(got->statusCode, 200);
  EXPECT_EQ(got->error, eng::HttpError::None);
  EXPECT_EQ(got->GetBodyText(), "hello, table");
  EXPECT_EQ(got->tag, "greeting");
  EXPECT_EQ(got->url, request.url);
  // Searching backwards from position 0 can only match at position 0, so this is a prefix test:
  // the header text starts with the status line.
  EXPECT_EQ(got->headers.rfind("HTTP/1.", 0), 0u) << got->headers;
  // The server sends this name as Content-Length, so the lookup has to ignore case. A header that
  // was not sent reads as an empty string, as X-Not-There shows below.
  EXPECT_EQ(got->GetHeader("content-length"), "12");
  EXPECT_NE(got->GetHeader("Date"), "");
  EXPECT_EQ(got->GetHeader("X-Not-There"), "");
  EXPECT_FALSE(handle.IsPending());
  EXPECT_EQ(m_client.GetPendingCount(), 0u);
}

TEST_F(HttpClientTest, FailuresAreReportedNotMarkedSuccessful) {
  // 200 * 1024 is 204800 bytes, twice the cap of 102400 that its row sets.
  s_server->WriteFile("big.bin", std::string(200 * 1024, 'b'));
  // One failing request and what it must report. A negative status means the row makes no claim
  // about the status code.
  struct Case {
    const char* what;
    std::string path;
    float timeout;
    size_t cap;
    eng::HttpError error;
    long status;
  };
  // The big file can be refused by its announced length, but the stream announces none, so its
  // size shows only as the bytes come in. It arrives in chunks of 4096: 25 of them fill the cap of
  // 102400 exactly and the 26th goes over it, well before the 300000 bytes are through.
  const Case cases[] = {
      {"missing file", "/nothing-here.txt", 10.f, 1u << 20, eng::HttpError::Status, 404},
      {"slow server", "/slow?s=5", 0.5f, 1u << 20, eng::HttpError::Timeout, 0},
      {"announced body over the cap", "/big.bin", 10.f, 100 * 1024, eng::HttpError::TooLarge, -1},
      {"chunked body over the cap", "/stream?n=300000", 10.f, 100 * 1024, eng::HttpError::TooLarge, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<eng::HttpResponse> got;
    eng::HttpRequest request;
    request.url = s_server->Url(c.path);
    request.timeoutSeconds = c.timeout;
    request.maxBodyBytes = c.cap;
    auto started = Clock::now();
    eng::HttpRequestHandle handle =
        m_client.Get(request, [&](const eng::HttpResponse& r) { got = r; });
    ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }));
    double took = std::chrono::duration<double>(Clock::now() - started).count();
    EXPECT_FALSE(got->succeeded);
    EXPECT_EQ(got->error, c.error) << eng::HttpErrorName(got->error) << ": " << got->errorText;
    if (c.status >= 0) {
      EXPECT_EQ(got->statusCode, c.status);
    }
    // A response that was cut off must not hand over the part that did arrive. The 404 row is left
    // out because an error answer may carry a body of its own.
    if (c.error == eng::HttpError::TooLarge || c.error == eng::HttpError::Timeout) {
      EXPECT_TRUE(got->body.empty()) << got->body.size() << " bytes kept";
    }
    // The limit lies between the 0.5 s time-out and the 5 s the server sleeps, so it holds only if
    // the client gave up by itself.
    if (c.error == eng::HttpError::Timeout) {
      EXPECT_LT(took, 3.0) << "the time-out was not applied";
    }
  }
}

// A refused URL is reported through the callback like any other failure, so the caller needs no
// separate error path.
TEST_F(HttpClientTest, OnlyWebUrlsAreFetched) {
  std::optional<eng::HttpResponse> got;
  eng::HttpRequestHandle handle =
      m_client.Get("file:///etc/hostname", {}, [&](const eng::HttpResponse& r) { got = r; });
  ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }));
  EXPECT_FALSE(got->succeeded);
  EXPECT_EQ(got->error, eng::HttpError::InvalidUrl) << got->errorText;
  EXPECT_TRUE(got->body.empty());
}

TEST_F(HttpClientTest, CancelledRequestsNeverCallBack) {
  // All five requests below share this counter, and only the last of them may raise it.
  int calls = 0;
  auto count = [&](const eng::HttpResponse&) { ++calls; };

  // Cancelled while the server is still thinking.
  eng::HttpRequestHandle running = m_client.Get(s_server->Url("/slow?s=1"), {}, count);
  running.Cancel();
  EXPECT_FALSE(running.IsPending());

  // The owner goes away while the request runs.
  { eng::HttpRequestHandle owner = m_client.Get(s_server->Url("/slow?s=1"), {}, count); }

  // The answer is already in, waiting for the next frame, when the owner cancels.
  eng::HttpRequestHandle answered = m_client.Get(s_server->Url("/hello.txt"), {}, count);
  // Half a second is ample for a local file, and no dispatch runs meanwhile, so the response sits
  // undelivered when Cancel is called.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  answered.Cancel();

  // Replacing a handle cancels the request it held.
  eng::HttpRequestHandle replaced = m_client.Get(s_server->Url("/slow?s=1"), {}, count);
  replaced = m_client.Get(s_server->Url("/hello.txt"), {}, count);

  ASSERT_TRUE(PumpUntil([&] { return calls == 1; }));
  // The cancelled slow requests would answer after 1 s. Pumping for 1.5 s more outlasts them, so a
  // late callback would be counted.
  PumpFor(1.5);
  EXPECT_EQ(calls, 1) << "only the replacing request may call back";
  EXPECT_EQ(m_client.GetPendingCount(), 0u);
}

TEST_F(HttpClientTest, CallbackMayCancelALaterResponseOfTheSameFrame) {
  int second = 0;
  bool firstDone = false;
  // Declared before the first request because that callback captures it by reference. It is still
  // empty when the first request starts, which does no harm: callbacks run only inside
  // DispatchResponses, after it has been assigned.
  eng::HttpRequestHandle later;
  eng::HttpRequestHandle first =
      m_client.Get(s_server->Url("/slow?s=0.1"), {}, [&](const eng::HttpResponse&) {
        firstDone = true;
        later.Cancel();
      });
  later = m_client.Get(s_server->Url("/slow?s=0.5"), {}, [&](const eng::HttpResponse&) { ++second; });
  // Both answers arrive before the one frame that dispatches them, first one first.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // One single dispatch finds both responses waiting, so cancellation has to be honoured for each
  // response right before its callback, not just when the frame begins.
  m_client.DispatchResponses();
  EXPECT_TRUE(firstDone);
  PumpFor(0.3);
  EXPECT_EQ(second, 0) << "a request cancelled by an earlier callback still called back";
}

TEST_F(HttpClientTest, ShutdownCancelsWhatIsPendingAndJoinsPromptly) {
  int calls = 0;
  eng::HttpRequestHandle slow = m_client.Get(s_server->Url("/slow?s=5"), {}, [&](const eng::HttpResponse&) { ++calls; });
  eng::HttpRequestHandle fast = m_client.Get(s_server->Url("/hello.txt"), {}, [&](const eng::HttpResponse&) { ++calls; });
  // After this wait the fast answer is in but undispatched and the slow one is still about 4.5 s
  // away, so Shutdown meets both states.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  auto started = Clock::now();
  m_client.Shutdown();
  // Waiting for the slow answer would take longer than this limit, so Shutdown has to break the
  // transfer off.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - started).count(), 2.0);
  // Even the answer that had arrived before Shutdown is dropped instead of being delivered late.
  m_client.DispatchResponses();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(slow.IsPending());
  EXPECT_FALSE(fast.IsPending());
  EXPECT_EQ(m_client.GetPendingCount(), 0u);

  eng::HttpRequestHandle after = m_client.Get(s_server->Url("/hello.txt"), {}, [&](const eng::HttpResponse&) { ++calls; });
  // After Shutdown a new request gives a handle that tests false, and its callback does not run
  // either.
  EXPECT_FALSE(after);
  m_client.Shutdown();  // twice is fine
}

// Nothing here calls DispatchResponses; the director's Step has to deliver the response.
TEST_F(HttpClientTest, TheSharedClientAnswersThroughTheDirectorsFrames) {
  eng::Director& director = eng::Director::Instance();
  director.Reset();
  std::optional<eng::HttpResponse> got;
  eng::HttpRequestHandle handle = eng::HttpClient::Instance().Get(
      s_server->Url("/hello.txt"), "shared", [&](const eng::HttpResponse& r) { got = r; });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(got.has_value());
  // The answer has had 300 ms to arrive, so if it stays away during this Step, it is the pause
  // that holds it back.
  director.Pause();
  director.Step(1.f / 60.f);
  EXPECT_FALSE(got.has_value()) << "a response arrived while the director was paused";
  director.Resume();
  // The director is fed a fixed frame time, but the network runs in real time, hence the sleep
  // between steps and the real deadline.
  for (auto until = Clock::now() + std::chrono::seconds(10); !got && Clock::now() < until;) {
    director.Step(1.f / 60.f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(got->succeeded);
  EXPECT_EQ(got->tag, "shared");
  // The shared client outlives this test, unlike m_client, so it is shut down by hand.
  eng::HttpClient::Instance().Shutdown();
  director.Reset();
}

}  // namespace
