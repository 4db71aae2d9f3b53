// HTTP faults from a local server (127.0.0.1 only), for the two requests the
// game can make: the start-up time request and the web images. Every request
// ends, nothing crashes, and no frame waits on the network.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/director.h"
#include "engine/draw/sprite.h"
#include "engine/net/http_client.h"
#include "engine/render/image.h"
#include "engine/scene/scene.h"
#include "platform/http_img.h"
#include "platform/time_source.h"
#include "support/game_harness.h"
#include "support/python_http_server.h"

namespace {

// /missing          404 (no such file)
// /never            takes the connection and never answers
// /trickle          a 200 whose body comes at one byte a second
// /huge             a 200 MB body, streamed (the server never holds it)
// /to-file          a redirect to file:///etc/hostname
// /<file>           files written by the test (good.png, broken.png)
constexpr const char* kServer = R"PY(
import http.server, os, sys, time
root, port_file = sys.argv[1], sys.argv[2]
class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *a, **k):
        super().__init__(*a, directory=root, **k)
    def log_message(self, *a):
        pass
    def do_GET(self):
        try:
            if self.path == '/never':
                time.sleep(3600)
            elif self.path == '/trickle':
                self.send_response(200)
                self.send_header('Content-Type', 'image/png')
                self.send_header('Content-Length', '100000')
                self.end_headers()
                for _ in range(100000):
                    self.wfile.write(b'\x89')
                    self.wfile.flush()
                    time.sleep(1)
            elif self.path == '/huge':
                size = 200 * 1024 * 1024
                self.send_response(200)
                self.send_header('Content-Type', 'image/png')
                self.send_header('Content-Length', str(size))
                self.end_headers()
                chunk = b'\x89PNG\r\n\x1a\n' + b'\0' * (65536 - 8)
                for _ in range(size // len(chunk)):
                    self.wfile.write(chunk)
            elif self.path == '/to-file':
                self.send_response(302)
                self.send_header('Location', 'file:///etc/hostname')
                self.send_header('Content-Length', '0')
                self.end_headers()
            else:
                super().do_GET()
        except (BrokenPipeError, ConnectionResetError):
            pass
class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    def handle_error(self, request, client_address):
        pass
server = Server(('127.0.0.1', 0), Handler)
with open(port_file + '.tmp', 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + '.tmp', port_file)
server.serve_forever()
)PY";

// A frame that took this long waited on something; the slowest request
// here stalls for 10 s or more.
constexpr double kFrameLimitSeconds = 1.0;

class HttpFaults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_server = new PythonHttpServer("pocket_http_faults", kServer);
    std::vector<uint8_t> png;
    ASSERT_TRUE(eng::EncodePng(eng::Image(48, 48, eng::Color4B(20, 200, 90, 255)), png));
    s_server->WriteFile("good.png", std::string(png.begin(), png.end()));
    // A picture's signature and header, then the bytes stop making sense.
    std::string broken(png.begin(), png.begin() + 40);
    broken += std::string(4000, '\x7f');
    s_server->WriteFile("broken.png", broken);
  }
  static void TearDownTestSuite() {
    delete s_server;
    s_server = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(s_server->Ready()) << "the local python server did not start"; }

  static std::string Url(const std::string& path) { return s_server->Url(path); }

  // Frames of the whole game until `done` or `seconds` of real time; the
  // longest frame in seconds.
  static double PlayUntil(GameHarness& game, const std::function<bool()>& done, double seconds) {
    using Clock = std::chrono::steady_clock;
    double longest = 0.0;
    for (auto until = Clock::now() + std::chrono::duration<double>(seconds); Clock::now() < until && !done();) {
      auto start = Clock::now();
      game.runner.StepFrames(1);
      longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    return longest;
  }

  static size_t Pending() { return eng::HttpClient::Instance().GetPendingCount(); }

  static PythonHttpServer* s_server;
};

PythonHttpServer* HttpFaults::s_server = nullptr;

long PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

