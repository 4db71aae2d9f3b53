/*
 * Lays out five cards from one table and pays or starts the reward behind the pressed one.
 * Initialize gives every card a button and a tick at the same place; for the once-only cards
 * UpdateUIInfo picks between them from the flags in the profile. The video card has no such flag,
 * so SetVisible and CallbackGet switch its pair directly. All buttons share CallbackGet, which
 * finds the card by comparing the sender with the stored buttons.
 */
#include "gui/gui_reward_layer.h"

#include <vector>

#include "core/audio_manager.h"
#include "engine/draw/label_bmfont.h"
#include "engine/ui/menu.h"
#include "gui/gui_dialog.h"
#include "gui/gui_layout.h"
#include "gui/menu_anim_item.h"
#include "platform/platform_bridge.h"

namespace {

// One row of the table below. The row number is the card number used for the buttons, the ticks
// and the switch in CallbackGet.
struct _stShareCard {
  const char* picture;
  const char* title;
  const char* amount;
  int flag;  // index into shareRewardTaken; -1 for the video card
};

// The order matters: the video row must stay at kVideoCard, and the last row gets its own place
// and button picture. Card number and flag part after the video card, so the review is card 4 but
// flag 3. The "500" texts repeat kCardCoins by hand.
constexpr _stShareCard kShareCards[CGuiRewardLayer::kCards] = {
    {"Share_Img_Facebook.png", "Follow Facebook", "500", 0},
    {"Share_Img_Google+.png", "Follow Google+", "500", 1},
    {"Share_Img_Twitter.png", "Follow Twitter", "500", 2},
    {"Share_Img_Video.png", "Watch Video", "500", -1},
    {"Share_Img_Icon.png", "Review US", "", 3},
};

constexpr eng::Color3B kAmountColour{230, 197, 126};

// Layout in design units from the view centre.
constexpr float kBoardY = -40.f;
constexpr float kBoardHalfWidth = 470.f;
// The halves overlap a little so that no seam shows between them at any scale.
constexpr float kBoardOverlap = 0.5f;
constexpr float kBoardHalfHeight = 250.f;
constexpr float kCardSpacingX = 440.f;
constexpr float kCardSpacingY = 130.f;
constexpr float kFirstRowY = 110.f;
constexpr float kRopeX = 300.f;

}  // namespace

CGuiRewardLayer* CGuiRewardLayer::Create() { return eng::CreateAutoreleased<CGuiRewardLayer>(); }

bool CGuiRewardLayer::Init() {
  if (!OrraLayer::Init()) return false;
  Initialize();
  ScheduleUpdate();
  return true;
}

void CGuiRewardLayer::Initialize() {
  const float s = GuiScale();
  const eng::Size view = GuiViewSize();
  const eng::Vec2 c{view.width / 2, view.height / 2};
  auto at = [&](float dx, float dy) { return eng::Vec2{c.x + dx * s, c.y + dy * s}; };

  GuiAddRoomBackground(this);
  GuiAddDim(this);

  // The board is one half picture drawn twice, the right one mirrored. The centres lie at -234.5
  // and 234.5, so halves 470 wide each reach 0.5 past the middle.
  AddImg(this, "Share_Img_Background.png", at(-kBoardHalfWidth / 2 + kBoardOverlap, kBoardY));
  if (eng::Sprite* right = AddImg(this, "Share_Img_Background.png", at(kBoardHalfWidth / 2 - kBoardOverlap, kBoardY))) {
    right->SetFlippedX(true);
  }
  // Gives -40 + 250 - 30 = 180, which puts the rope ends 30 units below the board's top edge.
  const float ropeBottom = kBoardY + kBoardHalfHeight - 30.f;
  GuiAddRope(this, at(-kRopeX, ropeBottom));
  GuiAddRope(this, at(kRopeX, ropeBottom));

  std::vector<eng::MenuItem*> items;
  for (int k = 0; k < kCards; ++k) {
    const _stShareCard& card = kShareCards[k];
    const int row = k / 2;
    const int column = k % 2;
    // Cards 0 to 3 fill two columns at x = -220 and 220, in rows at y = 110 and -20. Card 4 would
    // fall into the left column of the third row, y = -150, so it is centred by hand.
    const float x = k == 4 ? 0.f : (column - 0.5f) * kCardSpacingX;
    const float y = kFirstRowY - kCardSpacingY * row;

    AddImg9(this, "Share_Img_Background02.png", at(x, y), eng::Rect(35, 35, 10, 10), {440, 128});
    AddImg(this, "Shop_Img_Item_Background.png", at(x - 150, y));
    AddImg(this, card.picture, at(x - 150, y));
    AddImg(this, "Upgrade_Img_Line.png", at(x - 10, y + 12), 0.7f, 1.f);
    // The review card goes without the coin picture, although CallbackGet pays it kCardCoins like
    // the other once-only cards.
    if (card.flag != 3) AddImg(this, "Level_Img_Money.png", at(x - 60, y - 22), 0.6f, 0.6f);
    AddLabel(this, "Rez/fonts/AGB28.fnt", card.title, at(x - 10, y + 34), 0.65f);
    if (eng::LabelBMFont* amount = AddLabel(this, "Rez/fonts/VTT272.fnt", card.amount, at(x - 42, y - 24), 0.64f)) {
      amount->SetColor(kAmountColour);
      amount->SetAdditionalKerning(-10.f);
      // Anchored at its left edge, so the amount starts beside the coin whatever its length.
      amount->SetAnchorPoint({0.f, 0.5f});
    }
    m_apTick[k] = AddImg(this, "Daily_Img_Tick.png", at(x + 140, y - 10));
    const char* frame = k == 4 ? "Share_Btn_Thanks.png" : "Share_Btn_Get.png";
    m_apButton[k] = AddMenuItem(frame, frame, nullptr, [this](eng::Ref* sender) { CallbackGet(sender); },
                                at(x + 140, y - 10), MENU_ANIM_EFFECT_SHRINK, 1.f);
    if (m_apButton[k]) items.push_back(m_apButton[k]);
  }
  m_pMenu = eng::Menu::Create(items);
  m_pMenu->SetPosition(0, 0);
  AddChild(m_pMenu);

  UpdateUIInfo();
}

