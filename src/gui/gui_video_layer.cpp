/*
 * Builds a small dialog once, in Init, and measures its two lines of words and pictures so that
 * they line up whatever the font's widths. SetVisible(true) hides the banner and starts the
 * entrance, using the dim sprite kept from building. The Yes button stores which reward the next
 * video pays before asking for that video, then hides the dialog; the close button only hides it.
 * No lives are added here.
 */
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

// A node's width in the layer.
float WidthOf(const eng::Node* node) {
  // Uses the node's own scale, which already contains gViewRate. A missing node counts as 0, so
  // the rest of its line closes up.
  return node ? node->GetContentSize().width * node->GetScaleX() : 0.f;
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

  // Added first so that it lies beneath the panel; the pointer is kept because SetVisible passes
  // it to GuiDialogEnter.
  m_pDim = GuiAddDim(this);
  AddImg(this, "Shop_Img_background.png", c, 0.7f, 0.7f);
  AddImg(this, "Share_Img_Video.png", at(0, 80));

  // "Your (life) is not enough" over "Watch to earn (life) x2": each line
  // words, picture, words; both start at one left edge and the pair is
  // centred on the panel. The font's blanks are narrower than the picture,
  // so the words on either side are labels of their own.
  auto words = [&](const char* text, float dy) {
    // The x of 0 is provisional: the final place depends on widths known only once both lines
    // exist. The left anchor set below lets the layout use x as the label's left edge.
    eng::LabelBMFont* label = AddLabel(this, kTextFont, text, at(0, dy));
    if (label) {
      label->SetAdditionalKerning(kTextKerning);
      label->SetAnchorPoint({0.f, 0.5f});
    }
    return label;
  };
  struct _stLine {
    eng::LabelBMFont* before;
    eng::Sprite* life;
    eng::LabelBMFont* after;
  };
  _stLine lines[2] = {
      {words("Your", 10), nullptr, words("is not enough", 10)},
      {words("Watch to earn", -30), nullptr, words("x2", -30)},
  };
  lines[0].life = AddImg(this, "Shop_Img_Item001.png", at(0, 12), kPictureScale, kPictureScale);
  lines[1].life = AddImg(this, "Shop_Img_Item001.png", at(0, -28), kPictureScale, kPictureScale);

  // With s = 1, words of 60 and 140 around a picture of 40 give 60 + 6 + 40 + 6 + 140 = 252.
  auto widthOf = [&](const _stLine& l) {
    return WidthOf(l.before) + kGap * s + WidthOf(l.life) + kGap * s + WidthOf(l.after);
  };
  // The wider line decides the edge for both. Widths of 252 and 220 put it 126 left of the centre,
  // and the shorter line ends earlier on the right.
  const float left = c.x - std::max(widthOf(lines[0]), widthOf(lines[1])) / 2;
  for (const _stLine& l : lines) {
    float x = left;
    if (l.before) l.before->SetPositionX(x);
    x += WidthOf(l.before) + kGap * s;
    // x is a left edge, but the picture is placed by its centre, hence the half width. In a line
    // of 60, 40 and 140 the picture's centre is at left + 86 and the last words start at left +
    // 112.
    if (l.life) l.life->SetPositionX(x + WidthOf(l.life) / 2);
    x += WidthOf(l.life) + kGap * s;
    if (l.after) l.after->SetPositionX(x);
  }

  // The inner lambda copies the handler pointer, because it is called long after this helper is
  // gone. Both states use the same frame, so the shrink effect is what shows a press.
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
  // Done on showing only; hiding the dialog does not bring the banner back from here.
  if (gMain) gMain->OrraHideAdBanner();
  GuiDialogEnter(this, m_pDim);
}

void CGuiVideoLayer::Update(float /*dt*/) {}

void CGuiVideoLayer::CallbackLook(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  if (CDataManager* data = GuiData()) {
    // Set and saved before the video is requested, so the choice is already on record when the
    // result comes, even if the game is restarted in between. Without a data manager the video is
    // still requested.
    data->GetUserData().videoRewardIsLives = 1;
    data->SaveUserData();
  }
  if (gMain) gMain->OrraShowVideoAD();
  SetVisible(false);
}

void CGuiVideoLayer::CallbackExit(eng::Ref* /*sender*/) {
  // Leaves videoRewardIsLives as it was, since no video has been asked for.
  SetVisible(false);
  GuiPlayEffect(kSoundClick);
}
