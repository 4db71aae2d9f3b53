/*
 * Tests for a launcher that plays a scripted list of input events, frame by frame, into an
 * application. The first group parses script text into events, formats them back and checks the
 * exact wording of errors; the command line tests do the same for launch options. The last group
 * runs the launcher headless on a small probe application, with the script and data in a temporary
 * directory. What happened is read from the exit code, the error stream, the files the script
 * asked for and the probe's static counters, which have to be zeroed before each run that is
 * measured.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "command_line.h"
#include "engine/base/ref.h"
#include "engine/core/director.h"
#include "engine/platform/application.h"
#include "engine/scene/scene.h"
#include "launcher.h"
#include "script.h"

using namespace launcher;
namespace fs = std::filesystem;

namespace {

TEST(ScriptTest, ParsesEveryVerb) {
  const std::string text =
      "# warm up\n"
      "\n"
      "0 down 1 10 20.5\r\n"
      "  3 move 1 -4 1e2\n"
      "3 up 1 5 6\n"
      "4 back\n"
      "5 background\n"
      "6 foreground\n"
      "7 shot out/menu screen.png\n"
      "7 dump -\n"
      "9 quit\n";
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ParseScript(text, "s.txt", events, error)) << error;
  ASSERT_EQ(events.size(), 9u);
  EXPECT_EQ(events[0].verb, ScriptVerb::Down);
  EXPECT_EQ(events[0].line, 3);
  EXPECT_EQ(events[0].point, eng::Vec2(10.f, 20.5f));
  EXPECT_EQ(events[1].point, eng::Vec2(-4.f, 100.f));
  // A path takes the rest of its line, so the space inside it survives.
  EXPECT_EQ(events[6].path, "out/menu screen.png");
  EXPECT_EQ(events[8].verb, ScriptVerb::Quit);
  EXPECT_EQ(events[8].frame, 9);
}

TEST(ScriptTest, BadLinesAreNamedByNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"1 jump\n", "s.txt:1: unknown verb 'jump'"},
      {"1 back\n\nx down 1 2 3\n", "s.txt:3: 'x' is not a frame number"},
      {"-2 back\n", "s.txt:1: '-2' is not a frame number"},
      {"5\n", "s.txt:1: expected FRAME VERB ARGS"},
      {"1 down 1 2\n", "s.txt:1: down wants ID X Y"},
      {"1 move a 2 3\n", "s.txt:1: 'a' is not a touch id"},
      {"1 up 1 2 y\n", "s.txt:1: '2 y' is not a point"},
      {"1 down 1 nan 3\n", "s.txt:1: 'nan 3' is not a point"},
      {"1 quit now\n", "s.txt:1: quit takes no arguments"},
      {"1 shot\n", "s.txt:1: shot wants a PATH"},
      {"10 back\n2 back\n", "s.txt:2: frame 2 comes after frame 10"},
      {"1 wheel 0\n", "s.txt:1: wheel wants a number of notches other than 0"},
      {"1 wheel up\n", "s.txt:1: 'up' is not a number of notches for wheel"},
      {"1 key space\n", "s.txt:1: key wants left, right or p"},
      {"1 answer maybe\n", "s.txt:1: answer wants yes or no"},
      {"1 resize 800\n", "s.txt:1: resize wants WIDTH HEIGHT in pixels"},
      {"1 view 960 640\n", "s.txt:1: view is a setting of the run: give it at frame 0"},
      {"0 clock 5\n", "s.txt:1: clock wants MACHINE NETWORK in whole seconds"},
      {"0 seed -3\n", "s.txt:1: '-3' is not a whole number for seed"},
      {"0 level 1000\n", "s.txt:1: '1000' is not a level index from 0 to 999 for level"},
      {"0 profile abc\n", "s.txt:1: profile wants the profile in base64, or none"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(ParseScript(c.text, "s.txt", events, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    // This also holds where a good line came first, as in "10 back" before "2 back": a failed
    // parse hands over no partial script.
    EXPECT_TRUE(events.empty());
  }
}

// What a recording writes reads back as the same events, floats exactly.
TEST(ScriptTest, RecordedLinesReadBackExactly) {
  const std::string text =
      "0 view 1280 800\n0 clock 5000 1798000000\n0 seed 77\n0 level 12\n0 profile AAEC/w==\n"
      "3 down 0 480.123444 0.1\n3 cancel 0 1e-07 639.999939\n4 wheel -3\n4 key left\n5 key p\n"
      "6 answer yes\n7 fullscreen\n7 resize 800 600\n9 quit\n";
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ParseScript(text, "r.txt", events, error)) << error;
  ASSERT_EQ(events.size(), 14u);
  std::string written;
  for (const ScriptEvent& e : events) written += FormatScriptEvent(e) + "\n";
  std::vector<ScriptEvent> again;
  ASSERT_TRUE(ParseScript(written, "w.txt", again, error)) << error << "\n" << written;
  ASSERT_EQ(again.size(), events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(FormatScriptEvent(again[i]), FormatScriptEvent(events[i]));
    // Equal text alone would not show digits lost in the first write, since both sides would print
    // the same rounded value. The parsed points must match as well.
    EXPECT_EQ(again[i].point, events[i].point) << written;
  }
  EXPECT_EQ(events[0].a, 1280);
  EXPECT_EQ(events[1].b, 1798000000);
  EXPECT_EQ(events[6].verb, ScriptVerb::Cancel);
  EXPECT_EQ(events[7].a, -3);
  EXPECT_EQ(events[8].key, ScriptKey::Left);
  EXPECT_EQ(events[9].key, ScriptKey::P);
  EXPECT_TRUE(events[10].yes);
  EXPECT_TRUE(IsRunSetting(events[4].verb));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(DecodeBase64(events[4].path, bytes));
  // AAEC holds the bytes 0, 1, 2, and /w== holds the single byte 255.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 1, 2, 255}));
}

TEST(ScriptTest, Base64RoundTripsEveryLength) {
  for (size_t n = 0; n < 7; ++n) {
    std::vector<uint8_t> bytes;
    // The cast wraps past 255, so the bytes run 251, 32, 69 and on, mixing high and low values.
    for (size_t i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(251 + i * 37));
    std::vector<uint8_t> back;
    const std::string text = EncodeBase64(bytes);
    // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
    // Zero bytes encode to empty text, which the decoder refuses, so only n above 0 round-trips.
    EXPECT_EQ(DecodeBase64(text, back), n > 0) << text;
    EXPECT_EQ(back, n > 0 ? bytes : std::vector<uint8_t>{}) << text;
  }
  std::vector<uint8_t> out;
  // In order: two wrong lengths, padding before data, too much padding, a character outside the
  // alphabet, leading padding, and data after the padding.
  for (const char* bad : {"A", "AB=C", "A===", "AB*D", "=AAA", "AA==AAAA"}) EXPECT_FALSE(DecodeBase64(bad, out)) << bad;
}

TEST(CommandLineTest, OptionsAndErrors) {
  const char* good[] = {"pocket-order", "--size", "1920x1080", "--headless", "--frames", "60",
                        "--data-dir", "/tmp/d", "--dump", "a.txt", "--at", "5", "--screenshot", "b.png"};
  LaunchOptions options;
  std::string error;
  ASSERT_TRUE(ParseCommandLine(std::size(good), good, options, error)) << error;
  EXPECT_EQ(options.width, 1920);
  EXPECT_EQ(options.height, 1080);
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.frames, 60);
  EXPECT_EQ(options.dataDir, "/tmp/d");
  ASSERT_EQ(options.captures.size(), 2u);
  // --at belongs to the capture before it: 5 goes to the dump, and the later screenshot keeps -1.
  // That is why --at with no capture before it is among the bad lines below.
  EXPECT_EQ(options.captures[0].frame, 5);
  EXPECT_EQ(options.captures[1].frame, -1) << "no --at: after the last frame";

  const std::vector<std::vector<const char*>> bad = {
      {"p", "--size", "960"}, {"p", "--size", "0x640"}, {"p", "--frames", "-1"}, {"p", "--frames"},
      {"p", "--at", "3"},     {"p", "--bogus"},         {"p", "--dump", "x", "--at", "0"},
  };
  for (const auto& argv : bad) {
    EXPECT_FALSE(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error)) << argv[1];
    EXPECT_FALSE(error.empty());
  }
  const char* defaults[] = {"p"};
  // The options still come from the earlier parses, so getting 960 by 640 shows that a parse
  // resets what it is given.
  ASSERT_TRUE(ParseCommandLine(1, defaults, options, error));
  EXPECT_EQ(options.width, 960);
  EXPECT_EQ(options.height, 640);
}

// A scene with one node that counts frames and touches.
class ProbeApp : public eng::Application {
 public:
  bool ApplicationDidFinishLaunching() override {
    eng::Scene* scene = eng::Scene::Create();
    eng::Node* probe = eng::Node::Create();
    probe->SetName("probe");
    probe->SetContentSize({100.f, 50.f});
    scene->AddChild(probe);
    probe->Schedule([](float) { ++frames; }, "count");
    // The comma expression counts the touch and then returns true.
    probe->SetTouchOneByOne({[](eng::Touch*) { return ++touches, true; }, nullptr, nullptr, nullptr, true});
    probe->SetKeyReleased([](eng::KeyCode) { ++backs; });
    eng::Director::Instance().RunWithScene(scene);
    return true;
  }
  // Static, because the launcher owns the probe through the factory's unique_ptr and the tests
  // read the counts after the run has returned.
  static inline int frames = 0, touches = 0, backs = 0;
};

class LauncherRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/pocket-launcher-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    ProbeApp::frames = ProbeApp::touches = ProbeApp::backs = 0;
  }
  void TearDown() override { fs::remove_all(dir); }
  // Overwrites the script path, headless flag and data directory of the options passed in; a test
  // sets only the others, such as the frame limit.
  int Run(const std::string& script, LaunchOptions options) {
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the launcher opens it.
    std::ofstream(dir + "/script.txt") << script;
    options.scriptPath = dir + "/script.txt";
    options.headless = true;
    options.dataDir = dir + "/data";
    return RunLauncher(
        options, [](const LaunchOptions&, RunControl&) { return std::make_unique<ProbeApp>(); }, out, err);
  }
  std::string dir;
  std::ostringstream out, err;
};

TEST_F(LauncherRunTest, ScriptDrivesTheRunAndDumpsTheScene) {
  // Taken before the run and compared after it, so a scene or node that outlives the run fails the
  // test.
  const int64_t live = eng::Ref::LiveCount();
  std::string script = "2 down 0 10 10\n3 up 0 10 10\n4 back\n5 background\n8 foreground\n10 dump " + dir +
                       "/scene.txt\n12 shot " + dir + "/s.png\n";
  EXPECT_EQ(Run(script, {}), 0) << err.str();
  EXPECT_EQ(ProbeApp::touches, 1);
  EXPECT_EQ(ProbeApp::backs, 1);
  // With no frame limit the run ends after its last event, at frame 12. The pause covers frame 5
  // itself and ends in time for frame 8, leaving 9 counted frames.
  EXPECT_EQ(ProbeApp::frames, 12 - 3) << "frames 5, 6 and 7 run in the background";
  std::ifstream dump(dir + "/scene.txt");
  std::stringstream text;
  text << dump.rdbuf();
  EXPECT_NE(text.str().find("1 Node \"\" name=probe"), std::string::npos) << text.str();
  EXPECT_TRUE(fs::exists(dir + "/s.png")) << err.str();
  EXPECT_EQ(eng::Ref::LiveCount(), live);
}

TEST_F(LauncherRunTest, FramesLimitAndQuitEndTheRun) {
  LaunchOptions options;
  options.frames = 30;
  EXPECT_EQ(Run("", options), 0);
  EXPECT_EQ(ProbeApp::frames, 30);
  // SetUp ran only once for this test, so the second run needs its own reset.
  ProbeApp::frames = 0;
  EXPECT_EQ(Run("7 quit\n", options), 0);
  // Quit acts before its own frame is counted, so frames 1 to 6 remain and the limit of 30 is not
  // reached.
  EXPECT_EQ(ProbeApp::frames, 6);
}

TEST_F(LauncherRunTest, BadScriptStopsBeforeLaunch) {
  // The first line is valid, yet nothing runs: the whole script is parsed before launch, and a bad
  // one gives exit code 2.
  EXPECT_EQ(Run("1 back\n2 fly\n", {}), 2);
  EXPECT_NE(err.str().find("script.txt:2: unknown verb 'fly'"), std::string::npos) << err.str();
  EXPECT_EQ(ProbeApp::frames, 0);
}

}  // namespace
