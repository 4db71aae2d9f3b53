#pragma once
// The layout scale of the table: every design length is multiplied by
// s = gViewRate x gTextureRate; the world uses 32 pixels per metre.

#include "core/game_kernel.h"

inline float TableScale() { return gViewRate * gTextureRate; }

constexpr float kPixelsPerMetre = 32.f;
