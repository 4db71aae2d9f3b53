/*
 * Runs the real game headless: it links the package into a temporary folder, launches the
 * application on it, and plays levels by stepping frames and sending touches. A caller checks
 * Ready, installs a layout where one is needed, calls Begin, then alternates Strike and RunShot
 * while Playing holds. A win is noticed as a change of the game's static win counter against the
 * value Begin stored, whether frames were stepped whole or table-only.
 */
#include "table_session.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <box2d/box2d.h>

#include "app/game_application.h"
#include "core/game_kernel.h"
#include "formats/package_scramble.h"
#include "data/data_manager.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/silent_audio_engine.h"
#include "engine/base/log.h"
#include "engine/draw/progress_timer.h"
#include "engine/draw/sprite.h"
#include "engine/files/file_utils.h"
#include "engine/runner/headless_runner.h"
#include "fork_footprint.h"
#include "gui/gui_manager.h"
#include "platform/scripted_host.h"
#include "table/body_sprite.h"
#include "table/table_scale.h"
#include "table/world_layer.h"

namespace levelgen {

namespace fs = std::filesystem;

namespace {

// mkdtemp replaces the X's in place, so the pattern has to be a writable string. An empty result
// means the folder could not be made.
std::string MakeTempDir(const char* stem) {
  std::string pattern = std::string("/tmp/") + stem + "-XXXXXX";
  const char* dir = mkdtemp(pattern.data());
  return dir ? std::string(dir) : std::string();
}

}  // namespace

// Each early return leaves m_ready false, which is how a failed start is reported. The paths and
// the audio engine are set before the application is created, so the launch already runs on the
// overlay and in silence.
TableSession::TableSession(const std::string& packageDir) {
  m_overlay = MakeTempDir("pocket-levels-package");
  m_writable = MakeTempDir("pocket-levels-data");
  if (m_overlay.empty() || m_writable.empty()) return;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(packageDir, error)) {
    // Folders are made for real and only files are linked, so a single file can later be swapped
    // without touching the package itself.
    if (!entry.is_regular_file()) continue;
    const fs::path target = fs::path(m_overlay) / fs::relative(entry.path(), packageDir);
    fs::create_directories(target.parent_path(), error);
    fs::create_symlink(fs::absolute(entry.path()), target, error);
  }
  if (!fs::exists(fs::path(m_overlay) / "Rez/cfg/config.csv")) return;

  eng::FileUtils& files = eng::FileUtils::Instance();
  files.SetWritablePath(m_writable);
  files.SetPackageRoot(m_overlay);
  eng::SetAudioEngine(std::make_unique<eng::SilentAudioEngine>());
  m_runner = std::make_unique<eng::HeadlessRunner>(eng::Size{960.f, 640.f});
  m_host = std::make_unique<CScriptedHost>();
  // Fixed clocks give every session the same starting time, whatever the machine's clock says.
  m_host->SetMachineTimeMs(1000000);
  m_host->SetNetworkTimeMs(1700000000000ull);
  m_host->SetWallClock(1700000000);
  m_app = std::make_unique<GameApplication>();
  m_app->SetHostLink(m_host.get());
  m_runner->Launch(*m_app);
  // The screens may take several frames to build, so up to 120 are stepped, stopping as soon as
  // the GUI reports it is built.
  for (int i = 0; i < 120; ++i) {
    if (g_pGameKernel && g_pGameKernel->GetGuiManager() && g_pGameKernel->GetGuiManager()->IsBuilt()) break;
    m_runner->StepFrames(1);
  }
  if (!g_pGameKernel || !g_pGameKernel->GetGuiManager() || !g_pGameKernel->GetGuiManager()->IsBuilt()) return;
  m_world = GameWorld();
  m_ready = m_world != nullptr;
  ClearHostCalls();
  // Loading is over: what the game holds now is what every trial forks.
  FoldMemoryForForking();
}

// The application goes before the runner that launched it. The host it points to is a member
// destroyed after this body, so it outlives the application. The folders go last, once nothing
// runs on them.
TableSession::~TableSession() {
  m_app.reset();
  m_runner.reset();
  eng::SetAudioEngine(nullptr);
  std::error_code ignored;
  if (!m_overlay.empty()) fs::remove_all(m_overlay, ignored);
  if (!m_writable.empty()) fs::remove_all(m_writable, ignored);
}

