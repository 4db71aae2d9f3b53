// The start-up time request: sent only when its address is set; the answer's
// "Date:" header anchors the network time.

#include <gtest/gtest.h>

#include "engine/net/http_client.h"
#include "platform/scripted_host.h"
#include "platform/test_support.h"
#include "platform/time_source.h"
#include "web_fixture.h"

namespace {

class TimeRequestTest : public webtest::WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    saved = GetNetworkTimeUrl();
    // A phone whose host has no network clock: only the request can tell.
    host.SetMachineTimeMs(5000 * 1000);
    bridge->SetHostLink(&host);
  }
  void TearDown() override {
    SetNetworkTimeUrl(saved);
    WebTest::TearDown();
  }

  std::string saved;
  CScriptedHost host;
  test::Released<test::PlainBridge> bridge{new test::PlainBridge()};
};

TEST_F(TimeRequestTest, TheDateHeaderOfTheAnswerSetsTheNetworkTime) {
  SetNetworkTimeUrl(Url("/date"));
  bridge->StartupGetNetwrokTime();
  EXPECT_EQ(bridge->GetNetworkTime(), 0u) << "known before the answer arrived";
  ASSERT_TRUE(StepUntil([&] { return bridge->GetNetworkTime() != 0; }));
  // Date: Tue, 15 Nov 1994 08:12:31 GMT
  EXPECT_EQ(bridge->GetNetworkTime(), 784887151u);
  host.AdvanceMs(90 * 1000);
  EXPECT_EQ(bridge->GetNetworkTime(), 784887151u + 90) << "then it follows the machine clock";
}

TEST_F(TimeRequestTest, WithoutAnAddressNothingIsSent) {
  SetNetworkTimeUrl("");
  bridge->StartupGetNetwrokTime();
  EXPECT_EQ(eng::HttpClient::Instance().GetPendingCount(), 0u);
  StepFor(0.3);
  EXPECT_EQ(bridge->GetNetworkTime(), 0u);
}

TEST_F(TimeRequestTest, AnUnreachableAddressLeavesTheTimeUnknown) {
  SetNetworkTimeUrl("http://127.0.0.1:1/");
  bridge->StartupGetNetwrokTime();
  ASSERT_TRUE(StepUntil([] { return eng::HttpClient::Instance().GetPendingCount() == 0; }));
  StepFor(0.1);
  EXPECT_EQ(bridge->GetNetworkTime(), 0u);
}

}  // namespace
