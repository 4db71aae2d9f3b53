// CHttpImg against pictures served from 127.0.0.1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_kernel.h"
#include "engine/draw/sprite.h"
#include "engine/net/http_client.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture.h"
#include "gui/orra_layer.h"
#include "platform/http_img.h"
#include "web_fixture.h"

namespace {

// Key of the placeholder in the shared frame cache; SetUp registers it and TearDown removes it.
constexpr const char* kFace = "web_test_face.png";

class HttpImgTest : public webtest::WebTest {
 protected:
  // This hides the base class's function of the same name, so the base must be called by hand. It
  // starts the server that the writes below go through.
  static void SetUpTestSuite() {
    WebTest::SetUpTestSuite();
    // The two widths differ from each other and from the 64 of the placeholder, so a width alone
    // tells which picture is showing.
    WritePng("big.png", 128, 128, eng::Color4B(255, 0, 0, 255));
    WritePng("small.png", 32, 16, eng::Color4B(0, 0, 255, 255));
    // The server delivers this file like any other, so the download succeeds and only the decoding
    // can fail.
    s_server->WriteFile("notes.txt", "these bytes are no picture");
  }
  void SetUp() override {
    WebTest::SetUp();
    // The placeholder: 64 x 64.
    eng::Texture* face = eng::Texture::Create(eng::Image(64, 64, eng::Color4B(0, 255, 0, 255)));
    eng::SpriteFrameCache::Instance().AddSpriteFrameWithTexture(kFace, face);
  }
  // The director is reset first, and the placeholder frame leaves the shared cache afterwards, so
  // later tests do not find it there.
  void TearDown() override {
    WebTest::TearDown();
    eng::SpriteFrameCache::Instance().RemoveSpriteFrameByName(kFace);
  }

  // Returns null, with nothing added to the scene, when the node cannot be created; callers check
  // before use.
  CHttpImg* Place(const std::string& url) {
    CHttpImg* image = CHttpImg::createWithUrl(kFace, url.c_str());
    if (image) scene->AddChild(image);
    return image;
  }

  // Width of the picture shown, 0 for the placeholder.
  static int Shown(CHttpImg* image) {
    // A sprite without a texture gives -1, which matches neither the placeholder's 0 nor a real
    // width. Waits for "not 0" therefore end on it and the width check then fails.
    eng::Sprite* picture = image->GetImgSprite();
    if (!picture) return 0;
    EXPECT_FALSE(image->GetDefaultSprite()->IsVisible()) << "placeholder and picture both shown";
    return picture->GetTexture() ? picture->GetTexture()->GetWidth() : -1;
  }