void CGuiRewardLayer::SetVisible(bool visible) {
  OrraLayer::SetVisible(visible);
  if (!visible) return;
  GuiDialogEnter(this, nullptr);
  UpdateUIInfo();
  // Runs after UpdateUIInfo, which leaves the video card alone. This is where its button comes
  // back after a press has replaced it with the tick; while no video is ready, the card stays as
  // it was.
  if (gMain && gMain->IsVideoADAvailable()) {
    if (m_apButton[kVideoCard]) m_apButton[kVideoCard]->SetVisible(true);
    if (m_apTick[kVideoCard]) m_apTick[kVideoCard]->SetVisible(false);
  }
}

void CGuiRewardLayer::UpdateUIInfo() {
  CDataManager* data = GuiData();
  if (!data) return;
  const _stUserData& user = data->GetUserData();
  for (int k = 0; k < kCards; ++k) {
    // The video card's flag is -1 and would index in front of the array.
    if (kShareCards[k].flag < 0) continue;
    const bool taken = user.shareRewardTaken[kShareCards[k].flag] != 0;
    if (m_apButton[k]) m_apButton[k]->SetVisible(!taken);
    if (m_apTick[k]) m_apTick[k]->SetVisible(taken);
  }
}

void CGuiRewardLayer::Update(float /*dt*/) {}

void CGuiRewardLayer::CallbackGet(eng::Ref* sender) {
  GuiPlayEffect(kSoundClick);
  // Ends with k equal to kCards when the sender is none of the card buttons, and the test below
  // then drops the press.
  int k = 0;
  while (k < kCards && m_apButton[k] != sender) ++k;
  CDataManager* data = GuiData();
  if (k == kCards || !data || !gMain) return;
  _stUserData& user = data->GetUserData();

  if (k == kVideoCard) {
    if (!gMain->IsVideoADAvailable()) return;
    // Records that the coming video does not pay in lives, and saves that before the video starts.
    // No coins are added here, as they depend on the video being watched to the end.
    user.videoRewardIsLives = 0;
    data->SaveUserData();
    m_apButton[k]->SetVisible(false);
    if (m_apTick[k]) m_apTick[k]->SetVisible(true);
    gMain->OrraShowVideoAD();
  } else {
    // A reference into the profile, so setting it marks the card as taken in the user data itself.
    // The index is the card's flag, not k.
    uint8_t& taken = user.shareRewardTaken[kShareCards[k].flag];
    if (taken) return;  // a card pays once
    taken = 1;
    ProfileAddCoins(user, kCardCoins);
    // Switches on the card number. Card 3 was handled above, so the default is the review card.
    switch (k) {
      case 0: gMain->OpenFacebookUrl(); break;
      case 1: gMain->OpenGooglePlusUrl(); break;
      case 2: gMain->OpenTwitterUrl(); break;
      default: gMain->OrraRateApp(); break;
    }
  }
  data->SaveUserData();
  UpdateUIInfo();
}
