/*
 * Shows the loading pictures and checks the data manager's progress each frame; at 100 % it calls
 * CGuiManager::Initialize, which hides this layer.
 */
#include "gui/gui_loading_layer.h"

#include "core/game_kernel.h"
#include "data/data_manager.h"
#include "engine/core/director.h"
#include "engine/render/sprite_frame_cache.h"
#include "gui/gui_manager.h"

CGuiLoadingLayer* CGuiLoadingLayer::Create() { return eng::CreateAutoreleased<CGuiLoadingLayer>(); }

bool CGuiLoadingLayer::Init() {
  if (!OrraLayer::Init()) return false;
  Initialize();
  ScheduleUpdate();
  return true;
}

void CGuiLoadingLayer::Initialize() {
  // Loaded first, so the sheet's frames are in the cache before the pictures below are added.
  eng::SpriteFrameCache::Instance().AddSpriteFramesWithFile("Rez/ui/Tex001.plist");
  eng::Size view = eng::Director::Instance().GetViewSize();
  float w = view.width, h = view.height;
  float s = gViewRate * gTextureRate;
  // Stretches a 10 x 10 picture over the view, each axis by its own factor.
  AddImg(this, "Common_Image_Background.png", {w / 2, h / 2}, w / (10 * s), h / (10 * s), 255);
  AddImg(this, "Loading_Img_Logo.png", {w / 2, h / 2 + 50 * s});
  AddImg(this, "Loading_Img_Probar.png", {w / 2, h / 2 - 250 * s});
  AddImg(this, "Loading_Img_LoadingTxt.png", {w / 2, h / 2 - 300 * s});
}

void CGuiLoadingLayer::Update(float dt) {
  m_fElapsed += dt;
  CDataManager* data = g_pGameKernel ? g_pGameKernel->GetDataManager() : nullptr;
  if (!data) return;
  float p = data->GetLoadingPercent() / 100.f;
  // The exact comparison works because 100 / 100.f is exactly 1.
  if (p == 1.f && !m_bDone) {
    // Set before the call, since a second Initialize would add every screen again.
    m_bDone = true;
    if (CGuiManager* gui = g_pGameKernel->GetGuiManager()) gui->Initialize();
  }
}
