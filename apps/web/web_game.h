#pragma once
// The game as the browser runs it: GameApplication on the web host, with
// the mixer's audio (the browser lets it sound after the first tap).

#include <memory>

#include "engine/platform/application.h"

class CWebHost;

// The application; `host` must outlive it.
std::unique_ptr<eng::Application> CreateWebGame(CWebHost& host);