TEST_F(HttpFaults, WebImagesEndWithThePlaceholderAndNoFrameWaits) {
  struct Case {
    const char* what;
    std::string path;
    bool picture;  // the downloaded picture replaces the placeholder
  };
  const Case cases[] = {
      {"a picture (the control)", "/good.png", true},
      {"404", "/missing.png", false},
      {"a server that never answers", "/never", false},
      {"one byte a second", "/trickle", false},
      {"a 200 MB body", "/huge", false},
      {"a broken picture", "/broken.png", false},
      {"a redirect to file://", "/to-file", false},
  };
  GameHarness game;
  game.LaunchAndLoad();
  const long peakBefore = PeakMegabytes();
  eng::Scene* scene = eng::Director::Instance().GetRunningScene();
  std::vector<CHttpImg*> images;
  for (const Case& c : cases) {
    CHttpImg* image = CHttpImg::createWithUrl("Login_Btn_Play.png", Url(c.path).c_str());
    ASSERT_NE(image, nullptr) << c.what;
    scene->AddChild(image);
    images.push_back(image);
  }
  // The client's own time-out (30 s) ends the stalled ones.
  const double longest = PlayUntil(game, [] { return Pending() == 0; }, 60.0);
  EXPECT_EQ(Pending(), 0u) << "a request never ended";
  game.runner.StepFrames(2);  // pictures arrive on the frame after their answer
  EXPECT_LT(longest, kFrameLimitSeconds) << "a frame waited on the network";
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(images[i]->GetImgSprite() != nullptr, cases[i].picture);
    EXPECT_EQ(images[i]->GetDefaultSprite()->IsVisible(), !cases[i].picture);
  }
  EXPECT_LT(PeakMegabytes() - peakBefore, 150) << "the 200 MB body was held";

  // The game goes on: the menu's PLAY still leads to the stage select.
  for (CHttpImg* image : images) image->RemoveFromParent();
  game.runner.Tap({480.f, 155.f});
  game.runner.StepFrames(30);
  ASSERT_NE(game.Gui().GetScreen(SCREEN_STAGE), nullptr);
  EXPECT_TRUE(game.Gui().GetScreen(SCREEN_STAGE)->IsVisible());
}

enum class Time { Known, Unknown, Either };

struct TimeCase {
  const char* name;
  const char* path;
  Time expect;
};

class TimeRequestFaults : public HttpFaults, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(TimeRequestFaults, TheRequestEndsAndNoFrameWaits) {
  const TimeCase& c = GetParam();
  const std::string saved = GetNetworkTimeUrl();
  SetNetworkTimeUrl(Url(c.path));
  GameHarness game;
  game.host.SetNetworkTimeMs(0);  // no network clock on the host: only the request can tell
  game.LaunchAndLoad();
  const double longest = PlayUntil(game, [] { return Pending() == 0; }, 30.0);
  SetNetworkTimeUrl(saved);
  EXPECT_EQ(Pending(), 0u) << "the time request never ended";
  EXPECT_LT(longest, kFrameLimitSeconds) << "a frame waited on the network";
  game.runner.StepFrames(2);
  const uint32_t time = game.app->GetNetworkTime();
  if (c.expect == Time::Known) {
    EXPECT_GT(time, 1600000000u) << "an error page's Date is still the server's time";
  } else if (c.expect == Time::Unknown) {
    EXPECT_EQ(time, 0u);
  }
  game.runner.Tap({480.f, 155.f});
  game.runner.StepFrames(30);
  EXPECT_TRUE(game.Gui().GetScreen(SCREEN_STAGE)->IsVisible());
}

const TimeCase kTimeCases[] = {
    {"NotFound", "/missing", Time::Known},
    {"NeverAnswers", "/never", Time::Unknown},
    {"OneByteASecond", "/trickle", Time::Either},
    {"TwoHundredMegabytes", "/huge", Time::Either},
    {"RedirectToAFile", "/to-file", Time::Either},
};

INSTANTIATE_TEST_SUITE_P(Cases, TimeRequestFaults, ::testing::ValuesIn(kTimeCases),
                         [](const ::testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

}  // namespace
