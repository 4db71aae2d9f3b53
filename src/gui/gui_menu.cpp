/*
 * Builds the menu's picture, logo and buttons once, then keeps the buttons in step with the player
 * profile and the host's login answer. Init builds the screen, asks the host about the login and
 * only then sets which buttons show, after which Update repeats the last step every frame. The
 * login answer is cached together with the host's event count, so a changed count tells Update
 * that the answer may be stale. Button handlers play their sound first and then hand the work to
 * the manager, the platform bridge or the audio manager.
 */
#include "gui/gui_menu.h"

#include <vector>

#include "core/audio_manager.h"
#include "engine/action/composite_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/draw/sprite.h"
#include "engine/ui/menu.h"
#include "gui/gui_layout.h"
#include "gui/gui_manager.h"
#include "gui/menu_anim_item.h"
#include "platform/platform_bridge.h"

// Link of the game's store page, handed to the host's share sheet; a
// setting of the build (empty: the sheet goes without a link).
#ifndef POCKET_STORE_URL
#define POCKET_STORE_URL ""
#endif

namespace {

constexpr const char* kShareMessage = "The best pool ball game for you!";
// How long the menu keeps asking every frame after the player asked to log
// in; the host's login screen usually sends the game to the background,
// and the return asks again anyway.
constexpr float kLoginWatchSeconds = 30.f;

// Accepts null because any button whose picture could not be made is left as a null member.
void SetShown(eng::Node* node, bool shown) {
  if (node) node->SetVisible(shown);
}

}  // namespace

CGuiMenu* CGuiMenu::Create() { return eng::CreateAutoreleased<CGuiMenu>(); }

bool CGuiMenu::Init() {
  if (!OrraLayer::Init()) return false;
  Initialize();
  // Comes before UpdateUIInfo, which reads the cached answer; the other way round the login button
  // would be set from the default "not logged in".
  AskLoginState();
  UpdateUIInfo();
  ScheduleUpdate();
  return true;
}

// Init calls this; a second call would add another full set of children on top of the first.
void CGuiMenu::Initialize() {
  const float s = GuiScale();
  const eng::Size view = GuiViewSize();
  const float W = view.width;
  const float H = view.height;

  const float cover = GuiCoverScale();
  AddImg(this, "Login_Img_Background.png", {W / 2, H / 2}, cover, cover);

  // The logo drops onto its line and then bobs there for good.
  const eng::Vec2 logoRest{W / 2, H / 2 + 150 * s};
  m_pLogo = AddImg(this, "Login_Img_Logo_addcolor.png", {logoRest.x, logoRest.y + 15 * s});
  if (m_pLogo) {
    // This blend gives source + background * (1 - source): black parts of the picture leave the
    // background as it is and bright parts lighten it, so the picture needs no cut-out edge.
    m_pLogo->SetBlendFunc({eng::BlendFactor::One, eng::BlendFactor::OneMinusSrcColor});
    eng::Sprite* logo = m_pLogo;
    const float bob = 5 * s;
    // The endless bob starts from a callback once the drop has ended, so it moves around the
    // resting line. Its two moves, 5 units down and 5 up, cancel out, so the logo does not drift
    // however long it runs.
    m_pLogo->RunAction(eng::Sequence::Create(
        eng::MoveTo::Create(1.5f, logoRest), eng::CallFunc::Create([logo, bob]() {
          logo->RunAction(eng::RepeatForever::Create(eng::Sequence::Create(
              eng::MoveBy::Create(1.5f, {0, -bob}), eng::MoveBy::Create(1.5f, {0, bob}))));
        })));
  }

  // Takes the handler as a member pointer, so each call below names only a picture, a method and a
  // place.
  auto button = [this](const char* frame, void (CGuiMenu::*handler)(eng::Ref*), eng::Vec2 at) {
    return AddMenuItem(frame, frame, nullptr, [this, handler](eng::Ref* sender) { (this->*handler)(sender); },
                       at, MENU_ANIM_EFFECT_SHRINK, 1.f);
  };

  // Small buttons along the bottom edge, from the right corner inwards.
  auto corner = [&](int i) { return eng::Vec2{W - (60 + 95 * i) * s, 55 * s}; };
  // Corner 0 lies 60 units from the right edge and each further one 95 more: 155, 250, 345. The
  // two buttons of a switch share one corner, which works because UpdateUIInfo shows one of them
  // at a time.
  m_pShareBtn = button("Login_Btn_Shared.png", &CGuiMenu::CallbackShared, corner(0));
  m_pMoreGameBtn = button("Login_Btn_Moregame.png", &CGuiMenu::CallbackMoreGame, corner(1));
  m_pMusicOnBtn = button("Login_Btn_MusicOn.png", &CGuiMenu::CallbackMusicOn, corner(2));
  m_pMusicOffBtn = button("Login_Btn_Music_Off.png", &CGuiMenu::CallbackMusicOff, corner(2));
  m_pSoundOnBtn = button("Login_Btn_Sound_On.png", &CGuiMenu::CallbackSoundOn, corner(3));
  m_pSoundOffBtn = button("Login_Btn_Sound_0ff.png", &CGuiMenu::CallbackSoundOff, corner(3));

  // The login button with its reward picture beside it, the pair centred.
  m_pFacebookBtn = button("Login_Btn_Facebook_Login.png", &CGuiMenu::CallbackFacebook,
                          {W / 2 - 45 * s, H / 2 - 58 * s});
  if (m_pFacebookBtn) {
    eng::Size size = m_pFacebookBtn->GetContentSize();
    if (eng::Sprite* reward = eng::Sprite::CreateWithSpriteFrameName("Login_Img_Facebook_Reward.png")) {
      // A child is placed in the button's own coordinates, measured from its content size, so the
      // offset uses gTextureRate and not the screen scale s.
      reward->SetPosition(size.width + 30 * gTextureRate, size.height / 2);
      m_pFacebookBtn->AddChild(reward);
    }
    // ScaleTo sets an absolute scale, so both ends carry gViewRate; without it the button would
    // jump to another size on the first pulse.
    m_pFacebookBtn->RunAction(eng::RepeatForever::Create(eng::Sequence::Create(
        eng::ScaleTo::Create(1.f, 0.96f * gViewRate), eng::ScaleTo::Create(1.f, gViewRate))));
  }

  m_pPlayBtn = button("Login_Btn_Play.png", &CGuiMenu::CallbackPlay, {W / 2, H / 2 - 165 * s});

  std::vector<eng::MenuItem*> items;
  for (CMenuAnimItem* item : {m_pFacebookBtn, m_pPlayBtn, m_pShareBtn, m_pMoreGameBtn, m_pMusicOnBtn,
                              m_pMusicOffBtn, m_pSoundOnBtn, m_pSoundOffBtn}) {
    if (item) items.push_back(item);
  }
  m_pMenu = eng::Menu::Create(items);
  m_pMenu->SetPosition(0, 0);
  AddChild(m_pMenu);
}

