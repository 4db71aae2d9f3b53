/*
 * Drives CDesktopHost as the game would: most tests link it to a PlainBridge through SetHostLink,
 * then check the bridge's answers or the host's own getters. The clock tests compare against the
 * system clocks or switch to a fake clock that OnFrame moves. Quit offers and links are caught by
 * injected callbacks, while the last test sets no opener and lets a script found through PATH be
 * launched. Wherever a bridge is used, the host is declared first, so the bridge is released while
 * its link still points at a live host.
 */
#include "platform/desktop_host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/test_support.h"

namespace {

TEST(DesktopHostTest, RealClocksInMilliseconds) {
  CDesktopHost host;
  test::Released<test::PlainBridge> bridge(new test::PlainBridge());
  bridge->SetHostLink(&host);
  timespec boot{}, real{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  clock_gettime(CLOCK_REALTIME, &real);
  // The bridge answers in whole seconds, so the tolerance of two covers truncation plus the delay
  // between the samples.
  EXPECT_NEAR(static_cast<double>(bridge->PlatformGetMachineRealTime()), static_cast<double>(boot.tv_sec), 2.0);
  EXPECT_NEAR(static_cast<double>(bridge->PlatformGetNetworkTime()), static_cast<double>(real.tv_sec), 2.0);
  EXPECT_NEAR(static_cast<double>(host.GetWallClockSeconds()), static_cast<double>(real.tv_sec), 2.0);
  EXPECT_FALSE(bridge->IsVideoADAvailable()) << "no video adverts on the desktop";
}

TEST(DesktopHostTest, FakeClockAdvancesExactlyOneSixtiethPerFrame) {
  CDesktopHost host;
  host.UseFakeClock(1000.5);
  test::Released<test::PlainBridge> bridge(new test::PlainBridge());
  bridge->SetHostLink(&host);
  EXPECT_EQ(host.GetMachineTimeMs(), 1000500u);
  EXPECT_EQ(host.GetNetworkTimeMs(), 1000500u);
  // 59 frames are 59 * 1000 / 60 = 983.33 ms, read as 983. Adding a rounded 16 or 17 ms per frame
  // would give 944 or 1003 instead.
  for (int frame = 0; frame < 59; ++frame) host.OnFrame();
  EXPECT_EQ(host.GetMachineTimeMs(), 1000500u + 983) << "59 frames";
  host.OnFrame();
  EXPECT_EQ(host.GetMachineTimeMs(), 1001500u) << "60 frames are one second, with no drift";
  // Seconds are cut off, not rounded: 1001500 ms reads as 1001.
  EXPECT_EQ(bridge->PlatformGetMachineRealTime(), 1001u);
  EXPECT_EQ(bridge->GetNetworkTime(), 1001u);
  // An hour of frames, 216000 in all, must add exactly 3600000 ms; the exact comparison would
  // expose any rounding error that builds up.
  for (int frame = 0; frame < 60 * 3600; ++frame) host.OnFrame();
  EXPECT_EQ(host.GetMachineTimeMs(), 1001500u + 3600 * 1000);
  EXPECT_EQ(host.GetWallClockSeconds(), 1001 + 3600) << "the throttles follow the fake clock";
}

TEST(DesktopHostTest, MachineAndNetworkClocksMayStartApart) {
  CDesktopHost host;
  // The machine clock starts at the first argument and the network clock at the second. Both gain
  // 2000 ms over 120 frames, and the wall clock follows the network one.
  host.UseFakeClock(5000, 1798000000);
  for (int frame = 0; frame < 120; ++frame) host.OnFrame();
  EXPECT_EQ(host.GetMachineTimeMs(), 5002000u);
  EXPECT_EQ(host.GetNetworkTimeMs(), 1798000002000u);
  EXPECT_EQ(host.GetWallClockSeconds(), 1798000002);
}

TEST(DesktopHostTest, TheQuitOfferGoesToWhoeverRunsTheGame) {
  CDesktopHost host;
  test::Released<test::PlainBridge> bridge(new test::PlainBridge());
  bridge->SetHostLink(&host);
  EXPECT_FALSE(host.CallStatic(kHostEngineActive, "ShowQuitAd", "()V", {})) << "no offer: the method is missing";
  int offers = 0;
  host.SetQuitOffer([&offers] { ++offers; });
  bridge->OrraShowQuitAD();
  bridge->OrraShowQuitAD();
  EXPECT_EQ(offers, 2);
  // Name and signature together select the method, so the right name with "(I)V" finds nothing and
  // the counter stays at 2.
  EXPECT_FALSE(host.CallStatic(kHostEngineActive, "ShowQuitAd", "(I)V", {})) << "only the bridge's signature";
  EXPECT_EQ(offers, 2);
}

TEST(DesktopHostTest, OnlyHttpLinksAreOpened) {
  CDesktopHost host;
  std::vector<std::vector<std::string>> launched;
  host.SetLinkOpener([&launched](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  });
  test::Released<test::PlainBridge> bridge(new test::PlainBridge());
  bridge->SetHostLink(&host);

  // Covers other schemes, a scheme with nothing after it, a space or newline inside the URL, a
  // leading dash that a command could read as an option, an empty string and a missing scheme.
  const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/",
                           "mailto:someone@example.org", "http://", "https://exa mple.org/",
                           "https://example.org/\nrm", "-https://example.org", "", "example.org"};
  for (const char* url : refused) bridge->OrraShowUrl(url);
  bridge->OrraShowUrl(nullptr);
  EXPECT_TRUE(launched.empty());

  bridge->OrraShowUrl("https://example.org/a?b=1&c=$(reboot);x");
  // The scheme is matched without regard to case, yet the URL is handed on exactly as written.
  bridge->OrraShowUrl("HTTP://Example.org/");
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.org/a?b=1&c=$(reboot);x"}))
      << "the URL is one argument, never shell text";
  EXPECT_EQ(launched[1][1], "HTTP://Example.org/");
}

TEST(DesktopHostTest, EveryOtherMethodIsMissing) {
  CDesktopHost host;
  test::Released<test::PlainBridge> bridge(new test::PlainBridge());
  bridge->SetHostLink(&host);
  EXPECT_EQ(bridge->GetDeviceLanguage(), "en");
  EXPECT_FALSE(bridge->OrraFacebookIsLogin());
  EXPECT_FALSE(bridge->HasApp("com.example.app"));
  EXPECT_EQ(bridge->OrraFullSceneAdShowTimes(), 0);
  EXPECT_FALSE(host.CallStatic(kHostEngineActive, "ShowLink", "(I)V", {}).has_value())
      << "a known name with another signature is another method";
}

// Runs the real launcher path with a stand-in xdg-open first in PATH, which
// writes its arguments to a file.
TEST(DesktopHostTest, SpawnsXdgOpenWithTheUrlAsItsArgument) {
  test::TempDir dir;
  const std::string out = dir.File("args.txt");
  // The shell's printf repeats its format for each argument, so the file holds the argument count
  // and then every argument, each followed by a bar.
  dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + out + "'\n");
  ASSERT_EQ(chmod(dir.File("bin/xdg-open").c_str(), 0755), 0);
  // PATH is copied before setenv, which may invalidate the pointer that getenv returned.
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  setenv("PATH", (dir.File("bin") + ":" + saved).c_str(), 1);

  {
    CDesktopHost host;
    test::Released<test::PlainBridge> bridge(new test::PlainBridge());
    bridge->SetHostLink(&host);
    bridge->OrraShowUrl("https://example.org/x?a=1;touch${IFS}/tmp/pwned|b");
    // The script runs in its own process, so the test polls for its output, waiting 200 * 10 ms,
    // about two seconds, before giving up.
    for (int i = 0; i < 200 && dir.Read("args.txt").empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      host.OnFrame();
    }
  }
  setenv("PATH", saved.c_str(), 1);
  // The leading 1 shows that the semicolon and the bar did not split the URL, and ${IFS} arrives
  // unexpanded.
  EXPECT_EQ(dir.Read("args.txt"), "1|https://example.org/x?a=1;touch${IFS}/tmp/pwned|b|");
}

}  // namespace
