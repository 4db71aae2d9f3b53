#pragma once
// Groups of body kinds, pocket items and modes that the table's rules test.
// The codes themselves are those of the level layouts.

#include <cstdint>

#include "data/game_types.h"

// A sprite object whose kind has not been set yet; the target ball before
// the first queue step.
constexpr _ePhysicsType kNoPhysicsType = static_cast<_ePhysicsType>(-1);

// "Ball" means a coloured ball or the white one; desk items lie on the cloth
// as sensors; a pocket's index is its kind minus 13.
constexpr bool IsBallKind(int kind) { return kind >= PHYSICS_BALL_1 && kind <= PHYSICS_WHITE_BALL; }
constexpr bool IsColouredBallKind(int kind) { return kind >= PHYSICS_BALL_1 && kind <= PHYSICS_BALL_8; }
constexpr bool IsDeskItemKind(int kind) { return kind >= PHYSICS_BOMB && kind <= PHYSICS_MONEY; }
constexpr bool IsPocketKind(int kind) { return static_cast<uint32_t>(kind - PHYSICS_POCKET_BOTTOM_LEFT) < 6u; }

constexpr int kSlotItemCount = 11;  // SLOT_ITEM_NONE .. SLOT_ITEM_RANDOM_MONEY
constexpr bool IsFixedSlotItem(int item) { return item >= SLOT_ITEM_BLOCK && item <= SLOT_ITEM_MONEY; }
constexpr bool IsMovingSlotItem(int item) { return item >= SLOT_ITEM_RANDOM_BLOCK && item <= SLOT_ITEM_RANDOM_MONEY; }
constexpr bool IsBlockSlotItem(int item) { return item == SLOT_ITEM_BLOCK || item == SLOT_ITEM_RANDOM_BLOCK; }
constexpr bool IsFoulSlotItem(int item) { return item == SLOT_ITEM_FOUL || item == SLOT_ITEM_RANDOM_FOUL; }
// Number of the "Game_Img_Slot_%03d.png" picture of an item (0: none).
constexpr int SlotItemPicture(int item) { return item <= SLOT_ITEM_MONEY ? item : item - 5; }

// Cue modes count shots (0 and 2), time modes count seconds (1 and 3), the
// reward modes lose on any foul and need the desk items collected (2 and 3).
constexpr bool IsCueMode(int mode) { return (mode & ~2) == GAME_MODE_CUE_LIMIT; }
constexpr bool IsTimeMode(int mode) { return (mode & ~2) == GAME_MODE_TIME_LIMIT; }
constexpr bool IsRewardMode(int mode) { return mode == GAME_MODE_REWARD_CUE || mode == GAME_MODE_REWARD_TIME; }
