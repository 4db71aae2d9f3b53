#pragma once
// CGuiLoadingLayer: the first screen. It shows the logo over the loading
// bar picture until the data manager reports 100 %, then has the screen
// manager build every other screen, once.

#include "gui/orra_layer.h"

class CGuiLoadingLayer : public OrraLayer {
 public:
  static CGuiLoadingLayer* Create();
  bool Init() override;
  void Initialize();
  void Update(float dt) override;

  float GetElapsed() const { return m_fElapsed; }
  bool IsDone() const { return m_bDone; }

  CGuiLoadingLayer() = default;

 protected:
  ~CGuiLoadingLayer() override = default;

 private:
  float m_fElapsed = 0.f;
  bool m_bDone = false;
};
