#include "core/game_kernel.h"

#include "core/audio_manager.h"
#include "data/data_manager.h"
#include "engine/core/director.h"
#include "engine/render/sprite_frame_cache.h"
#include "platform/host_callbacks.h"

CGameKernel* g_pGameKernel = nullptr;
float gViewRate = 1.f;
float gTextureRate = 1.f;

CGameKernel::CGameKernel() {
  g_pGameKernel = this;
  m_pAudioManager = new CAudioManager();
}

CGameKernel::~CGameKernel() {
  delete m_pDataManager;
  m_pDataManager = nullptr;
  delete m_pAudioManager;
  m_pAudioManager = nullptr;
  if (g_pGameKernel == this) g_pGameKernel = nullptr;
}

int CGameKernel::Initialize() {
  m_pDataManager = new CDataManager();
  CAudioManager* audio = m_pAudioManager;
  m_pDataManager->SetLoadingHooks({
      [](const std::string& plist) { eng::SpriteFrameCache::Instance().AddSpriteFramesWithFile(plist); },
      [audio]() { audio->Initialize(); },
  });
  // The sheets still load one per loading step, but their pictures start
  // decoding now, on worker threads, while the loading screen comes up.
  for (const std::string& sheet : CDataManager::GetSpriteSheetNames()) {
    eng::SpriteFrameCache::Instance().PrefetchSpriteFramesWithFile("Rez/ui/" + sheet);
  }
  return 1;
}

eng::Scene* CGameKernel::GetScene() const { return eng::Director::Instance().GetRunningScene(); }

void CGameKernel::Process(float dt) {
  if (!m_pDataManager) return;
  // Host callbacks that arrived on the host's threads run here, on ours,
  // but only once the profile has been read: a reward paid into the blank
  // new-player record would be saved over the player's file. Until then
  // they wait in the queue.
  if (m_pDataManager->IsInitialized()) RunHostCallbacks();
  if (!m_pDataManager->IsLoaded()) {
    const bool first = !m_pDataManager->IsInitialized();
    m_pDataManager->Process();
    // What waited for the profile runs in the frame that read it.
    if (first && m_pDataManager->IsInitialized()) RunHostCallbacks();
  }
  m_pDataManager->Update(dt);
}
