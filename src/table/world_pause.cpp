// The pause panel: continue, replay, back to the stage screens and the
// button to another game's store page. Replay and menu share their work
// with the result panel (world_result.cpp).

#include "engine/core/director.h"
#include "engine/draw/sprite.h"
#include "engine/scene/layer.h"
#include "engine/ui/menu.h"
#include "gui/menu_anim_item.h"
#include "platform/platform_bridge.h"
#include "table/table_scale.h"
#include "table/world_layer.h"

// Store page of the game the pause panel promotes; empty: the button opens
// nothing.
#ifndef POCKET_PROMOTED_GAME_URL
#define POCKET_PROMOTED_GAME_URL ""
#endif

void CGuiWorldLayer::CreatePauseUI() {
  const float s = TableScale();
  const eng::Size view = GetViewSize();
  auto centre = [&](float x, float y) { return eng::Vec2(view.width / 2.f + x * s, view.height / 2.f + y * s); };

  m_pPauseLayer = eng::Layer::Create();
  m_pPauseLayer->SetVisible(false);
  AddChild(m_pPauseLayer, 1000000);

  AddImg(m_pPauseLayer, "Shop_Img_background.png", centre(0.f, 20.f), 0.7f, 0.7f, 255);
  AddImg(m_pPauseLayer, "Pause_Img_DownloadTxt.png", centre(0.f, 115.f), 0.7f, 0.7f, 255);

  const struct {
    const char* frame;
    float x, y;
    void (CGuiWorldLayer::*handler)(eng::Ref*);
  } buttons[4] = {
      {"Pause_Btn_Continue.png", 135.f, -90.f, &CGuiWorldLayer::CallbackContinueGame},
      {"Result_Btn_Replay.png", 0.f, -90.f, &CGuiWorldLayer::CallbackPauseRestartLevel},
      {"Result_Btn_Menu.png", -135.f, -90.f, &CGuiWorldLayer::CallbackPauseBackMenu},
      {"Pause_Btn_Ad.png", 0.f, 50.f, &CGuiWorldLayer::CallbackPauseAD},
  };
  std::vector<eng::MenuItem*> items;
  for (const auto& button : buttons) {
    const auto handler = button.handler;
    CMenuAnimItem* item =
        AddMenuItem(button.frame, button.frame, nullptr, [this, handler](eng::Ref* sender) { (this->*handler)(sender); },
                    centre(button.x, button.y), MENU_ANIM_EFFECT_SHRINK, 1.f);
    if (!item) continue;
    if (button.handler == &CGuiWorldLayer::CallbackPauseRestartLevel) m_pPauseReplay = item;
    items.push_back(item);
  }
  m_pPauseMenu = eng::Menu::Create(items);
  m_pPauseLayer->AddChild(m_pPauseMenu);
}

void CGuiWorldLayer::ShowPause(bool show) {
  if (m_pDimmer) m_pDimmer->SetVisible(show);
  if (m_pPauseLayer) m_pPauseLayer->SetVisible(show);
  // A reward level cannot be replayed.
  CDataManager* data = GetDataManager();
  const int mode = data ? static_cast<int>(data->GetLevelGameMode(m_nLevel)) : static_cast<int>(m_eGameMode);
  if (m_pPauseReplay) m_pPauseReplay->SetVisible(!IsRewardMode(mode));
}

void CGuiWorldLayer::CallbackPauseGame(eng::Ref* /*sender*/) {
  PlayEffect("Rez/media/Click.ogg");
  if (!m_bPlaying) {
    // The level has ended (or never started): there is nothing to pause.
    CallbackMenu(nullptr);
    return;
  }
  eng::Director::Instance().Pause();
  // A pull held while the panel opens strikes nothing when it is let go.
  CancelTableTouches();
  ShowPause(true);
  if (gMain) gMain->OrraShowAdBanner(false);
  SetAllButtonVisible(false);
}

void CGuiWorldLayer::CallbackContinueGame(eng::Ref* /*sender*/) {
  PlayEffect("Rez/media/Click.ogg");
  eng::Director::Instance().Resume();
  ShowPause(false);
  ShowResult(false, false, 0);
  SetAllButtonVisible(true);
  if (gMain) gMain->OrraHideAdBanner();
}

void CGuiWorldLayer::CallbackPauseRestartLevel(eng::Ref* sender) {
  PlayEffect("Rez/media/Click.ogg");
  CallbackRestartLevel(sender);
}

void CGuiWorldLayer::CallbackPauseBackMenu(eng::Ref* sender) {
  PlayEffect("Rez/media/Click.ogg");
  CallbackMenu(sender);
}

void CGuiWorldLayer::CallbackPauseAD(eng::Ref* /*sender*/) {
  PlayEffect("Rez/media/Click.ogg");
  const char* url = POCKET_PROMOTED_GAME_URL;
  if (gMain && url[0] != '\0') gMain->OrraShowUrl(url);
}
