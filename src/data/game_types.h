#pragma once
// Codes shared by the level layouts, the table and the screens. The values
// are those written in the layout files, so they never change.

#include <cstdint>

// Kind of a body on the table; also the ball code of the layouts.
enum _ePhysicsType : int32_t {
  PHYSICS_BALL_1 = 0,
  PHYSICS_BALL_2,
  PHYSICS_BALL_3,
  PHYSICS_BALL_4,
  PHYSICS_BALL_5,
  PHYSICS_BALL_6,
  PHYSICS_BALL_7,
  PHYSICS_BALL_8,
  PHYSICS_WHITE_BALL,  // 8
  PHYSICS_BOMB,        // 9: desk items 9..12
  PHYSICS_STAR,
  PHYSICS_LIFE,
  PHYSICS_MONEY,
  PHYSICS_POCKET_BOTTOM_LEFT,  // 13: pocket index = kind - 13
  PHYSICS_POCKET_BOTTOM_MIDDLE,
  PHYSICS_POCKET_BOTTOM_RIGHT,
  PHYSICS_POCKET_TOP_RIGHT,
  PHYSICS_POCKET_TOP_MIDDLE,
  PHYSICS_POCKET_TOP_LEFT,
};

// Item on a pocket. 1..5 stay where they are, 6..10 move after every shot.
enum _eSlotItem : int32_t {
  SLOT_ITEM_NONE = 0,
  SLOT_ITEM_BLOCK,
  SLOT_ITEM_FOUL,
  SLOT_ITEM_STAR,
  SLOT_ITEM_LIFE,
  SLOT_ITEM_MONEY,
  SLOT_ITEM_RANDOM_BLOCK,
  SLOT_ITEM_RANDOM_FOUL,
  SLOT_ITEM_RANDOM_STAR,
  SLOT_ITEM_RANDOM_LIFE,
  SLOT_ITEM_RANDOM_MONEY,
};

// Mode of a level. Bit 1 clear: cue modes (0, 2); set: time modes (1, 3).
// 2 and 3 are the reward variants.
enum _eGameMode : int32_t {
  GAME_MODE_CUE_LIMIT = 0,
  GAME_MODE_TIME_LIMIT = 1,
  GAME_MODE_REWARD_CUE = 2,
  GAME_MODE_REWARD_TIME = 3,
};
