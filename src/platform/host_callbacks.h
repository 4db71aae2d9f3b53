#pragma once
// Hand-over of the host's native callbacks to the engine's thread.
//
// The host may call the exported native functions on any thread of its own.
// They only queue the call here, under one mutex; the kernel's frame step
// runs the queue on the engine's thread, so the bridge and the profile are
// only ever touched there.

#include <functional>

// Queues `call`; safe on any thread.
void QueueHostCallback(std::function<void()> call);
// Runs every call queued before this one started, in order. Engine thread.
void RunHostCallbacks();

// What the four native callbacks queue; each reaches gMain when it runs.
void QueueFacebookFetchSuccess();
void QueueFacebookInviteSuccess(int count);
void QueueFacebookSharedSuccess();
// Only result 1 means the video was watched to the end; anything else pays nothing.
void QueueVideoAdCompleted(int result);