// Only the value 1 counts as muted. Without a profile both switches read as on.
void CGuiMenu::UpdateUIInfo() {
  SetShown(m_pFacebookBtn, !m_bLoggedIn);
  SetShown(m_pPlayBtn, true);
  CDataManager* data = GuiData();
  bool musicOff = data && data->GetUserData().musicMuted == 1;
  bool soundOff = data && data->GetUserData().soundMuted == 1;
  SetShown(m_pMusicOffBtn, musicOff);
  SetShown(m_pMusicOnBtn, !musicOff);
  SetShown(m_pSoundOffBtn, soundOff);
  SetShown(m_pSoundOnBtn, !soundOff);
}

// Stores the event count with the answer, so that Update stays quiet until the host does something
// new. Without a bridge the player counts as logged out and the count is 0.
void CGuiMenu::AskLoginState() {
  m_bLoggedIn = gMain && gMain->OrraFacebookIsLogin();
  m_nHostEventsSeen = gMain ? gMain->GetHostEventCount() : 0;
}

void CGuiMenu::SetVisible(bool visible) {
  OrraLayer::SetVisible(visible);
  // The login may have changed while another screen was up, so a fresh answer is fetched on every
  // show.
  if (visible) AskLoginState();
}

void CGuiMenu::Update(float dt) {
  if (m_fLoginWatch > 0.f) {
    // Tests the answer of the previous frame, so the watch ends one frame after a login is seen;
    // otherwise it counts down from 30 seconds. Skipping the event test below loses nothing
    // meanwhile, as AskLoginState updates the stored count too.
    m_fLoginWatch = m_bLoggedIn ? 0.f : m_fLoginWatch - dt;
    AskLoginState();
  } else if (gMain && gMain->GetHostEventCount() != m_nHostEventsSeen) {
    AskLoginState();
  }
  UpdateUIInfo();
}

// Without a manager nothing can cover the menu, so presses go through.
bool CGuiMenu::IsBlockedByDialog() const {
  CGuiManager* gui = GuiManager();
  return gui && gui->IsDlgLayerShow();
}

void CGuiMenu::CallbackPlay(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  if (IsBlockedByDialog()) return;
  if (CGuiManager* gui = GuiManager()) gui->ShowStageLayer();
}

void CGuiMenu::CallbackFacebook(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  if (IsBlockedByDialog()) return;
  if (!gMain) return;
  gMain->OrraFacebookShowLogin();
  // Set only when a login was really requested; another press starts the full 30 seconds again.
  m_fLoginWatch = kLoginWatchSeconds;
}

void CGuiMenu::CallbackShared(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  if (!gMain) return;
  // Asks the host directly instead of using the cached m_bLoggedIn, so the choice between the two
  // ways of sharing fits the moment of the press.
  if (gMain->OrraFacebookIsLogin()) {
    gMain->OrraFacebookShare();
  } else {
    gMain->ShareApp("", kShareMessage, POCKET_STORE_URL);
  }
}

void CGuiMenu::CallbackMoreGame(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  if (gMain) gMain->OrraShowMoreGame();
}

void CGuiMenu::CallbackMusicOn(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  if (IsBlockedByDialog()) return;
  CAudioManager::SetMusicMuted(true);
  UpdateUIInfo();
}

void CGuiMenu::CallbackMusicOff(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  if (IsBlockedByDialog()) return;
  CAudioManager::SetMusicMuted(false);
  UpdateUIInfo();
}

// The click is played before the mute is set, so the press that turns sound off is itself still
// played with sound on. UpdateUIInfo then swaps the pair at once, without waiting for the next
// frame.
void CGuiMenu::CallbackSoundOn(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  if (IsBlockedByDialog()) return;
  CAudioManager::SetSoundMuted(true);
  UpdateUIInfo();
}

void CGuiMenu::CallbackSoundOff(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  if (IsBlockedByDialog()) return;
  CAudioManager::SetSoundMuted(false);
  UpdateUIInfo();
}