void TableSession::InstallLayout(int level, const std::string& xml) {
  // File names count from 1 while level indices count from 0: level 0 is data1.xml.
  const fs::path target = fs::path(m_overlay) / "Rez/data" / ("data" + std::to_string(level + 1) + ".xml");
  std::error_code ignored;
  fs::create_directories(target.parent_path(), ignored);
  fs::remove(target, ignored);  // never write through a link into the real package
  std::string bytes = xml;
  ScramblePackageBytes(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), GetPackageScrambleKey());
  std::ofstream out(target, std::ios::binary);
  out << bytes;
}

void TableSession::UseOwnWritableDir() {
  // The parent removes its own folder; this one belongs to the child.
  m_writable = MakeTempDir("pocket-levels-data");
  eng::FileUtils::Instance().SetWritablePath(m_writable);
}

bool TableSession::Begin(int level, long itemSeed) {
  if (!m_ready) return false;
  if (m_world->m_bPlaying) m_world->GameOver(false);
  m_world->ShowResult(false, false, 0);
  m_world->EndGame();
  CDataManager* data = g_pGameKernel->GetDataManager();
  data->LoadLevelData(static_cast<uint32_t>(level), true);
  // Seeded after loading and just before the start, so random draws made while loading cannot
  // shift the sequence the level sees.
  srand48(itemSeed);
  m_winsAtBegin = CGuiWorldLayer::s_nWinCount;
  m_won = false;
  g_pGameKernel->GetGuiManager()->StartGame(static_cast<uint32_t>(level));
  m_frame = 0;
  ClearHostCalls();
  return m_world->m_bPlaying;
}

// The win is looked up once, after the last frame, so an observer still sees the old Won() during
// the call. Once set, m_won stays until Begin or RestoreCounters.
void TableSession::Step(uint32_t frames) {
  for (uint32_t i = 0; i < frames; ++i) {
    m_runner->StepFrames(1);
    ++m_frame;
    if (m_stepObserver) m_stepObserver();
  }
  if (CGuiWorldLayer::s_nWinCount != m_winsAtBegin) m_won = true;
}

// Keeps the frame count and the win check in line with Step, but does not call the step observer.
void TableSession::StepTableOnly() {
  m_world->Update(eng::HeadlessRunner::kFrameDelta);
  ++m_frame;
  if (CGuiWorldLayer::s_nWinCount != m_winsAtBegin) m_won = true;
}

bool TableSession::Playing() const { return m_world && m_world->m_bPlaying; }

bool TableSession::CanStrike() const {
  return Playing() && m_world->IsCueVisible() && m_world->m_pWhiteBall && m_world->m_fRetryTime == 0.f;
}

// With base power 60, a cue bonus of 20 and a maximum of 100 the reach is 0.8; a bonus of 50 is
// capped at 1. Without a positive maximum it is 0.
float TableSession::PowerReach() const {
  const _stGameConfig& config = g_pGameKernel->GetDataManager()->GetConfig();
  if (!(config.maxPower > 0.f)) return 0.f;
  float power = config.basePower + m_world->m_fCueAttr[CAT_POWER];
  if (power > config.maxPower) power = config.maxPower;
  return power / config.maxPower;
}

bool TableSession::Strike(const Shot& shot) {
  if (!CanStrike()) return false;
  CGuiWorldLayer& w = *m_world;
  const float s = TableScale();
  // The aim, as the turn handlers leave it: a target 960 pixels out.
  const double rad = static_cast<double>(shot.angle) * 3.14159265358979323846 / 180.0;
  const eng::Vec2 c = w.m_pCue->GetPosition();
  const eng::Vec2 u(static_cast<float>(std::cos(rad)), static_cast<float>(std::sin(rad)));
  w.m_vAimTarget = c + u * 960.f;
  w.CueFaceTo(w.m_vAimTarget);
  w.m_bAimStarted = true;
  // The strike mark as the selector leaves it: only its height counts.
  if (w.m_pStrikeMark) w.m_pStrikeMark->SetPosition(36.f, 45.f + 10.f * static_cast<float>(shot.spin));
  // The frame's guide, which the follow and draw correction reads.
  w.drawDirect();
  // The pull: up against the stop first, so the travel does not depend on
  // where the slider's return left it, then down by the power.
  const eng::Vec2 bar = w.m_pPowerBar->GetPosition();
  // With a table scale of 1, reach 0.8 and power 0.5 the pull is 120 pixels, so the touch ends 880
  // above the bar's first position.
  const float pull = 300.f * s * PowerReach() * shot.power;
  m_runner->TouchDown(7, bar);
  m_runner->TouchMove(7, bar + eng::Vec2(0.f, 1000.f));
  m_runner->TouchMove(7, bar + eng::Vec2(0.f, 1000.f - pull));
  m_runner->TouchUp(7, bar + eng::Vec2(0.f, 1000.f - pull));
  // A hidden cue is the sign that the release made a strike.
  return !w.IsCueVisible();
}

