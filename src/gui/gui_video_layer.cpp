#include "gui/gui_video_layer.h"

#include <algorithm>
#include <vector>

#include "core/audio_manager.h"
#include "engine/draw/label_bmfont.h"
#include "engine/ui/menu.h"
#include "gui/gui_dialog.h"
#include "gui/gui_layout.h"
#include "gui/menu_anim_item.h"
#include "platform/platform_bridge.h"

namespace {

constexpr const char* kTextFont = "Rez/fonts/LMT22.fnt";
constexpr float kTextKerning = -2.f;
constexpr float kPictureScale = 0.7f;
constexpr float kGap = 6.f;  // design units between the words and a picture

// The label's width in the layer.
float WidthOf(const eng::LabelBMFont* label) {
  return label ? label->GetContentSize().width * label->GetScaleX() : 0.f;
}

// Middle of the blanks between the first `before` and the first `after`
// that follows it, in the layer; the label's centre when the font lacks them.
float GapMiddle(const eng::LabelBMFont* label, uint32_t before, uint32_t after) {
  const eng::Rect* left = nullptr;
  const eng::Rect* right = nullptr;
  for (const eng::LabelBMFont::Glyph& glyph : label->GetGlyphs()) {
    if (!left && glyph.code == before) {
      left = &glyph.local;
    } else if (left && glyph.code == after) {
      right = &glyph.local;
      break;
    }
  }
  if (!left || !right) return label->GetPosition().x;
  const float middle = (left->MaxX() + right->MinX()) / 2;
  return label->ConvertToWorldSpace({middle, 0}).x;
}

}  // namespace

CGuiVideoLayer* CGuiVideoLayer::Create() { return eng::CreateAutoreleased<CGuiVideoLayer>(); }

bool CGuiVideoLayer::Init() {
  if (!OrraLayer::Init()) return false;
  Initialize();
  ScheduleUpdate();
  return true;
}

void CGuiVideoLayer::Initialize() {
  const float s = GuiScale();
  const eng::Size view = GuiViewSize();
  const eng::Vec2 c{view.width / 2, view.height / 2};
  auto at = [&](float dx, float dy) { return eng::Vec2{c.x + dx * s, c.y + dy * s}; };

  m_pDim = GuiAddDim(this);
  AddImg(this, "Shop_Img_background.png", c, 0.7f, 0.7f);
  AddImg(this, "Share_Img_Video.png", at(0, 80));

  // "Your (life) is not enough" over "Watch to earn (life) x2", the two
  // lines starting at one left edge, the pair centred on the panel.
  auto line = [&](const char* text, float dy) {
    eng::LabelBMFont* label = AddLabel(this, kTextFont, text, at(0, dy));
    if (label) {
      label->SetAdditionalKerning(kTextKerning);
      label->SetAnchorPoint({0.f, 0.5f});
    }
    return label;
  };
  eng::LabelBMFont* notEnough = line("Your     is not enough", 10);
  eng::LabelBMFont* watch = line("Watch to earn", -30);
  eng::LabelBMFont* times = line("x2", -30);
  eng::Sprite* firstLife = AddImg(this, "Shop_Img_Item001.png", at(0, 12), kPictureScale, kPictureScale);
  eng::Sprite* secondLife = AddImg(this, "Shop_Img_Item001.png", at(0, -28), kPictureScale, kPictureScale);

  const float lifeWidth = secondLife ? secondLife->GetContentSize().width * secondLife->GetScaleX() : 0.f;
  const float secondLine = WidthOf(watch) + kGap * s + lifeWidth + kGap * s + WidthOf(times);
  const float left = c.x - std::max(WidthOf(notEnough), secondLine) / 2;
  if (notEnough) notEnough->SetPositionX(left);
  if (watch) watch->SetPositionX(left);
  if (secondLife) secondLife->SetPositionX(left + WidthOf(watch) + kGap * s + lifeWidth / 2);
  if (times) times->SetPositionX(left + WidthOf(watch) + kGap * s + lifeWidth + kGap * s);
  if (firstLife && notEnough) firstLife->SetPositionX(GapMiddle(notEnough, 'r', 'i'));

  auto button = [this](const char* frame, void (CGuiVideoLayer::*handler)(eng::Ref*), eng::Vec2 position) {
    return AddMenuItem(frame, frame, nullptr, [this, handler](eng::Ref* sender) { (this->*handler)(sender); },
                       position, MENU_ANIM_EFFECT_SHRINK, 1.f);
  };
  std::vector<eng::MenuItem*> items;
  for (CMenuAnimItem* item : {button("Shop_Btn_Yes.png", &CGuiVideoLayer::CallbackLook, at(0, -95)),
                              button("Shop_Btn_Close.png", &CGuiVideoLayer::CallbackExit, at(195, 135))}) {
    if (item) items.push_back(item);
  }
  m_pMenu = eng::Menu::Create(items);
  m_pMenu->SetPosition(0, 0);
  AddChild(m_pMenu);

  GuiMakeModal(this);
}

void CGuiVideoLayer::SetVisible(bool visible) {
  OrraLayer::SetVisible(visible);
  if (!visible) return;
  if (gMain) gMain->OrraHideAdBanner();
  GuiDialogEnter(this, m_pDim);
}

void CGuiVideoLayer::Update(float /*dt*/) {}

void CGuiVideoLayer::CallbackLook(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  if (CDataManager* data = GuiData()) {
    data->GetUserData().videoRewardIsLives = 1;
    data->SaveUserData();
  }
  if (gMain) gMain->OrraShowVideoAD();
  SetVisible(false);
}

void CGuiVideoLayer::CallbackExit(eng::Ref* /*sender*/) {
  SetVisible(false);
  GuiPlayEffect(kSoundClick);
}
