#pragma once
// Trial shots played in the solver's own process, with its memory put back
// afterwards, byte for byte.
//
// A forked trial costs far more than its own frames: the kernel copies the
// page tables of the whole game and the child takes a fault on every page
// it touches. Instead, every writable private page of the process (heap,
// malloc's mappings, the libraries' data, thread-local storage) is tracked
// for writes by the kernel (userfaultfd write protection in its
// asynchronous mode and the PAGEMAP_SCAN query of /proc/self/pagemap), a
// copy of it is kept beside it, and after the trial each page the trial
// wrote gets its bytes back from the copy. The table, the physics, malloc's
// own state and the random generators are then exactly what a forked trial
// leaves behind in the parent: untouched.
//
// Not put back: the stack (the trial runs deeper than its caller; callers'
// frames are not written by the game) and shared mappings (a forked trial
// writes those for everyone too). What the game keeps in objects on the
// stack (a TableSession declared in main) the caller saves itself, and no
// object on the stack may own memory a trial took (it is free again after
// the rewind).
//
// The heap is kept from shrinking (malloc's trim threshold) and large
// allocations come from it too, so a trial neither unmaps memory the copy
// covers nor leaves a mapping behind; a heap a trial grew is cut back to
// where malloc believes it ends. When the memory layout changed between
// trials (the heap grew, malloc mapped a new chunk) the tracking starts
// over. Tracked memory a trial unmapped (malloc giving back a large block
// it held from before the tracking) is mapped back with the bytes of the
// copy; where even that fails the process ends with a message.
//
// Where the kernel offers none of this, in a sanitizer build, or with
// LEVELGEN_FORK_TRIALS set in the environment, ForThisProcess returns null
// and trials fork.

namespace levelgen {

class MemoryRewind {
 public:
  // This process's rewind, set up on first use (and again in a forked
  // child, whose memory is its own); null when trials have to fork.
  static MemoryRewind* ForThisProcess();

  // Takes the memory as it is now as what Rewind returns to. False when
  // another thread runs (a texture decode) or the tracking could not be set
  // up again: the caller forks instead.
  bool Mark();
  // Gives every page written since Mark its bytes back, once the threads
  // the trial started have ended; one mark serves any number of trials,
  // each followed by its rewind. Ends the process when that is impossible.
  void Rewind();

  MemoryRewind() = default;
  MemoryRewind(const MemoryRewind&) = delete;
  MemoryRewind& operator=(const MemoryRewind&) = delete;
};

}  // namespace levelgen
