#pragma once
// CGuiWorldLayer: the table screen. One instance lives as long as the
// process; every level is played on it.
//
// Files:
//   world_physics.cpp  the Box2D world, rails, pockets and circle bodies,
//                      contact callbacks and the follow/draw correction
//   world_start.cpp    level start, the target queue, the snapshot before a
//                      shot, its undo and the clearing of the table
//   world_rules.cpp    the frame update: stepping, resting, pocketing, the
//                      bomb clock, the tray and the floating effects
//
// The rules themselves are plain objects the layer owns and calls:
//   shot_rules.h       CShotRules: target queue, fouls and the undo's
//                      timing, combos, cue count and countdown, items, the
//                      bomb clock, the tray's timing, end checks, reward
//   ball_rules.h       rolling resistance and rest, the off-table bound,
//                      the reach of pockets and desk items
// The layer's members of that state (m_nCombo, m_bFoul, ...) are names of
// the fields of m_shot.
//   world_items.cpp    pocket items and desk items
//   world_modes.cpp    end of shot, cue count, countdown, end of level, the
//                      reward, sharing milestones and the win advert
//   world_strike.cpp   the strike of the white ball
//   world_hud.cpp      building the screen, the HUD and its updates, sounds
//   world_aim.cpp      touch aiming, the wheel, the power bar, the cue
//   world_predict.cpp  the predicted path drawn every frame
//   world_pause.cpp    the pause panel
//   world_result.cpp   the result panel and its buttons
//
// Units: screen pixels, origin bottom-left, y up; design lengths are scaled
// by s = gViewRate x gTextureRate. The world is the 960 x 640 design frame at
// every size, in metres of 32 design pixels (table_scale.h); the rules measure
// the table in that frame and only its pictures are placed on screen.
// Everything runs on the engine's thread; Box2D's contact callbacks arrive
// from inside the world step.

#include <cstdint>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_math.h>

#include "data/data_manager.h"
#include "engine/base/math.h"
#include "gui/orra_layer.h"
#include "gui/table_screen.h"
#include "table/shot_rules.h"
#include "table/table_types.h"

class b2World;
class b2Contact;
class CBodySprite;
class CContactListener;
class CRaycastCallback;
class CMenuAnimItem;

namespace eng {
class Action;
class ClippingNode;
class DrawNode;
class LabelBMFont;
class Layer;
class Menu;
class Node;
class ParticleBatchNode;
class ParticleSystem;
class ProgressTimer;
class Ref;
class Renderer;
class Sprite;
struct Touch;
}  // namespace eng

// One pocketed ball on its way into the tray.
struct _stPocketBall {
  _ePhysicsType kind = PHYSICS_BALL_1;
  float start = 0.f;            // play-clock time the flight starts
  bool started = false;
  eng::Sprite* image = nullptr;  // the tray picture once started
};

// A floating effect; both are retained and released when the action is done.
struct _stVal {
  eng::Node* node = nullptr;
  eng::Action* action = nullptr;
};

class CGuiWorldLayer : public OrraLayer {
 public:
  static CGuiWorldLayer* Create();
  // A new table screen as the screen manager takes it (gui/table_screen.h).
  static _stTableScreen MakeScreen();

  // ---- Engine hooks ----
  // Builds the whole screen (world_hud.cpp). Returns true.
  bool Init() override;
  // The frame update (world_rules.cpp); runs every frame, level or not.
  void Update(float dt) override;
  // Rebuilds the aim guide after the layer's own drawing (world_predict.cpp).
  void Draw(eng::Renderer& renderer, const eng::DrawContext& context) override;

