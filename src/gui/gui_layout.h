#pragma once
// Small helpers the screens around the table share: the layout scale, the
// view, the data manager and the screen manager, the click sound.
//
// Layouts are written for the 960 x 640 design frame; a design length is
// multiplied by s = gViewRate x gTextureRate and placed from the screen
// centre or from an edge, so that edge-bound elements stay at the edges of
// wider or taller screens.

#include <algorithm>

#include "core/game_kernel.h"
#include "data/data_manager.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/math.h"
#include "engine/core/director.h"

class CGuiManager;

inline float GuiScale() { return gViewRate * gTextureRate; }

inline eng::Size GuiViewSize() { return eng::Director::Instance().GetViewSize(); }

// The AddImg scale argument that makes a 960 x 640 design picture cover the
// whole view (AddImg multiplies it by gViewRate).
inline float GuiCoverScale() {
  eng::Size view = GuiViewSize();
  float cover = std::max(view.width / 960.f, view.height / 640.f);
  return cover / (gViewRate * gTextureRate);
}

inline CDataManager* GuiData() { return g_pGameKernel ? g_pGameKernel->GetDataManager() : nullptr; }

inline CGuiManager* GuiManager() { return g_pGameKernel ? g_pGameKernel->GetGuiManager() : nullptr; }

// A one-shot effect: not looped, pitch 1, pan 0, gain 1.
inline void GuiPlayEffect(const char* path) { eng::GetAudioEngine().PlayEffect(path); }
