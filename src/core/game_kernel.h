#pragma once
// CGameKernel: owns the data manager and the audio manager for the whole run
// and drives loading and the lives timer once per frame.
//
// The screen manager belongs to the running scene; the application makes it
// (with the table screen's maker) and hands the kernel a plain pointer to it.

namespace eng {
class Scene;
}
class CDataManager;
class CGuiManager;
class CAudioManager;

class CGameKernel {
 public:
  // Registers itself in g_pGameKernel and creates the audio manager.
  CGameKernel();
  ~CGameKernel();
  CGameKernel(const CGameKernel&) = delete;
  CGameKernel& operator=(const CGameKernel&) = delete;

  // Creates the (empty) data manager and starts the sheets' decoding.
  int Initialize();
  void SetGuiManager(CGuiManager* gui) { m_pGuiManager = gui; }
  eng::Scene* GetScene() const;
  // The per-frame step: one loading step until loaded, then always the
  // profile's lives timer. `dt` in seconds.
  void Process(float dt);

  CDataManager* GetDataManager() const { return m_pDataManager; }
  CGuiManager* GetGuiManager() const { return m_pGuiManager; }
  CAudioManager* GetAudioManager() const { return m_pAudioManager; }

 private:
  CDataManager* m_pDataManager = nullptr;
  CGuiManager* m_pGuiManager = nullptr;
  CAudioManager* m_pAudioManager = nullptr;
};

extern CGameKernel* g_pGameKernel;
// min(W / 960, H / 640), set at launch.
extern float gViewRate;
// Always 1; layout code multiplies by it with gViewRate.
extern float gTextureRate;