  // ---- Own virtual operations (this order is fixed) ----
  virtual void drawDirect();
  virtual void CalculateCue(bool draw, int& kind);
  virtual void BeginContact(b2Contact* contact);
  virtual void EndContact(b2Contact* contact);
  // position in metres of the table frame, diameter in design pixels. The caller appends the
  // result to m_vBodySprites.
  virtual CBodySprite* MakeCircleBody(_ePhysicsType type, b2BodyType bodyType, b2Vec2 position,
                                      float diameter, bool sensor);
  // impulse in kg m/s, point in metres (the white ball's centre).
  virtual void ApplyWhiteBallImpulse(b2Vec2 impulse, b2Vec2 point);
  virtual void ShowCue(bool afterUndo);
  virtual void ShowNextBall();
  virtual void CueFaceTo(eng::Vec2 target);
  virtual void UpdateContact();
  virtual void OnPocketBall(uint32_t pocket, eng::Vec2 position, _ePhysicsType kind);
  virtual void OnCollisonDeskItem(_ePhysicsType kind, eng::Vec2 position);
  virtual void UpdatePocketBall();
  virtual void UpdatePowerBar();
  virtual void UpdateWhiteBall();
  virtual void UpdateGameInfo(float dt);
  virtual void UpdatePoolItem();
  virtual void SetPoolItem(uint32_t pocket, _eSlotItem item);
  virtual void RecordBallInfo();
  virtual void RetryBallInfo();
  virtual void ClearAllBall();
  // font or image may be null; text is shown only with a font.
  virtual void AddValEffect(const char* font, const char* image, eng::Vec2 from, eng::Vec2 to,
                            const char* text, eng::Color3B colour, bool move, bool shrinkOut,
                            bool animate);
  virtual void AddBallPocketEffect(eng::Vec2 position, _ePhysicsType kind);
  virtual void GameOver(bool win);
  virtual void ShowResult(bool show, bool win, uint32_t stars);
  virtual void ShowPause(bool show);
  virtual void OnCueChange(int32_t delta);

  // ---- Physics (world_physics.cpp) ----
  // World, rails, pockets, the ray-cast callback and the guide nodes.
  void initPhysics();
  // A fresh world with the rails and the six pockets, replacing the old one
  // and every body in it. Box2D's contact order depends on the bodies a
  // world has seen, so each level starts on a new world: a level played
  // with the same strikes on the same frames then runs the same every time.
  void BuildWorld();

  // ---- Level start and the set of balls (world_start.cpp) ----
  // Level index, 0-based. The previous level must have been ended (EndGame).
  void StartGame(uint32_t level);
  // A point of a level layout (960 x 640 design frame) on this screen:
  // whole design pixels from the frame's centre, scaled about the screen's.
  static eng::Vec2 LayoutToScreen(eng::Vec2 layout);
  // The same point in the table frame (where its body goes).
  static eng::Vec2 LayoutToTable(eng::Vec2 layout);

  // ---- Modes and end of level (world_modes.cpp) ----
  // Steps of ShowCue: where the cue first points (screen), the cue and the
  // power slider put back, the praise of a clean shot.
  eng::Vec2 FirstBallOnScreen() const;
  void PlaceCueOnWhiteBall();
  void PraiseCleanShot();
  // Clears the table after a level: balls, tray, cue and hints.
  void EndGame();
  void ExitGame();
  // The reward of the level just ended; zero on a loss or without a level row.
  _stLevelReward ComputeLevelReward(bool win, uint32_t stars) const;

  // ---- HUD (world_hud.cpp) ----
  void UpdateModeInfo();
  void UpdateCueInfo();
  void SetAllButtonVisible(bool visible);
  void CreateEditUI();
  void CreateInfoUI();

  // ---- Aiming (world_aim.cpp) ----
  void onTouchesBegan(const std::vector<eng::Touch*>& touches);
  void onTouchesMoved(const std::vector<eng::Touch*>& touches);
  void onTouchesEnded(const std::vector<eng::Touch*>& touches);
  void AdjustLeft();
  void AdjustRight();
  void CallbackCuePoint(eng::Ref* sender);
  // A desktop's mouse wheel and arrow keys: `steps` notches of the fine
  // wheel (positive as dragging it up), each the fine turn of one small
  // drag. Nothing off the table, after the level or while paused.
  void TurnTuneWheel(int steps);
  // The pause panel is up: no touch acts on the table.
  bool IsPaused() const;
  // Drops a pull of the power slider or a turn of the wheel in progress
  // (the pause opening); the slider goes back to rest without a strike.
  void CancelTableTouches();

