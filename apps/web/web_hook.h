#pragma once
// The page's hook (window.pocket, pre.js): read-only views of the running
// game for the browser test and the benchmark (the scene dump, frame
// figures), and the few entry points they drive: the bridge's link
// operation and requests through the engine's HTTP client, as the game's
// own features make them. Nothing here changes the game's state.

class CWebHost;
class CWebLoop;

namespace web {

// What the hook reports on; both live as long as the page.
void SetHookTarget(const CWebLoop* loop, const CWebHost* host);

}  // namespace web
