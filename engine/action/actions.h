#pragma once
// Every action in one include.

#include "engine/action/action.h"
#include "engine/action/action_manager.h"
#include "engine/action/composite_actions.h"
#include "engine/action/fade_actions.h"
#include "engine/action/transform_actions.h"
