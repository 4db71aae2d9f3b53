#include "platform/host_callbacks.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/platform_bridge.h"

namespace {

// Guards the queue: host threads push, the engine's thread swaps it out.
std::mutex g_hostCallbackLock;
std::vector<std::function<void()>> g_hostCallbacks;

}  // namespace

void QueueHostCallback(std::function<void()> call) {
  std::lock_guard<std::mutex> lock(g_hostCallbackLock);
  g_hostCallbacks.push_back(std::move(call));
}

void RunHostCallbacks() {
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard<std::mutex> lock(g_hostCallbackLock);
    calls.swap(g_hostCallbacks);
  }
  // Run outside the lock: a call may queue another, which waits for the
  // next frame.
  for (std::function<void()>& call : calls) {
    call();
    if (gMain) gMain->NoteHostEvent();
  }
}

void QueueFacebookFetchSuccess() {
  QueueHostCallback([] {
    if (gMain) gMain->OnFacebookFetchSuccess();
  });
}

void QueueFacebookInviteSuccess(int count) {
  QueueHostCallback([count] {
    if (gMain) gMain->OnFacebookInviteSuccess(count);
  });
}

void QueueFacebookSharedSuccess() {
  QueueHostCallback([] {
    if (gMain) gMain->OnFacebookSharedSuccess();
  });
}

void QueueVideoAdCompleted(int result) {
  if (result != 1) return;
  QueueHostCallback([] {
    if (gMain) gMain->OnVideoADCompleted();
  });
}