  // ---- Pause panel (world_pause.cpp) ----
  void CreatePauseUI();
  void CallbackPauseGame(eng::Ref* sender);
  void CallbackContinueGame(eng::Ref* sender);
  void CallbackPauseRestartLevel(eng::Ref* sender);
  void CallbackPauseBackMenu(eng::Ref* sender);
  void CallbackPauseAD(eng::Ref* sender);
  // A desktop's P key: presses the pause button while it shows, or continue
  // while the pause panel is up.
  void PressPauseKey();

  // ---- Result panel (world_result.cpp) ----
  void CreateResultUI();
  // The timed reveal, every frame from UpdateGameInfo.
  void UpdateResultReveal(float dt);
  void CallbackPlayNextLevel(eng::Ref* sender);
  void CallbackRestartLevel(eng::Ref* sender);
  void CallbackMenu(eng::Ref* sender);
  void CallbackFollowUs(eng::Ref* sender);
  void CallbackVideo(eng::Ref* sender);
  void CallbackResultUpgrade(eng::Ref* sender);

  // Levels won since the process started; every fifth win shows an advert.
  static uint32_t s_nWinCount;

  // ---- Steps of the frame update and the pocket test (world_rules.cpp) ----
  // What the bodies of the table were after this frame's world step.
  struct _stTableCount {
    uint32_t remaining = 0;  // balls, and desk items still to take in reward modes
    bool onlyWhite = true;   // no coloured ball is left
    bool allResting = true;  // no ball moves or turns
  };
  void AdvanceClocks(float dt);
  // Rolling resistance and rest for every body; the pictures follow them.
  _stTableCount SettleBodies(float dt);
  // The level is won, or the shot has ended, once every ball rests.
  void CheckRest(const _stTableCount& count);
  // The shot is over: combo, moving pocket items, the cue back, the queue.
  void EndShot();
  void UpdateBombClock(float dt);
  // The ball at `*ball` (an index of m_vBodySprites) takes what it reaches;
  // true when it has left the table (its entry is gone, `*ball` is the
  // next entry's index).
  bool UpdateBallContact(size_t* ball);
  // What a ball at `p` (table frame) reached this frame.
  struct _stBallReach {
    int pocket = -1;            // the last pocket in reach, -1 none
    eng::Vec2 pocketPosition;   // its centre on screen
    bool bomb = false;          // a bomb took the ball
  };
  _stBallReach TakeDeskItemsAndFindPocket(eng::Vec2 p, size_t* ball);
  // The desk item at `item` is taken by the ball at `*ball` (an index of
  // m_vBodySprites; it moves when the item came before it). True for the
  // bomb, which takes the ball with it.
  bool PickUpDeskItem(size_t item, size_t* ball);
  void SetOffBomb(eng::Vec2 onScreen);
  void WinLevel();
  void LoseLevel();

  // ---- Helpers shared by the files ----
  eng::Size GetViewSize() const;
  // The data manager of the kernel; null before the kernel exists.
  static CDataManager* GetDataManager();
  // Closes a running combo of at least `minimum` pockets into the bonus.
  void CloseCombo(uint32_t minimum);
  // Floating effects whose lifetime action is done leave the layer.
  void RemoveFinishedEffects();
  // Where the tray picture of the n-th coloured ball of the level stops.
  eng::Vec2 GetTrayEnd(uint32_t slot) const;
  void UpdateCountdown(float dt, uint32_t remaining, bool onlyWhite);
  void UpdateTimeLoopSound();
  void CollectPocketItem(uint32_t pocket, _eSlotItem item);
  void CreatePoolItemUI();
  // Pays a finished level into the profile, stores the stars, saves.
  void PayLevelReward(bool win, uint32_t stars, const _stLevelReward& reward);
  void ShowShareMilestone();
  void ResetStrikeMark();
  void SetMoneyLabel();
  void SetLifeLabel();
  void SetHelpVisible(int index, bool visible);
  // Puts a hint at the first of its places that leaves the white ball, the
  // balls due now and the other hints shown clear (the least covered else).
  void PlaceHelp(int index);
  bool IsHelpVisible(int index) const;
  bool IsCueVisible() const;
  // A fouled shot waits for its undo (m_fRetryTime set); no strike until then.
  bool IsUndoPending() const { return m_shot.IsUndoPending(); }
  float GetEffectsVolume() const;
  void PlayEffect(const char* path);

