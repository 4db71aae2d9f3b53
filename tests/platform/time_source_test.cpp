/*
 * Checks how the bridge learns the time: from the host's millisecond texts and from the Date
 * header of an HTTP response. The two parsers are run over tables of texts, and the bridge is run
 * against a scripted host whose clocks the tests set and advance. Network time needs an anchor,
 * taken from the host's first usable answer or from a response. After that it moves with the
 * machine clock, which the tests prove by finding no further host request.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/platform_bridge.h"
#include "platform/scripted_host.h"
#include "platform/test_support.h"

namespace {

// Leading digits are read up to the first other character and divided by 1000, rounding down:
// "12345xyz" gives 12345, then 12. Text without leading digits, a minus sign included, gives 0.
TEST(TimeSourceTest, MillisecondTexts) {
  struct Case {
    const char* text;
    uint32_t seconds;
  } cases[] = {
      {"1700000000123", 1700000000},  // thirteen digits: the last three go
      {"4102444800999", 4102444800u},  // 2100-01-01 still fits 32 bits unsigned
      {"999", 0},
      {"86400000", 86400},
      {"12345xyz", 12},
      {"", 0},
      {"abc", 0},
      {"-5000", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostMillisecondTextToSeconds(c.text), c.seconds) << "\"" << c.text << "\"";
  }
}

TEST(TimeSourceTest, BothClocksComeFromTheHostTexts) {
  CScriptedHost host;
  test::Released<test::PlainBridge> bridge(new test::PlainBridge());
  bridge->SetHostLink(&host);
  host.SetMachineTimeMs(123456789);
  host.SetNetworkTimeMs(1700000000123);
  EXPECT_EQ(bridge->PlatformGetMachineRealTime(), 123456u);
  EXPECT_EQ(bridge->PlatformGetNetworkTime(), 1700000000u);
  EXPECT_EQ(bridge->GetMachineTime(), 123456u);
  // A count of 1 also shows that the two Platform calls above read the clocks without
  // resynchronising.
  EXPECT_EQ(bridge->syncCalls, 1) << "GetMachineTime first resynchronises the lives";
}

TEST(TimeSourceTest, NetworkTimeIsAnchoredOnceAndFollowsTheMachineClock) {
  CScriptedHost host;
  test::Released<test::PlainBridge> bridge(new test::PlainBridge());
  bridge->SetHostLink(&host);
  host.SetMachineTimeMs(1000 * 1000);
  // Zero means the time is unknown and must not become an anchor, or the later real answer would
  // never be fetched.
  EXPECT_EQ(bridge->GetNetworkTime(), 0u) << "the host has no network time yet";
  EXPECT_EQ(bridge->GetNetworkTime(), 0u);
  EXPECT_EQ(host.CallsTo("getCurrentNetworkTime").size(), 2u) << "asked again at every call";

  host.SetNetworkTimeMs(1700000000000);
  // Advancing moves both host clocks, so the anchor pairs network second 1700000005 with machine
  // second 1005.
  host.AdvanceMs(5000);
  EXPECT_EQ(bridge->GetNetworkTime(), 1700000005u);
  host.ClearCalls();

  host.AdvanceMs(60000);
  // Taken up, this would read as 0 seconds. The expected value is instead the anchor plus the
  // machine time since: 1700000005 + (1065 - 1005).
  host.SetNetworkTimeMs(42);  // whatever the host's clock does now
  EXPECT_EQ(bridge->GetNetworkTime(), 1700000065u) << "advanced with machine time";
  EXPECT_TRUE(host.CallsTo("getCurrentNetworkTime").empty()) << "not asked after the first answer";
}

// The accepted form is strict about layout but not about the month name: the text between the
// weekday's comma and GMT must have 20 characters, as in "15 Nov 1994 08:12:31".
TEST(TimeSourceTest, DateHeaderShapes) {
  struct Case {
    const char* name;
    std::string headers;
    std::optional<uint32_t> seconds;  // nothing: ignored
  } cases[] = {
      {"the standard line", "Date: Sun, 06 Nov 1994 08:49:37 GMT", 784111777u},
      {"another day", "Date: Tue, 15 Nov 1994 08:12:31 GMT", 784887151u},
      {"inside a header block",
       "HTTP/1.1 200 OK\r\nServer: x\r\nDate: Tue, 15 Nov 1994 08:12:31 GMT\r\nContent-Length: 0\r\n\r\n",
       784887151u},
      // A field name is case-insensitive: HTTP/2 servers send "date:".
      {"lower-case name (HTTP/2)", "date: Tue, 15 Nov 1994 08:12:31 GMT", 784887151u},
      {"upper-case name", "DATE: Tue, 15 Nov 1994 08:12:31 GMT", 784887151u},
      {"lower-case name inside a header block",
       "HTTP/2 200\r\nserver: x\r\ndate: Tue, 15 Nov 1994 08:12:31 GMT\r\ncontent-length: 0\r\n\r\n", 784887151u},
      {"only a whole field name counts, not the end of another",
       "X-Date: Tue, 15 Nov 1994 08:12:31 GMT\r\nDate: Sun, 06 Nov 1994 08:49:37 GMT\r\n", 784111777u},
      {"unknown month name reads as January", "Date: Tue, 15 Xyz 1994 08:12:31 GMT", 758621551u},
      {"one-digit day (19 characters)", "Date: Tue, 5 Nov 1994 08:12:31 GMT", std::nullopt},
      {"no weekday comma", "Date: Tuesday, 15 Nov 1994 08:12:31 GMT", std::nullopt},
      {"two-digit year", "Date: Tue, 15 Nov 94 08:12:31 GMT", std::nullopt},
      {"extra space", "Date: Tue,  15 Nov 1994 08:12:31 GMT", std::nullopt},
      {"no GMT", "Date: Tue, 15 Nov 1994 08:12:31 UTC", std::nullopt},
      {"no Date", "Server: x\r\nExpires: Tue, 15 Nov 1994 08:12:31 GMT", std::nullopt},
      {"letters for digits", "Date: Tue, xx Nov 1994 08:12:31 GMT", std::nullopt},
      {"GMT right after the weekday", "Date: Tue, GMT", std::nullopt},
      {"text ends at a zero byte", std::string("Server: x\0Date: Tue, 15 Nov 1994 08:12:31 GMT", 46),
       std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    // A marker that no case expects as a result, so a parser that writes its output before
    // rejecting the text is caught.
    uint32_t seconds = 7;
    // The length comes from the string object, so the zero-byte case really hands over a valid
    // Date line behind the zero, and the parser has to stop before it.
    bool parsed = ParseHttpDateHeader(c.headers.data(), c.headers.size(), seconds);
    EXPECT_EQ(parsed, c.seconds.has_value()) << c.name << ": " << c.headers;
    EXPECT_EQ(seconds, c.seconds.value_or(7u)) << c.name << " (7: the output is untouched)";
  }
  uint32_t seconds = 0;
  // A null pointer is refused even when the length claims ten bytes.
  EXPECT_FALSE(ParseHttpDateHeader(nullptr, 10, seconds));
}

TEST(TimeSourceTest, TimeResponseAnchorsNetworkTime) {
  CScriptedHost host;
  test::Released<test::PlainBridge> bridge(new test::PlainBridge());
  bridge->SetHostLink(&host);
  host.SetMachineTimeMs(500 * 1000);

  const std::string bad = "Date: Tue, 5 Nov 1994 08:12:31 GMT";
  bridge->onHttpRequestRptTime(bad.data(), bad.size());
  bridge->onHttpRequestRptTime(nullptr, 0);
  // The host has no network time either, so zero shows that neither bad response left an anchor.
  EXPECT_EQ(bridge->GetNetworkTime(), 0u) << "ignored responses set nothing";

  const std::string good = "HTTP/1.1 200 OK\r\nDate: Tue, 15 Nov 1994 08:12:31 GMT\r\n\r\n";
  bridge->onHttpRequestRptTime(good.data(), good.size());
  // The check above asked the host for its time; without clearing, that call would fail the last
  // expectation.
  host.ClearCalls();
  host.AdvanceMs(30000);
  EXPECT_EQ(bridge->GetNetworkTime(), 784887151u + 30);
  EXPECT_TRUE(host.CallsTo("getCurrentNetworkTime").empty());
}

TEST(TimeSourceTest, StartupSendsNothing) {
  CScriptedHost host;
  test::Released<test::PlainBridge> bridge(new test::PlainBridge());
  bridge->SetHostLink(&host);
  bridge->StartupGetNetwrokTime();
  // Checked before GetNetworkTime, which asks the host itself while there is no anchor.
  EXPECT_TRUE(host.GetCalls().empty());
  EXPECT_EQ(bridge->GetNetworkTime(), 0u);
}

}  // namespace
