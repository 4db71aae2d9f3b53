/*
 * Builds the seven-day board once and pays out one day for each accepted press of its button.
 * CallbackGet changes the profile, saves it and starts the tick's animation; Update waits for the
 * end of that animation and hides the dialog. The retained m_pCollectAction links the two and also
 * locks the button meanwhile. The day to collect lives in the profile's dayRewardIndex, not in the
 * layer.
 */
#include "gui/gui_day_reward_layer.h"

#include <cstdio>

#include "core/audio_manager.h"
#include "engine/draw/label_bmfont.h"
#include "engine/ui/menu.h"
#include "gui/gui_dialog.h"
#include "gui/gui_layout.h"
#include "gui/menu_anim_item.h"
#include "platform/platform_bridge.h"

namespace {

// The picture of each day, day 1 first.
constexpr const char* kDayPicture[CGuiDayRewardLayer::kDays] = {
    "Shop_Img_Item001.png", "Shop_Img_Item004.png", "Shop_Img_Item002.png", "Shop_Img_Item005.png",
    "Shop_Img_Item005.png", "Shop_Img_Item003.png", "Shop_Img_Item006.png",
};

// Layout in design units from the view centre.
constexpr float kBoardY = -10.f;
// Each picture is placed half of this from the middle, less the overlap: at -164.5 and 164.5.
constexpr float kBoardHalfWidth = 330.f;
// The halves overlap a little so that no seam shows between them at any scale.
constexpr float kBoardOverlap = 0.5f;
constexpr float kBoardHalfHeight = 220.f;
constexpr float kCellSpacing = 146.f;
constexpr float kRowSpacing = 135.f;
constexpr float kLowerRowShift = 75.f;  // the three lower days sit centred under the four upper ones
// Centres four columns on the view: -219, -73, 73 and 219.
constexpr float kFirstCellX = -1.5f * kCellSpacing;
constexpr float kUpperRowY = kBoardY + 45.f;
constexpr float kRopeX = 230.f;
constexpr float kCollectButtonY = -270.f;

}  // namespace

CGuiDayRewardLayer* CGuiDayRewardLayer::Create() { return eng::CreateAutoreleased<CGuiDayRewardLayer>(); }

CGuiDayRewardLayer::~CGuiDayRewardLayer() {
  // Balances the Retain in CallbackGet when the layer is destroyed before Update has seen the
  // animation end.
  if (m_pCollectAction) m_pCollectAction->Release();
}

bool CGuiDayRewardLayer::Init() {
  if (!OrraLayer::Init()) return false;
  Initialize();
  // Without the scheduled update a collected dialog would never close itself.
  ScheduleUpdate();
  return true;
}

void CGuiDayRewardLayer::Initialize() {
  const float s = GuiScale();
  const eng::Size view = GuiViewSize();
  const eng::Vec2 c{view.width / 2, view.height / 2};
  // Turns design units from the view centre into a view position.
  auto at = [&](float dx, float dy) { return eng::Vec2{c.x + dx * s, c.y + dy * s}; };

  GuiAddRoomBackground(this);
  m_pDim = GuiAddDim(this);

  // The board: a picture and its mirror image, hung by two ropes.
  AddImg(this, "Daily_Img_Background.png", at(-kBoardHalfWidth / 2 + kBoardOverlap, kBoardY));
  if (eng::Sprite* right = AddImg(this, "Daily_Img_Background.png", at(kBoardHalfWidth / 2 - kBoardOverlap, kBoardY))) {
    right->SetFlippedX(true);
  }
  const float ropeBottom = kBoardY + kBoardHalfHeight - 30.f;
  GuiAddRope(this, at(-kRopeX, ropeBottom));
  GuiAddRope(this, at(kRopeX, ropeBottom));
  AddImg(this, "Daily_Img_Title.png", at(0, kBoardY + kBoardHalfHeight - 5.f));
  AddImg9(this, "Share_Img_Background02.png", at(0, kBoardY - 20.f), eng::Rect(35, 35, 10, 10), {566, 295});

  CDataManager* data = GuiData();
  // The index is the next day to collect, so the days below it are ticked: 3 ticks days 1 to 3.
  const uint32_t nextDay = data ? data->GetUserData().dayRewardIndex : 0;
  for (int day = 0; day < kDays; ++day) {
    const int row = day < 4 ? 0 : 1;
    const int column = row == 0 ? day : day - 4;
    // Day index 5 is column 1 of the lower row: x = -219 + 146 + 75 = 2 and y = 35 - 135 = -100.
    const float x = kFirstCellX + kCellSpacing * column + kLowerRowShift * row;
    const float y = kUpperRowY - kRowSpacing * row;
    AddImg(this, "Shop_Img_Item_Background.png", at(x, y));
    AddImg(this, kDayPicture[day], at(x, y + 8.f));

    char text[16];
    std::snprintf(text, sizeof text, "%d Day", day + 1);
    AddLabel(this, "Rez/fonts/AGB28.fnt", text, at(x, y - 66.f), 0.6f);
    std::snprintf(text, sizeof text, "%u", data ? data->GetDayReward(static_cast<uint32_t>(day)) : 0u);
    m_apAmount[day] = AddLabel(this, "Rez/fonts/VTT236s.fnt", text, at(x, y - 34.f), 0.7f);
    if (m_apAmount[day]) m_apAmount[day]->SetAdditionalKerning(-4.f);

    // An uncollected day's tick is transparent, not absent, so that CallbackGet can fade it in.
    m_apTick[day] = AddImg(this, "Daily_Img_Tick.png", at(x + 30.f, y + 30.f), 1.f, 1.f,
                           static_cast<uint32_t>(day) < nextDay ? 255 : 0);
  }

  m_pGetBtn = AddMenuItem("Daily_Btn_Get.png", "Daily_Btn_Get.png", nullptr,
                          [this](eng::Ref* sender) { CallbackGet(sender); }, at(0, kCollectButtonY),
                          MENU_ANIM_EFFECT_SHRINK, 1.f);
  std::vector<eng::MenuItem*> items;
  if (m_pGetBtn) items.push_back(m_pGetBtn);
  m_pMenu = eng::Menu::Create(items);
  m_pMenu->SetPosition(0, 0);
  AddChild(m_pMenu);

  GuiMakeModal(this);
}