  // ---- Physics ----
  b2World* m_pWorld = nullptr;                      // owned
  CContactListener* m_pContactListener = nullptr;   // owned
  CRaycastCallback* m_pRaycast = nullptr;           // owned
  // Pockets 0..5 first, then balls and desk items in order of creation.
  std::vector<CBodySprite*> m_vBodySprites;
  CBodySprite* m_pWhiteBall = nullptr;              // none while off the table

  // ---- Level ----
  // The rules of the shot and the level and their state (shot_rules.h);
  // the members below of that state are its fields under the layer's names.
  CShotRules m_shot;
  uint32_t m_nLevel = 0;
  _eGameMode& m_eGameMode = m_shot.mode;
  const _stLevelCfg* m_pLevelCfg = nullptr;         // not owned
  float m_fCueAttr[5] = {};                         // by eCueAttrType
  bool m_bPlaying = false;
  uint32_t& m_nCueLeft = m_shot.cueLeft;
  float& m_fTimeLeft = m_shot.timeLeft;
  std::vector<_ePhysicsType>& m_vNextBalls = m_shot.queue.next;  // waiting to become the target
  _ePhysicsType& m_eTargetBall = m_shot.queue.target;
  _eSlotItem m_eSlotItems[6] = {};
  std::vector<_stBall> m_vBallInfo;                 // the table before the shot, table frame

  // ---- Counters of play ----
  uint32_t& m_nCombo = m_shot.combo;
  uint32_t& m_nShotPocketCount = m_shot.shotPocketCount;
  uint32_t& m_nShotCount = m_shot.shotCount;
  uint32_t& m_nPocketCount = m_shot.pocketCount;
  uint32_t& m_nComboBonus = m_shot.comboBonus;
  uint32_t& m_nStarCount = m_shot.starCount;
  uint32_t& m_nMoneyItemCount = m_shot.moneyItemCount;
  uint32_t& m_nLifeItemCount = m_shot.lifeItemCount;
  uint32_t& m_nTrayCount = m_shot.trayCount;
  int32_t& m_nCueChange = m_shot.cueChange;
  bool& m_bFoul = m_shot.foul;
  uint32_t m_nTimeLoopSound = 0;                    // id of the last-seconds loop, 0 = none

  // ---- Clocks (seconds; the result clock in milliseconds) ----
  float m_fPlayTime = 0.f;
  float& m_fRetryTime = m_shot.retryTime;           // play clock of the pending undo, 0 = none
  float m_fHelpTime = 0.f;
  float& m_fBombTime = m_shot.bombTime;             // since the bomb went off, 0 = none
  float m_fResultClock = 1000000.f;
  float& m_fLastPocketTime = m_shot.lastPocketTime;

  // ---- Tray and effects ----
  std::vector<_stPocketBall> m_vPocketBalls;
  std::vector<_stVal> m_vEffects;
  eng::ParticleBatchNode* m_pPocketEffectBatch = nullptr;
  eng::ParticleSystem* m_pPocketEffects[6] = {};
  eng::Sprite* m_pBombEffects[4] = {};
  eng::Sprite* m_pSlotItemImages[6][11] = {};       // [pocket][item], entry 0 empty
  _stLevelReward m_stReward;                        // of the level just ended