// Call it right after Strike, while the cue is hidden. At least one frame is always stepped, and
// the cap is tested last, so a shot that settles exactly on the final frame does not count as
// timed out.
ShotResult TableSession::RunShot(uint32_t maxFrames, bool stopAtFoul, bool tableOnly) {
  ShotResult result;
  const uint32_t desksBefore = [&] {
    uint32_t n = 0;
    for (const CBodySprite* b : m_world->m_vBodySprites) n += (b->m_eType >= 9 && b->m_eType <= 12) ? 1 : 0;
    return n;
  }();
  const uint32_t start = m_frame;
  for (;;) {
    if (tableOnly) {
      StepTableOnly();
    } else {
      Step(1);
    }
    if (!Playing()) break;
    if (stopAtFoul && m_world->m_bFoul) break;
    if (CanStrike()) break;
    if (m_frame - start >= maxFrames) {
      result.timedOut = true;
      break;
    }
  }
  ClearHostCalls();
  result.frames = m_frame - start;
  result.won = m_won;
  result.lost = !Playing() && !m_won;
  result.foul = m_world->m_bFoul;
  result.pockets = m_world->m_nShotPocketCount;
  uint32_t desksAfter = 0;
  for (const CBodySprite* b : m_world->m_vBodySprites) desksAfter += (b->m_eType >= 9 && b->m_eType <= 12) ? 1 : 0;
  // The counts are unsigned, so a rise gives 0 instead of wrapping round.
  result.desksTaken = desksBefore > desksAfter ? desksBefore - desksAfter : 0;
  return result;
}

// Needs a ready session. Pockets are left out of the balls, and Box2D's metres become pixels.
// Without a white ball hasWhite stays false and its position means nothing.
TableState TableSession::State() const {
  TableState state;
  for (const CBodySprite* b : m_world->m_vBodySprites) {
    if (b->isSlot()) continue;
    const b2Vec2 p = b->m_pBody->GetPosition();
    state.balls.push_back({static_cast<int>(b->m_eType), p.x * kPixelsPerMetre, p.y * kPixelsPerMetre});
  }
  state.target = static_cast<int>(m_world->m_eTargetBall);
  state.rewardMode = IsRewardMode(static_cast<int>(m_world->m_eGameMode));
  for (_ePhysicsType kind : m_world->m_vNextBalls) state.queue.push_back(static_cast<int>(kind));
  for (int k = 0; k < 6; ++k) state.slots[static_cast<size_t>(k)] = static_cast<int>(m_world->m_eSlotItems[k]);
  if (m_world->m_pWhiteBall) {
    const b2Vec2 p = m_world->m_pWhiteBall->m_pBody->GetPosition();
    state.whiteX = p.x * kPixelsPerMetre;
    state.whiteY = p.y * kPixelsPerMetre;
    state.hasWhite = true;
  }
  return state;
}

int TableSession::Mode() const { return static_cast<int>(m_world->m_eGameMode); }
uint32_t TableSession::CueLeft() const { return m_world->m_nCueLeft; }
float TableSession::TimeLeft() const { return m_world->m_fTimeLeft; }
uint32_t TableSession::StarCount() const { return m_world->m_nStarCount; }
bool TableSession::BombHit() const { return m_world->m_fBombTime != 0.f; }

void TableSession::ClearHostCalls() {
  // The host is null when the constructor stopped before creating it.
  if (m_host) m_host->ClearCalls();
}

}  // namespace levelgen