void CGuiDayRewardLayer::SetVisible(bool visible) {
  OrraLayer::SetVisible(visible);
  // The entrance restarts every time the layer is shown, even if it was visible already.
  if (visible) GuiDialogEnter(this, m_pDim);
}

void CGuiDayRewardLayer::CallbackGet(eng::Ref* /*sender*/) {
  // The action is set from the press until Update releases it, so a second press cannot pay the
  // next day's reward.
  if (m_pCollectAction) return;
  GuiPlayEffect(kSoundClick);
  CDataManager* data = GuiData();
  if (!data) return;
  _stUserData& user = data->GetUserData();
  // A profile from elsewhere may hold any index; the calendar then starts over.
  if (user.dayRewardIndex >= static_cast<uint32_t>(kDays)) user.dayRewardIndex = 0;
  // Kept apart from the profile's index, which moves on below while the tick and the amount still
  // need the day being collected.
  const uint32_t day = user.dayRewardIndex;

  if (eng::Sprite* tick = m_apTick[day]) {
    const float s = GuiScale();
    // The tick grows to double size, turns opaque, shrinks back and rests: 0.1 + 0.1 + 0.5 + 1 =
    // 1.7 seconds before the dialog closes.
    m_pCollectAction = eng::Sequence::Create(eng::ScaleTo::Create(0.1f, 2.f * s), eng::FadeTo::Create(0.1f, 255),
                                             eng::ScaleTo::Create(0.5f, s), eng::DelayTime::Create(1.f));
    // Released by Update once the sequence has finished.
    m_pCollectAction->Retain();
    tick->StopAllActions();
    tick->RunAction(m_pCollectAction);
  }

  const uint32_t amount = data->GetDayReward(day);
  // The amount alone decides the kind: 99 pays 99 lives, 100 pays 100 coins.
  if (amount < kCoinThreshold) {
    ProfileAddLives(user, amount);
  } else {
    ProfileAddCoins(user, amount);
  }
  // After the seventh day (index 6) the calendar starts again at 0.
  user.dayRewardIndex = day + 1 >= static_cast<uint32_t>(kDays) ? 0 : day + 1;
  // CGuiManager::ShowStageLayer compares the day of this time with the current one to decide
  // whether to offer the dialog.
  user.dayRewardTime = gMain ? gMain->GetNetworkTime() : 0;
  // Reward, index and time are all changed before this one save, and it does not wait for the
  // animation.
  data->SaveUserData();
  // Without a tick picture there is no animation for Update to wait for, so the dialog closes
  // here.
  if (!m_pCollectAction) SetVisible(false);
}

void CGuiDayRewardLayer::Update(float /*dt*/) {
  if (!m_pCollectAction || !m_pCollectAction->IsDone()) return;
  m_pCollectAction->Release();
  // Clearing the pointer unlocks the button for the next time the dialog is shown.
  m_pCollectAction = nullptr;
  SetVisible(false);
}
