/*
 * Prepares the game process for cheap forking and tracks the children it forks.
 * FoldMemoryForForking reads the process's own memory map, picks the heap and the unnamed writable
 * mappings, and asks the kernel to back them with huge pages. The other functions share one list
 * of child pids, oldest first; in the parent a pid leaves it once waitpid has answered for it.
 */
#include "fork_footprint.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif

namespace levelgen {

namespace {

constexpr unsigned long kHugePage = 2ul << 20;

std::vector<int>& TrialChildren() {
  static std::vector<int> children;
  return children;
}

}  // namespace

unsigned long FoldMemoryForForking() {
  FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return 0;
  struct Range {
    unsigned long from, to;
  };
  std::vector<Range> ranges;
  char line[512];
  while (std::fgets(line, sizeof line, maps)) {
    unsigned long from = 0, to = 0, offset = 0, inode = 0;
    char perms[8] = "", device[16] = "", path[256] = "";
    const int fields = std::sscanf(line, "%lx-%lx %7s %lx %15s %lu %255s", &from, &to, perms, &offset, device, &inode, path);
    // An unnamed mapping has no seventh field, so six fields are enough and path stays empty.
    if (fields < 6 || std::strcmp(perms, "rw-p") != 0 || inode != 0) continue;
    // The heap and the unnamed mappings of malloc; never the stacks.
    if (path[0] != '\0' && std::strcmp(path, "[heap]") != 0) continue;
    // Only whole 2 MiB blocks can be folded, so the range shrinks inward: 0x201000-0x7ff000
    // becomes 0x400000-0x600000.
    const unsigned long first = (from + kHugePage - 1) & ~(kHugePage - 1);
    const unsigned long last = to & ~(kHugePage - 1);
    if (last > first) ranges.push_back({first, last});
  }
  std::fclose(maps);
  unsigned long folded = 0;
  for (const Range& r : ranges) {
    void* at = reinterpret_cast<void*>(r.from);
    // Later growth of the same mappings comes in huge pages too.
    madvise(at, r.to - r.from, MADV_HUGEPAGE);
    if (madvise(at, r.to - r.from, MADV_COLLAPSE) == 0) folded += r.to - r.from;
  }
  return folded;
}

void AddTrialChild(int pid) {
  TrialChildren().push_back(pid);
  // A bounded number of exited trials wait to be reaped.
  if (TrialChildren().size() > 64) ReapTrialChildren(false);
  while (TrialChildren().size() > 64) {
    int status = 0;
    // Still over the bound, so this blocks on the oldest child until it exits.
    waitpid(TrialChildren().front(), &status, 0);
    TrialChildren().erase(TrialChildren().begin());
  }
}

void ReapTrialChildren(bool all) {
  std::vector<int>& children = TrialChildren();
  for (size_t i = 0; i < children.size();) {
    int status = 0;
    const pid_t done = waitpid(children[i], &status, all ? 0 : WNOHANG);
    if (done == children[i] || done < 0) {
      // The next pid slides into slot i, so i advances only past children still running.
      children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void ForgetTrialChildren() { TrialChildren().clear(); }

}  // namespace levelgen
