#include "memory_rewind.h"

#include <fcntl.h>
#include <linux/userfaultfd.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace levelgen {

namespace {

// The pagemap query and the userfaultfd features it works with, as the
// kernel (6.7 and later) defines them; older system headers lack them.
struct PageRegion {
  uint64_t start, end, categories;
};
struct PageScan {
  uint64_t size, flags, start, end, walkEnd, vec, vecLength, maxPages;
  uint64_t categoryInverted, categoryMask, categoryAnyOf, returnMask;
};
constexpr unsigned long kPagemapScan = _IOWR('f', 16, PageScan);
constexpr uint64_t kPageWpAllowed = 1u << 0;
constexpr uint64_t kPageWritten = 1u << 1;
constexpr uint64_t kPagePresent = 1u << 3;
constexpr uint64_t kScanWriteProtect = 1u << 0;
constexpr int kPopulateWrite = 23;  // MADV_POPULATE_WRITE
constexpr uint64_t kFeatureWpAsync = 1ull << 15;

constexpr uintptr_t kPage = 4096;
// More tracked memory than this (a sanitizer's shadow, say) is not copied.
constexpr size_t kMaxTracked = size_t{4} << 30;
constexpr size_t kMaxRanges = 2048;
constexpr size_t kMaxRegions = 8192;

// One tracked mapping and where its copy lies in the snapshot.
struct Range {
  uintptr_t from = 0, to = 0;
  size_t offset = 0;
};
struct Span {
  uintptr_t from = 0, to = 0;
};

// Everything the rewind works with lives in its own mapping, outside the
// tracked memory, so putting the memory back never rewrites it.
struct State {
  int uffd = -1;
  int pagemap = -1;
  int statm = -1;
  int stat = -1;
  long vmPages = 0;  // the size of the address space when the layout was last checked
  uintptr_t spanFrom = 0, spanTo = 0;  // from the lowest to the highest tracked byte
  size_t rangeCount = 0;
  Range ranges[kMaxRanges];
  // The tracked mappings as the kernel merges them, and every other mapping
  // in the span but the stack: when either changes, the layout changed.
  size_t trackedCount = 0;
  Span tracked[kMaxRanges];
  size_t otherCount = 0;
  Span other[kMaxRanges];
  uintptr_t stackFrom = 0, stackTo = 0;
  uintptr_t brk = 0;  // the kernel's end of the heap when tracking began (and at every mark)
  Span scratch[kMaxRanges];
  size_t scratchCount = 0;
  Span scratchOther[kMaxRanges];
  char* snapshot = nullptr;
  size_t snapshotSize = 0;
  PageRegion regions[kMaxRegions];
};

// The state's mapping, whole pages.
constexpr size_t kStateBytes = (sizeof(State) + kPage - 1) & ~(kPage - 1);

// The sanitizer keeps its own books beside every allocation (and a shadow
// of all memory): its trials fork.
#if defined(__SANITIZE_ADDRESS__)
#define LEVELGEN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEVELGEN_SANITIZED 1
#endif
#endif
#ifdef LEVELGEN_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The level tools' threads (the texture decodes, one a picture) get 1 MiB
// stacks rather than the system's 8 MiB. A thread's stack stays mapped after
// it ends, kept for the next thread, and every tracked byte costs the two
// page-table walks of every trial: a dozen 8 MiB stacks were more than half
// the tracked memory. A picture's decode needs a few kilobytes of stack.
// (Set before main, ahead of the first picture; the game keeps its own.)
[[maybe_unused]] const bool g_smallThreadStacks = [] {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  const bool set = pthread_attr_setstacksize(&attr, size_t{1} << 20) == 0 && pthread_setattr_default_np(&attr) == 0;
  pthread_attr_destroy(&attr);
  return set;
}();

MemoryRewind g_rewind;
State* g_state = nullptr;
pid_t g_statePid = 0;
int g_uffd = -1, g_pagemap = -1, g_statm = -1, g_stat = -1;  // this process's, or the parent's after a fork
bool g_unavailable = false;

[[noreturn]] void Fatal(const char* what) {
  static const char prefix[] = "levelgen: memory rewind: ";
  ssize_t ignored = write(2, prefix, sizeof prefix - 1);
  ignored = write(2, what, std::strlen(what));
  ignored = write(2, "\n", 1);
  (void)ignored;
  std::abort();
}

void CloseFds() {
  if (g_uffd >= 0) close(g_uffd);
  if (g_pagemap >= 0) close(g_pagemap);
  if (g_statm >= 0) close(g_statm);
  if (g_stat >= 0) close(g_stat);
  g_uffd = g_pagemap = g_statm = g_stat = -1;
}

void Release(State* state) {
  if (!state) return;
  if (state->snapshot) munmap(state->snapshot, state->snapshotSize);
  munmap(state, kStateBytes);
}

// Runs one pagemap query over the whole span; calls `each(from, to,
// categories)` for every region found. False when the kernel refused.
template <typename Each>
bool Scan(State& s, uint64_t flags, uint64_t mask, uint64_t inverted, uint64_t returned, Each each) {
  uintptr_t from = s.spanFrom;
  while (from < s.spanTo) {
    PageScan arg{};
    arg.size = sizeof arg;
    arg.flags = flags;
    arg.start = from;
    arg.end = s.spanTo;
    arg.vec = reinterpret_cast<uint64_t>(s.regions);
    arg.vecLength = kMaxRegions;
    arg.categoryMask = mask;
    arg.categoryInverted = inverted;
    arg.returnMask = returned;
    const long found = ioctl(s.pagemap, kPagemapScan, &arg);
    if (found < 0) return false;
    for (long i = 0; i < found; ++i) each(s.regions[i].start, s.regions[i].end, s.regions[i].categories);
    if (arg.walkEnd <= from) return false;
    from = arg.walkEnd;
  }
  return true;
}

// Calls `each(memory, copy, bytes)` for the tracked bytes of [from, to).
template <typename Each>
void Pieces(State& s, uintptr_t from, uintptr_t to, Each each) {
  Range* end = s.ranges + s.rangeCount;
  Range* r = std::upper_bound(s.ranges, end, from, [](uintptr_t a, const Range& b) { return a < b.from; });
  if (r != s.ranges) --r;
  for (; r != end && r->from < to; ++r) {
    const uintptr_t a = std::max(from, r->from), b = std::min(to, r->to);
    if (a < b) each(reinterpret_cast<char*>(a), s.snapshot + r->offset + (a - r->from), b - a);
  }
}

// Adds [from, to) to a list of spans, joined to the last one where they
// meet. False when the list is full.
bool AddSpan(Span* list, size_t& count, uintptr_t from, uintptr_t to) {
  if (count > 0 && list[count - 1].to == from) {
    list[count - 1].to = to;
  } else if (count < kMaxRanges) {
    list[count++] = {from, to};
  } else {
    return false;
  }
  return true;
}

bool SameSpans(const Span* a, size_t n, const Span* b, size_t m) {
  if (n != m) return false;
  for (size_t i = 0; i < n; ++i) {
    if (a[i].from != b[i].from || a[i].to != b[i].to) return false;
  }
  return true;
}

// The tracked mappings and the others, as the kernel sees them now.
bool Layout(State& s, Span* tracked, size_t& trackedCount, Span* other, size_t& otherCount) {
  trackedCount = otherCount = 0;
  bool fits = true;
  if (!Scan(s, 0, kPageWpAllowed, 0, kPageWpAllowed,
            [&](uint64_t a, uint64_t b, uint64_t) { fits = AddSpan(tracked, trackedCount, a, b) && fits; })) {
    return false;
  }
  const bool scanned = Scan(s, 0, kPageWpAllowed, kPageWpAllowed, kPageWpAllowed, [&](uint64_t a, uint64_t b, uint64_t) {
    // The stack grows on its own; it is never tracked.
    if (b > s.stackFrom && a < s.stackTo) return;
    fits = AddSpan(other, otherCount, a, b) && fits;
  });
  return scanned && fits;
}

// The size of the address space in pages: any mapping made, dropped or
// grown changes it, and it is far cheaper to read than the layout.
long VmPages(State& s) {
  char text[64];
  const ssize_t n = pread(s.statm, text, sizeof text - 1, 0);
  if (n <= 0) return -1;
  text[n] = '\0';
  return std::strtol(text, nullptr, 10);
}

// The threads of this process (a texture decode may run beside the
// table). Memory can only be put back while this one is the only thread.
long Threads(State& s) {
  char text[1024];
  const ssize_t n = pread(s.stat, text, sizeof text - 1, 0);
  if (n <= 0) return -1;
  text[n] = '\0';
  // Fields after the command's closing parenthesis: state is the first,
  // the thread count the eighteenth.
  const char* at = std::strrchr(text, ')');
  if (!at) return -1;
  for (int field = 0; field < 18 && at; ++field) at = std::strchr(at + 1, ' ');
  return at ? std::strtol(at + 1, nullptr, 10) : -1;
}

bool SameLayout(State& s) {
  Span* tracked = s.scratch;
  Span* other = s.scratchOther;
  size_t trackedCount = 0, otherCount = 0;
  if (!Layout(s, tracked, trackedCount, other, otherCount)) return false;
  return SameSpans(tracked, trackedCount, s.tracked, s.trackedCount) && SameSpans(other, otherCount, s.other, s.otherCount);
}

// True when the tracked mappings are those of the setup.
bool SameTracked(State& s) {
  size_t count = 0;
  bool fits = true;
  if (!Scan(s, 0, kPageWpAllowed, 0, kPageWpAllowed,
            [&](uint64_t a, uint64_t b, uint64_t) { fits = AddSpan(s.scratch, count, a, b) && fits; })) {
    Fatal("the kernel refused to report the tracked memory");
  }
  s.scratchCount = fits ? count : 0;
  return fits && SameSpans(s.scratch, count, s.tracked, s.trackedCount);
}

// Maps every part of a tracked range that is tracked no more (SameTracked
// left the spans still tracked in the scratch list) back as fresh private
// memory, tracked again, with the bytes of the copy.
bool MapBackLost(State& s) {
  const Span* now = s.scratch;
  const size_t count = s.scratchCount;
  for (size_t i = 0; i < s.rangeCount; ++i) {
    const Range& r = s.ranges[i];
    uintptr_t at = r.from;
    while (at < r.to) {
      // The tracked span that covers `at`, or the next one after it.
      const Span* span = std::upper_bound(now, now + count, at, [](uintptr_t a, const Span& b) { return a < b.to; });
      if (span != now + count && span->from <= at) {
        at = std::min<uintptr_t>(span->to, r.to);
        continue;
      }
      const uintptr_t end = span != now + count ? std::min<uintptr_t>(span->from, r.to) : r.to;
      void* back = mmap(reinterpret_cast<void*>(at), end - at, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
      if (back == MAP_FAILED) return false;
      uffdio_register reg{};
      reg.range.start = at;
      reg.range.len = end - at;
      reg.mode = UFFDIO_REGISTER_MODE_WP;
      if (ioctl(s.uffd, UFFDIO_REGISTER, &reg) != 0) return false;
      std::memcpy(back, s.snapshot + r.offset + (at - r.from), end - at);
      at = end;
    }
  }
  return true;
}

// Copies every page written since the last call into the snapshot and
// write-protects it again.
bool Capture(State& s) {
  // (The kernel's quick path: written pages only, of tracked mappings only.)
  return Scan(s, kScanWriteProtect, kPageWritten, 0, kPageWritten, [&](uint64_t from, uint64_t to, uint64_t) {
    Pieces(s, from, to, [](char* memory, char* copy, size_t bytes) { std::memcpy(copy, memory, bytes); });
  });
}

// The first capture: every tracked page counts as written until it is
// first protected, so only those in memory are copied (the others read as
// zeros, as the fresh copy does). With a copy inherited from the parent,
// most pages are the same already, and comparing them costs less than
// writing them.
bool CaptureAll(State& s, bool inherited) {
  return Scan(s, kScanWriteProtect, kPageWritten, 0, kPageWritten | kPagePresent, [&](uint64_t from, uint64_t to, uint64_t categories) {
    if (!(categories & kPagePresent)) return;
    Pieces(s, from, to, [&](char* memory, char* copy, size_t bytes) {
      if (!inherited) {
        // Fresh pages of the copy, mapped in one call rather than a fault each.
        if (bytes >= 16 * kPage) madvise(copy, bytes, kPopulateWrite);
        std::memcpy(copy, memory, bytes);
        return;
      }
      for (size_t at = 0; at < bytes; at += kPage) {
        const size_t n = std::min<size_t>(kPage, bytes - at);
        if (std::memcmp(copy + at, memory + at, n) != 0) std::memcpy(copy + at, memory + at, n);
      }
    });
  });
}

// Sets up the tracking of this process. `inherited` is the state a forked
// child got from its parent (its snapshot matches this memory but for the
// pages written since the parent's last mark), or null.
State* Setup(State* inherited) {
  // Large allocations from the heap and a heap that never shrinks: a trial
  // then maps and unmaps nothing.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  // And room to grow between trials without a new setup each time: the
  // heap grows by 16 MiB at a time, and a block taken and given back leaves
  // it 40 MiB of free (never touched, so never copied) room now.
  mallopt(M_TOP_PAD, 16 << 20);
  if (!inherited) {
    void* volatile room = std::malloc(24 << 20);
    std::free(room);
  }

  void* memory = mmap(nullptr, kStateBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  State* s = new (memory) State();
  static_assert(kStateBytes >= sizeof(State));
  s->uffd = static_cast<int>(syscall(SYS_userfaultfd, O_CLOEXEC | O_NONBLOCK | UFFD_USER_MODE_ONLY));
  s->pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  s->statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  s->stat = open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
  g_uffd = s->uffd;
  g_pagemap = s->pagemap;
  g_statm = s->statm;
  g_stat = s->stat;
  uffdio_api api{};
  api.api = UFFD_API;
  api.features = kFeatureWpAsync;
  if (s->uffd < 0 || s->pagemap < 0 || s->statm < 0 || s->stat < 0 || ioctl(s->uffd, UFFDIO_API, &api) != 0) {
    CloseFds();
    Release(s);
    return nullptr;
  }

  // Every private writable mapping but the stack and this state.
  FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) {
    CloseFds();
    Release(s);
    return nullptr;
  }
  char line[512];
  size_t total = 0;
  bool fits = true;
  // The kernel merges a mapping of ours with a neighbour of the same kind
  // into one line: those bytes are cut out of the lines rather than the
  // lines skipped.
  Span mine[3] = {{reinterpret_cast<uintptr_t>(memory), reinterpret_cast<uintptr_t>(memory) + kStateBytes}, {0, 0}, {0, 0}};
  if (inherited) {
    mine[1] = {reinterpret_cast<uintptr_t>(inherited), reinterpret_cast<uintptr_t>(inherited) + kStateBytes};
    if (inherited->snapshot) {
      mine[2] = {reinterpret_cast<uintptr_t>(inherited->snapshot),
                 reinterpret_cast<uintptr_t>(inherited->snapshot) + inherited->snapshotSize};
    }
  }
  std::sort(mine, mine + 3, [](const Span& a, const Span& b) { return a.from < b.from; });
  auto track = [&](uintptr_t from, uintptr_t to) {
    if (from >= to) return;
    if (s->rangeCount == kMaxRanges) {
      fits = false;
      return;
    }
    s->ranges[s->rangeCount++] = {from, to, total};
    total += to - from;
  };
  while (std::fgets(line, sizeof line, maps)) {
    unsigned long from = 0, to = 0;
    char perms[8] = "", path[256] = "";
    if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %255s", &from, &to, perms, path) < 3) continue;
    if (std::strcmp(path, "[stack]") == 0) {
      s->stackFrom = from;
      s->stackTo = to;
      continue;
    }
    if (perms[0] != 'r' || perms[1] != 'w' || perms[3] != 'p') continue;
    if (path[0] == '[' && std::strcmp(path, "[heap]") != 0) continue;  // [vvar] and the like
    uintptr_t at = from;
    for (const Span& m : mine) {
      if (m.to <= at || m.from >= to) continue;
      track(at, std::max<uintptr_t>(at, m.from));
      at = std::max<uintptr_t>(at, m.to);
    }
    track(at, to);
  }
  std::fclose(maps);
  if (!fits || s->rangeCount == 0 || total > kMaxTracked) {
    CloseFds();
    Release(s);
    return nullptr;
  }
  for (size_t i = 0; i < s->rangeCount; ++i) {
    uffdio_register reg{};
    reg.range.start = s->ranges[i].from;
    reg.range.len = s->ranges[i].to - s->ranges[i].from;
    reg.mode = UFFDIO_REGISTER_MODE_WP;
    if (ioctl(s->uffd, UFFDIO_REGISTER, &reg) != 0) {
      CloseFds();  // closing the descriptor ends every registration
      Release(s);
      return nullptr;
    }
  }
  s->spanFrom = s->ranges[0].from;
  s->spanTo = s->ranges[s->rangeCount - 1].to;
  s->brk = static_cast<uintptr_t>(syscall(SYS_brk, 0));
  bool reuse = inherited && inherited->rangeCount == s->rangeCount && inherited->snapshotSize == total;
  for (size_t i = 0; reuse && i < s->rangeCount; ++i) {
    reuse = inherited->ranges[i].from == s->ranges[i].from && inherited->ranges[i].to == s->ranges[i].to;
  }
  if (inherited) {
    if (reuse) {
      s->snapshot = inherited->snapshot;
    } else if (inherited->snapshot) {
      munmap(inherited->snapshot, inherited->snapshotSize);
    }
    munmap(inherited, kStateBytes);
  }
  if (!reuse) {
    void* snapshot = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (snapshot == MAP_FAILED) {
      CloseFds();
      Release(s);
      return nullptr;
    }
    // (Small pages: most of the tracked mappings is never touched, and a
    // huge page of the copy is zeroed whole before the first byte lands.)
    s->snapshot = static_cast<char*>(snapshot);
  }
  s->snapshotSize = total;
  s->vmPages = VmPages(*s);
  if (s->vmPages < 0 || !Layout(*s, s->tracked, s->trackedCount, s->other, s->otherCount) || !CaptureAll(*s, reuse)) {
    CloseFds();
    Release(s);
    return nullptr;
  }
  return s;
}

}  // namespace

MemoryRewind* MemoryRewind::ForThisProcess() {
  const pid_t pid = getpid();
  State* inherited = nullptr;
  if (g_statePid != pid) {
    // A forked child: the descriptors are the parent's (its pagemap reads
    // the parent's memory) and nothing is tracked; the parent's copy of the
    // memory is a good start.
    if (g_statePid != 0) CloseFds();
    inherited = g_state;
    g_state = nullptr;
    g_statePid = pid;
    g_unavailable = std::getenv("LEVELGEN_FORK_TRIALS") != nullptr || kSanitized;
  }
  if (!g_state && !g_unavailable) {
    g_state = Setup(inherited);
    g_unavailable = g_state == nullptr;
  }
  return g_state ? &g_rewind : nullptr;
}

bool MemoryRewind::Mark() {
  State* s = g_state;
  if (!s) return false;
  // Another thread would write memory beside the trial (and have its
  // writes undone): such a trial forks, as it did before.
  if (Threads(*s) != 1) return false;
  bool moved = static_cast<uintptr_t>(syscall(SYS_brk, 0)) != s->brk;
  if (!moved) {
    const long pages = VmPages(*s);
    if (pages != s->vmPages) {
      moved = !SameLayout(*s);
      s->vmPages = pages;
    }
  }
  if (moved) {
    // New mappings since the tracking began: track them too.
    CloseFds();
    Release(s);
    g_state = Setup(nullptr);
    if (!g_state) {
      g_unavailable = true;
      return false;
    }
    return true;
  }
  if (!Capture(*s)) Fatal("the kernel refused to report written pages");
  return true;
}

void MemoryRewind::Rewind() {
  State* s = g_state;
  if (!s) Fatal("rewind without a mark");
  // A thread the trial started (a picture decoded for the result screen)
  // ends first; putting its memory back then undoes it whole, as the end
  // of a forked trial would.
  for (int waited = 0; Threads(*s) != 1; ++waited) {
    if (waited == 20000) Fatal("a thread the trial started did not end");
    usleep(500);
  }
  // A heap the trial grew is cut back to where it ended at the mark (malloc's
  // own idea of it is put back below), so the next growth starts from
  // zeroed pages again, as it would after a forked trial.
  if (static_cast<uintptr_t>(syscall(SYS_brk, 0)) != s->brk) syscall(SYS_brk, s->brk);
  // The tracked memory must all be there still. (The address space may
  // also have changed elsewhere: the stack grew, the trial mapped memory.)
  if (VmPages(*s) != s->vmPages && !SameTracked(*s)) {
    // The trial unmapped or moved tracked memory (malloc gave back a large
    // block it held from before the tracking, say): map it back with the
    // bytes of the copy.
    if (!MapBackLost(*s) || !SameTracked(*s)) Fatal("a trial unmapped tracked memory and it could not be mapped back");
  }
  // Put back what the trial wrote. The query protects those pages again;
  // each run of them is opened before the copy lands (one call rather than
  // a fault a page) and stays open, so the next trial, which mostly writes
  // the same pages, takes no fault on them either. Open pages count as
  // written, and the next rewind or capture takes them again.
  const bool restored = Scan(*s, kScanWriteProtect, kPageWritten, 0, kPageWritten, [&](uint64_t from, uint64_t to, uint64_t) {
    Pieces(*s, from, to, [&](char* memory, char* copy, size_t bytes) {
      uffdio_writeprotect open{};
      open.range.start = reinterpret_cast<uintptr_t>(memory);
      open.range.len = bytes;
      open.mode = 0;
      if (ioctl(s->uffd, UFFDIO_WRITEPROTECT, &open) != 0) Fatal("the kernel refused to open written pages");
      std::memcpy(memory, copy, bytes);
    });
  });
  if (!restored) Fatal("the kernel refused to report written pages");
}

}  // namespace levelgen
