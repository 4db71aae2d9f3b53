/*
 * Presents one promoted app and passes the player's choice on to the profile and the host. An
 * entry arrives through SetTulmoAdInfo, which only stores it; the next SetVisible(true) puts its
 * picture up and reports it to the host. The install button saves the package and then tells the
 * host, while the back button returns to the stage select. The same nodes serve every entry, so
 * the picture is fitted again each time its frame changes.
 */
#include "gui/gui_native_ad_layer.h"

#include <algorithm>
#include <vector>

#include "core/audio_manager.h"
#include "engine/draw/label_bmfont.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/ui/menu.h"
#include "gui/gui_dialog.h"
#include "gui/gui_layout.h"
#include "gui/gui_manager.h"
#include "gui/menu_anim_item.h"
#include "platform/platform_bridge.h"

namespace {

constexpr const char* kPackagedPicture = "Rez/ui/ad.jpg";
constexpr eng::Color3B kRewardColour{233, 200, 133};

// Layout in design units from the view centre; the picture's box is the
// size of the packaged picture.
constexpr float kPictureY = 70.f;
// Both box sizes are multiplied by gTextureRate before they are compared with a picture's content
// size.
constexpr float kPictureBoxWidth = 480.f;
constexpr float kPictureBoxHeight = 300.f;
constexpr float kBannerY = -130.f;
constexpr float kInstallY = -220.f;

}  // namespace

CGuiNativeAdLayer* CGuiNativeAdLayer::Create() { return eng::CreateAutoreleased<CGuiNativeAdLayer>(); }

bool CGuiNativeAdLayer::Init() {
  if (!OrraLayer::Init()) return false;
  Initialize();
  ScheduleUpdate();
  return true;
}

// Builds the nodes once with the packaged picture in place, so there is something to show before
// any entry has been delivered.
void CGuiNativeAdLayer::Initialize() {
  const float s = GuiScale();
  const eng::Size view = GuiViewSize();
  const eng::Vec2 c{view.width / 2, view.height / 2};
  auto at = [&](float dx, float dy) { return eng::Vec2{c.x + dx * s, c.y + dy * s}; };

  GuiAddRoomBackground(this);
  m_pDim = GuiAddDim(this);

  m_pPicture = eng::Sprite::CreateWithFile(kPackagedPicture);
  m_pPicture->SetPosition(at(0, kPictureY));
  AddChild(m_pPicture);
  FitPicture();

  AddImg(this, "Share_Img_Install.png", at(0, kBannerY));
  // The amount is plain text, separate from kInstallCoins; a change to one needs the same change
  // to the other.
  if (eng::LabelBMFont* reward = AddLabel(this, "Rez/fonts/VTT272.fnt", "1000", at(166, kBannerY - 2), 0.7f)) {
    reward->SetColor(kRewardColour);
    reward->SetAdditionalKerning(-10.f);
  }

  auto button = [this](const char* frame, void (CGuiNativeAdLayer::*handler)(eng::Ref*), eng::Vec2 position) {
    return AddMenuItem(frame, frame, nullptr, [this, handler](eng::Ref* sender) { (this->*handler)(sender); },
                       position, MENU_ANIM_EFFECT_SHRINK, 1.f);
  };
  std::vector<eng::MenuItem*> items;
  // The back button stands where the title bar has its own.
  for (CMenuAnimItem* item :
       {button("Share_Btn_Install.png", &CGuiNativeAdLayer::CallbackDownload, at(0, kInstallY)),
        button("Level_Btn_Back.png", &CGuiNativeAdLayer::CallbackExit, {48 * s, view.height - 40 * s})}) {
    if (item) items.push_back(item);
  }
  m_pMenu = eng::Menu::Create(items);
  m_pMenu->SetPosition(0, 0);
  AddChild(m_pMenu);

  GuiMakeModal(this);
}

// Must run after every change of the picture's frame, since the scale depends on the size of the
// new one.
void CGuiNativeAdLayer::FitPicture() {
  if (!m_pPicture) return;
  const eng::Size size = m_pPicture->GetContentSize();
  float fit = 1.f;
  // A delivered picture larger than the packaged one is shrunk into its box.
  if (size.width > 0 && size.height > 0) {
    // With a texture rate of 1, a 960 x 400 picture gives 480/960 = 0.5 and 300/400 = 0.75, so it
    // is drawn at 0.5 and keeps its proportions. The 1 in the list keeps a small picture from
    // being enlarged.
    fit = std::min({1.f, kPictureBoxWidth * gTextureRate / size.width, kPictureBoxHeight * gTextureRate / size.height});
  }
  m_pPicture->SetScale(gViewRate * fit);
}

// Call it before the layer is shown; a dialog already on screen keeps its old picture until it is
// shown again.
void CGuiNativeAdLayer::SetTulmoAdInfo(uint32_t id, const std::string& imageKey, const std::string& package,
                                       const std::string& text) {
  m_nAdId = id;
  m_strImageKey = imageKey;
  m_strPackage = package;
  m_strText = text;
}

void CGuiNativeAdLayer::SetVisible(bool visible) {
  OrraLayer::SetVisible(visible);
  if (!visible) return;
  if (gMain) gMain->OrraHideAdBanner();
  GuiDialogEnter(this, m_pDim);
  // With no entry the dialog still opens with the picture it has, but the host is not told that an
  // advert was seen.
  if (m_strImageKey.empty()) return;
  // A key without a frame in the cache leaves the present picture in place.
  if (eng::SpriteFrame* frame = eng::SpriteFrameCache::Instance().GetSpriteFrameByName(m_strImageKey)) {
    m_pPicture->SetSpriteFrame(frame);
    FitPicture();
  }
  if (gMain) gMain->PostTulmoAdShowGoogleAnyMsg(static_cast<int32_t>(m_nAdId));
}

void CGuiNativeAdLayer::Update(float /*dt*/) {}

void CGuiNativeAdLayer::CallbackDownload(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  // Without an entry there is nothing to install.
  if (!m_strPackage.empty()) {
    if (CDataManager* data = GuiData()) {
      // The package is written and saved before the host is called, so the profile already knows
      // which install to pay for when the host opens the app.
      ProfileTextSet(data->GetUserData().pendingInstallApp, m_strPackage.c_str());
      data->SaveUserData();
    }
    if (gMain) gMain->ClickTulmoAd(static_cast<int32_t>(m_nAdId));
  }
  // Closes the dialog with or without an entry, and unlike CallbackExit asks for no page switch.
  SetVisible(false);
}

void CGuiNativeAdLayer::CallbackExit(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  SetVisible(false);
  if (CGuiManager* gui = GuiManager()) gui->ShowStageLayer();
}
