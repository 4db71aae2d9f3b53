#pragma once
// The application the launcher runs. One function, so that swapping the
// game in changes one file.

#include <memory>

#include "engine/platform/application.h"

namespace launcher {

std::unique_ptr<eng::Application> CreateApplication();

}  // namespace launcher
