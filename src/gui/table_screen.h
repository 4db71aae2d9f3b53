#pragma once
// The table screen as the screens outside the table see it: a node the
// screen manager shows and hides like the others, and the one call it makes
// into it, starting a level. The table library makes it
// (CGuiWorldLayer::MakeScreen); the application hands that maker to the
// screen manager, so that no screen includes the table.

#include <cstdint>
#include <functional>

namespace eng {
class Node;
}

struct _stTableScreen {
  // The table's layer; the screen manager adds it as a child, which owns it.
  eng::Node* node = nullptr;
  // Starts level index `level` on the table.
  std::function<void(uint32_t level)> startGame;
};

// Called once, when the screens are built at the end of loading.
using TableScreenMaker = std::function<_stTableScreen()>;