  // ---- Aiming ----
  bool m_bAimStarted = false;
  eng::Vec2 m_vAimTarget;
  bool m_bTuneDrag = false;
  bool m_bPowerDrag = false;
  eng::Vec2 m_vLastTouch;
  float m_fPower = 0.f;
  float m_fTuneScroll = 0.f;
  eng::Vec2 m_vSpinDir;                             // zero when a cushion is hit first
  float m_fCutAngle = 0.f;                          // degrees
  eng::Sprite* m_pCue = nullptr;
  eng::ProgressTimer* m_pPowerBar = nullptr;
  eng::Sprite* m_pPowerLimit = nullptr;
  eng::ClippingNode* m_pPowerClip = nullptr;
  eng::Sprite* m_pPowerCue = nullptr;
  eng::Sprite* m_pPowerFrame = nullptr;
  eng::Sprite* m_pTuneWheel = nullptr;
  eng::Sprite* m_pTuneFrame = nullptr;
  CMenuAnimItem* m_pStrikeButton = nullptr;
  eng::Sprite* m_pStrikeMark = nullptr;
  eng::Sprite* m_pStrikeBall = nullptr;
  eng::Sprite* m_pStrikeCursor = nullptr;
  eng::DrawNode* m_pGuideOutline = nullptr;
  eng::DrawNode* m_pGuide = nullptr;

  // ---- HUD ----
  eng::Layer* m_pHudLayer = nullptr;
  eng::LabelBMFont* m_pLevelLabel = nullptr;
  eng::LabelBMFont* m_pMissionLabel = nullptr;
  eng::Sprite* m_pCueFrame = nullptr;
  eng::LabelBMFont* m_pCueTens = nullptr;
  eng::LabelBMFont* m_pCueUnits = nullptr;
  eng::Sprite* m_pTimeFrame = nullptr;
  eng::LabelBMFont* m_pTimeDigits[4] = {};
  eng::Sprite* m_pTargetBallImage = nullptr;
  eng::Sprite* m_pNextBallImage = nullptr;
  eng::Sprite* m_pMoneyIcon = nullptr;
  eng::LabelBMFont* m_pMoneyLabel = nullptr;
  eng::Sprite* m_pLifeIcon = nullptr;
  eng::LabelBMFont* m_pLifeLabel = nullptr;
  eng::Menu* m_pTopMenu = nullptr;
  CMenuAnimItem* m_pPauseButton = nullptr;
  eng::Sprite* m_pDimmer = nullptr;
  eng::Sprite* m_pHelp[7] = {};                     // "help001.png" .. "help007.png"

  // ---- Pause panel ----
  eng::Layer* m_pPauseLayer = nullptr;
  eng::Menu* m_pPauseMenu = nullptr;
  CMenuAnimItem* m_pPauseReplay = nullptr;

  // ---- Result panel ----
  eng::Layer* m_pResultLayer = nullptr;
  eng::Menu* m_pResultMenu = nullptr;
  CMenuAnimItem* m_pNextButton = nullptr;
  CMenuAnimItem* m_pReplayButton = nullptr;
  CMenuAnimItem* m_pMenuButton = nullptr;
  CMenuAnimItem* m_pFollowButton = nullptr;
  CMenuAnimItem* m_pVideoButton = nullptr;
  CMenuAnimItem* m_pShareImage = nullptr;
  CMenuAnimItem* m_pUpgradeButton = nullptr;
  eng::Node* m_pRowsPanel = nullptr;
  eng::LabelBMFont* m_pRowCaptions[5] = {};
  eng::LabelBMFont* m_pRowValues[5] = {};
  eng::Node* m_pGetPanel = nullptr;
  eng::LabelBMFont* m_pGetLifeLabel = nullptr;
  eng::LabelBMFont* m_pGetMoneyLabel = nullptr;
  eng::Sprite* m_pResultStarFrames[3] = {};
  eng::Sprite* m_pResultStars[3] = {};

 public:
  // Construct through Create(), which runs Init().
  CGuiWorldLayer() = default;

 protected:
  // Deletes the world (and with it every body), the listener, the ray-cast
  // callback and the sprite objects still listed.
  ~CGuiWorldLayer() override;
};

// The running game's table screen; null before the screens are built.
CGuiWorldLayer* GameWorld();
