#pragma once
// A running scene, the shared HTTP client answered through the director's
// frames, and one local web server for the suite.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/director.h"
#include "engine/net/http_client.h"
#include "engine/render/image.h"
#include "engine/scene/scene.h"
#include "local_server.h"

namespace webtest {

class WebTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_server = new LocalServer(); }
  static void TearDownTestSuite() {
    delete s_server;
    s_server = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(s_server->Ready()) << "the local python server did not start";
    eng::Director::Instance().Reset();
    scene = eng::Scene::Create();
    eng::Director::Instance().RunWithScene(scene);
  }
  void TearDown() override { eng::Director::Instance().Reset(); }

  static std::string Url(const std::string& path) { return s_server->Url(path); }
  static void WritePng(const std::string& name, int width, int height, eng::Color4B color) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(eng::EncodePng(eng::Image(width, height, color), png));
    s_server->WriteFile(name, std::string(png.begin(), png.end()));
  }

  // Engine frames of 1/60 s until `done` (checked after each) or the time
  // runs out; false then.
  bool StepUntil(const std::function<bool()>& done, double seconds = 10.0) {
    using Clock = std::chrono::steady_clock;
    for (auto until = Clock::now() + std::chrono::duration<double>(seconds); Clock::now() < until;) {
      eng::Director::Instance().Step(1.f / 60.f);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  void StepFor(double seconds) {
    StepUntil([] { return false; }, seconds);
  }

  // The server's /log since the suite started, through a client of its own.
  std::vector<std::string> ServerLog() {
    eng::HttpClient client;
    std::string text;
    bool done = false;
    eng::HttpRequestHandle request =
        client.Get(Url("/log"), "", [&](const eng::HttpResponse& r) { text = r.GetBodyText(); done = true; });
    for (int i = 0; i < 2000 && !done; ++i) {
      client.DispatchResponses();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }

  static LocalServer* s_server;
  eng::Scene* scene = nullptr;
};

inline LocalServer* WebTest::s_server = nullptr;

}  // namespace webtest
