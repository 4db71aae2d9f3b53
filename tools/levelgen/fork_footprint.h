#pragma once
// The solver forks the game for every trial shot, so what a fork costs is
// what a trial costs beyond its own frames. Most of it is the copy of the
// page tables of the game's heap (sprite sheets, fonts, the screens), which
// the trials never read. Mapping that heap with 2 MiB pages makes the copy
// 512 times smaller; a trial that writes to one of them splits only that
// one back into small pages.

namespace levelgen {

// Folds the process's private anonymous memory (heap and malloc arenas)
// into huge pages where the kernel allows it. Changes no byte of memory, so
// the game plays on exactly as before. Returns the bytes now so mapped.
unsigned long FoldMemoryForForking();

// Reaps trial children that have exited, without waiting; with `all`,
// waits for every one. Trials hand back their report before they exit, so
// the search goes on while their memory is torn down.
void ReapTrialChildren(bool all);
// Counts a trial child to be reaped later.
void AddTrialChild(int pid);
// In a freshly forked child: the parent's trial children are not its own.
void ForgetTrialChildren();

}  // namespace levelgen