  // Frames until no request of the shared client is open, then a few more
  // for what it delivered.
  void SettleDownloads() {
    // A fatal check inside a helper leaves only the helper. After a timeout the test is marked
    // failed, but the caller carries on.
    ASSERT_TRUE(StepUntil([] { return eng::HttpClient::Instance().GetPendingCount() == 0; }));
    StepFor(0.1);
  }
};

// The picture is stretched on each axis separately to the size at which the placeholder was shown,
// so its proportions may change. 64 at scale 1 over 128 gives 0.5; 64 at scale 2 is 128, which
// over 32 x 16 gives 4 and 8.
TEST_F(HttpImgTest, ThePictureTakesThePlaceholdersPlaceAndShownSize) {
  struct Case {
    const char* what;
    const char* file;
    float placeholderScale;
    float scaleX, scaleY;
  };
  const Case cases[] = {
      {"64 at scale 1, picture 128", "big.png", 1.f, 0.5f, 0.5f},
      {"64 at scale 2, picture 32 x 16", "small.png", 2.f, 4.f, 8.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CHttpImg* image = Place(Url(std::string("/") + c.file));
    ASSERT_NE(image, nullptr);
    eng::Sprite* placeholder = image->GetDefaultSprite();
    // Scale and position are changed after the download was requested but before any frame runs.
    // The picture must therefore take the values present when it arrives, not those at creation.
    placeholder->SetScale(c.placeholderScale);
    placeholder->SetPosition({10.f, -4.f});
    EXPECT_TRUE(placeholder->IsVisible());
    EXPECT_EQ(image->GetImgSprite(), nullptr);

    ASSERT_TRUE(StepUntil([&] { return image->GetImgSprite() != nullptr; }));
    eng::Sprite* picture = image->GetImgSprite();
    EXPECT_FALSE(placeholder->IsVisible());
    EXPECT_FLOAT_EQ(picture->GetScaleX(), c.scaleX);
    EXPECT_FLOAT_EQ(picture->GetScaleY(), c.scaleY);
    EXPECT_EQ(picture->GetPosition().x, 10.f);
    EXPECT_EQ(picture->GetPosition().y, -4.f);
    EXPECT_EQ(picture->GetLocalZOrder(), placeholder->GetLocalZOrder());
    EXPECT_EQ(picture->GetParent(), image);
    image->RemoveFromParent();
  }
}

TEST_F(HttpImgTest, ASecondUrlDuringADownloadIsLoadedAfterTheFirstPicture) {
  // The server holds the first answer for half a second, so the second URL is set while that
  // download still runs. The n=1 in both queries marks them for the log filter below.
  const std::string first = "/slow?s=0.5&f=big.png&n=1";
  const std::string second = "/small.png?n=1";
  CHttpImg* image = Place(Url(first));
  ASSERT_NE(image, nullptr);
  eng::Director::Instance().Step(1.f / 60.f);
  image->setUrl(Url(second).c_str());
  EXPECT_EQ(image->GetPendingUrl(), Url(second));
  EXPECT_EQ(image->GetUrl(), Url(first)) << "the running download goes on";

  // The wait stops at the first frame that shows any picture. Were the first one left up for even
  // a frame, it would stop with 128; 32 means the waiting URL took over within the frame of
  // arrival.
  ASSERT_TRUE(StepUntil([&] { return Shown(image) != 0; }));
  EXPECT_EQ(Shown(image), 32) << "the second picture is the one left showing";
  EXPECT_EQ(image->GetUrl(), Url(second));
  EXPECT_EQ(image->GetPendingUrl(), "");
  // One download after the other: the second was asked for only once the
  // first had arrived.
  std::vector<std::string> order;
  // The log covers the whole suite, so requests from other tests have to be filtered out.
  for (const std::string& line : ServerLog()) {
    if (line.find("n=1") != std::string::npos) order.push_back(line);
  }
  // The order is reliable because the server logs "end" before it sends the first byte, so a
  // request made in response to that answer is logged later.
  EXPECT_EQ(order, (std::vector<std::string>{"start " + first, "end " + first, "start " + second,
                                             "end " + second}));

  // The same URL again changes nothing; a new one while showing loads at once.
  image->setUrl(Url(second).c_str());
  // No frame has run since the call, so this shows that the picture was kept and not fetched again
  // behind the placeholder.
  EXPECT_EQ(Shown(image), 32);
  image->setUrl(Url("/big.png").c_str());
  EXPECT_TRUE(image->GetDefaultSprite()->IsVisible()) << "back to the placeholder while it loads";
  EXPECT_EQ(image->GetImgSprite(), nullptr);
  ASSERT_TRUE(StepUntil([&] { return Shown(image) == 128; }));
}

// However a download fails, the node ends in the same state: no picture sprite, the placeholder
// visible, and the failed URL still reported as current.
TEST_F(HttpImgTest, FailedAndNonPictureDownloadsLeaveThePlaceholder) {
  struct Case {
    const char* what;
    std::string url;
  };
  const Case cases[] = {
      {"a missing file (404)", Url("/no-such-face.png")},
      {"bytes that are no picture", Url("/notes.txt")},
      {"nobody listening", "http://127.0.0.1:1/face.png"},
      {"not a web address", "file:///etc/hostname"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CHttpImg* image = Place(c.url);
    ASSERT_NE(image, nullptr);
    SettleDownloads();
    EXPECT_EQ(image->GetImgSprite(), nullptr);
    EXPECT_TRUE(image->GetDefaultSprite()->IsVisible());
    EXPECT_EQ(image->GetUrl(), c.url);

    // The node is not stuck: the next URL loads.
    image->setUrl(Url("/small.png").c_str());
    ASSERT_TRUE(StepUntil([&] { return Shown(image) == 32; }));
    image->RemoveFromParent();
  }
}

// The waiting URL has to be started when the first download ends, not only when it brings a
// picture. Here the first one ends in a 404 after 0.3 s, and the second must still load.
TEST_F(HttpImgTest, AUrlWaitingOnAFailedDownloadStillLoads) {
  CHttpImg* image = Place(Url("/slow?s=0.3&f=missing.png"));
  ASSERT_NE(image, nullptr);
  image->setUrl(Url("/big.png").c_str());
  EXPECT_EQ(image->GetPendingUrl(), Url("/big.png"));
  ASSERT_TRUE(StepUntil([&] { return Shown(image) == 128; }));
  EXPECT_EQ(image->GetPendingUrl(), "");
}

TEST_F(HttpImgTest, ShowDefaultAndRemovalDropARunningDownload) {
  CHttpImg* image = Place(Url("/slow?s=0.3&f=big.png"));
  ASSERT_NE(image, nullptr);
  image->setUrl(Url("/small.png").c_str());  // pending
  // Both the running URL and the waiting one must be cleared; a waiting one left behind could
  // still load and replace the placeholder.
  image->showDefault();
  EXPECT_EQ(image->GetUrl(), "");
  EXPECT_EQ(image->GetPendingUrl(), "");
  SettleDownloads();
  // Longer than the server's 0.3 s delay, so an answer that was not dropped would have shown up by
  // now.
  StepFor(0.5);
  EXPECT_EQ(image->GetImgSprite(), nullptr) << "a picture arrived after showDefault";
  EXPECT_TRUE(image->GetDefaultSprite()->IsVisible());

  // A node that leaves the scene mid-download is never called back.
  CHttpImg* gone = Place(Url("/slow?s=0.3&f=big.png"));
  ASSERT_NE(gone, nullptr);
  eng::Director::Instance().Step(1.f / 60.f);
  gone->RemoveFromParent();
  eng::Director::Instance().Step(1.f / 60.f);  // the pool frees it
  // Only two frames have passed, far less than the 0.3 s the server waits, so the request cannot
  // have finished by itself.
  EXPECT_EQ(eng::HttpClient::Instance().GetPendingCount(), 0u) << "its request was not cancelled";
  // Runs past the moment the answer would have come, when a callback into the freed node would do
  // its damage.
  StepFor(0.6);
}

TEST_F(HttpImgTest, CreationNeedsACachedPlaceholderFrame) {
  EXPECT_EQ(CHttpImg::createWithUrl("not-in-the-cache.png", Url("/big.png").c_str()), nullptr);
  EXPECT_EQ(eng::HttpClient::Instance().GetPendingCount(), 0u) << "nothing is fetched for it";
  // An empty URL is valid, unlike an unknown frame: the node exists and simply stays on its
  // placeholder.
  CHttpImg* idle = Place("");
  ASSERT_NE(idle, nullptr);
  EXPECT_EQ(eng::HttpClient::Instance().GetPendingCount(), 0u) << "an empty URL fetches nothing";
  EXPECT_TRUE(idle->GetDefaultSprite()->IsVisible());
}

TEST_F(HttpImgTest, AddHttpImgPlacesItAtTheUiScale) {
  float oldRate = gViewRate;
  // A rate other than 1 makes the scaling visible. The global is put back right after the call, so
  // the checks below also show that the scale was fixed at creation.
  gViewRate = 1.5f;
  auto* screen = eng::CreateAutoreleased<OrraLayer>();
  ASSERT_NE(screen, nullptr);
  scene->AddChild(screen);
  CHttpImg* image = screen->AddHttpImg(screen, kFace, Url("/big.png").c_str(), {100.f, 200.f}, 2.f, 0.5f, 40);
  gViewRate = oldRate;
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetParent(), screen);
  EXPECT_EQ(image->GetPosition().x, 100.f);
  EXPECT_EQ(image->GetPosition().y, 200.f);
  // The scale arguments are multiplied by the view rate, 2 x 1.5 = 3 and 0.5 x 1.5 = 0.75, while
  // the position is used as given.
  EXPECT_FLOAT_EQ(image->GetScaleX(), 3.f);
  EXPECT_FLOAT_EQ(image->GetScaleY(), 0.75f);
  EXPECT_EQ(image->GetOpacity(), 255) << "the opacity argument is not applied";
  ASSERT_TRUE(StepUntil([&] { return Shown(image) == 128; }));
  EXPECT_EQ(screen->AddHttpImg(screen, "not-in-the-cache.png", "", {0.f, 0.f}), nullptr);
}

}  // namespace
