// The solver's trials in its own process: the memory a trial writes gets
// its bytes back (globals, heap, memory the kernel wrote, a heap the trial
// grew, memory it unmapped), a forked child tracks its own memory, and a trial played this way
// reports exactly what a forked trial reports and leaves the table as it was.
//
// Nothing is checked between a mark and its rewind: whatever the test
// framework wrote there (a failure, say) would be put back too.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "layout.h"
#include "memory_rewind.h"
#include "solver.h"
#include "table_session.h"

namespace {

using namespace levelgen;

unsigned char g_global[3 * 4096 + 17];
// Held from memory the rewind tracks (the stack is not).
std::unique_ptr<std::string> g_text;
void* volatile g_blocks[3];

void Fill(unsigned char* bytes, size_t n, unsigned seed) {
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>((i * 131 + seed) & 0xff);
}

TEST(MemoryRewind, PutsBackEveryByteATrialWrote) {
  MemoryRewind* rewind = MemoryRewind::ForThisProcess();
  if (!rewind) GTEST_SKIP() << "this kernel tracks no writes for us; trials fork";
  Fill(g_global, sizeof g_global, 1);
  std::vector<unsigned char> heap(300000);
  Fill(heap.data(), heap.size(), 2);
  g_text = std::make_unique<std::string>("the table before the shot");
  const std::vector<unsigned char> globalBefore(g_global, g_global + sizeof g_global);
  const std::vector<unsigned char> heapBefore = heap;
  const uintptr_t heapEnd = reinterpret_cast<uintptr_t>(sbrk(0));

  ASSERT_TRUE(rewind->Mark());
  // The trial: writes everywhere, grows the heap by more than its spare
  // room, has the kernel write into memory, and frees what it found.
  Fill(g_global, sizeof g_global, 7);
  Fill(heap.data(), heap.size(), 8);
  *g_text += " and after it, much longer than before";
  // (Held from tracked memory too: nothing on the stack may own memory
  // taken in the trial, the stack is not put back.)
  for (int i = 0; i < 3; ++i) {
    g_blocks[i] = std::malloc(30u << 20);
    std::memset(g_blocks[i], 0x5a, 30u << 20);
  }
  const int random = open("/dev/urandom", O_RDONLY);
  const ssize_t got = read(random, heap.data() + 5000, 4096);
  close(random);
  g_text.reset();
  rewind->Rewind();

  EXPECT_EQ(got, 4096);
  for (void* block : g_blocks) EXPECT_EQ(block, nullptr);
  EXPECT_EQ(std::memcmp(g_global, globalBefore.data(), sizeof g_global), 0);
  EXPECT_EQ(heap, heapBefore);
  ASSERT_TRUE(g_text);
  EXPECT_EQ(*g_text, "the table before the shot");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(sbrk(0)), heapEnd);
  // malloc is whole again: it gives and takes memory as before, and a
  // heap grown past the trial's end reads as zeros where it is new.
  void* fresh = std::calloc(1, 50u << 20);
  ASSERT_NE(fresh, nullptr);
  const auto* bytes = static_cast<const unsigned char*>(fresh);
  bool zero = true;
  for (size_t i = 0; i < (50u << 20); i += 4096) zero = zero && bytes[i] == 0;
  EXPECT_TRUE(zero);
  std::free(fresh);

  // Marks taken again keep up with what the process wrote in between.
  Fill(g_global, sizeof g_global, 3);
  const std::vector<unsigned char> second(g_global, g_global + sizeof g_global);
  ASSERT_TRUE(rewind->Mark());
  Fill(g_global, sizeof g_global, 9);
  rewind->Rewind();
  EXPECT_EQ(std::memcmp(g_global, second.data(), sizeof g_global), 0);

  // Several trials from one mark: each rewind leaves the pages it put back
  // open for writing, and the next trial writes some of them again, some
  // pages nobody wrote since the mark, and some only a trial before it did.
  const std::vector<unsigned char> heapAtMark = heap;
  ASSERT_TRUE(rewind->Mark());
  for (unsigned trial = 0; trial < 4; ++trial) {
    Fill(g_global + (trial % 2) * 4096, 4096, 20 + trial);
    Fill(heap.data() + trial * 60000, 70000, 30 + trial);
    rewind->Rewind();
    EXPECT_EQ(std::memcmp(g_global, second.data(), sizeof g_global), 0) << "trial " << trial;
    EXPECT_EQ(heap, heapAtMark) << "trial " << trial;
  }
}

TEST(MemoryRewind, MapsBackMemoryATrialUnmapped) {
  MemoryRewind* rewind = MemoryRewind::ForThisProcess();
  if (!rewind) GTEST_SKIP() << "this kernel tracks no writes for us; trials fork";
  // Memory mapped before the mark (the first mark after it tracks it),
  // given back by the trial as malloc gives back a large old block.
  constexpr size_t kBytes = 1u << 20;
  auto* block = static_cast<unsigned char*>(mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(block, MAP_FAILED);
  Fill(block, kBytes, 11);
  ASSERT_TRUE(rewind->Mark());
  rewind->Rewind();
  ASSERT_TRUE(rewind->Mark());
  munmap(block + 4096, kBytes - 8192);
  rewind->Rewind();
  std::vector<unsigned char> expected(kBytes);
  Fill(expected.data(), kBytes, 11);
  EXPECT_EQ(std::memcmp(block, expected.data(), kBytes), 0);
  // And it is tracked again.
  ASSERT_TRUE(rewind->Mark());
  Fill(block, kBytes, 12);
  rewind->Rewind();
  EXPECT_EQ(std::memcmp(block, expected.data(), kBytes), 0);
  munmap(block, kBytes);
}

TEST(MemoryRewind, AForkedChildTracksItsOwnMemory) {
  MemoryRewind* rewind = MemoryRewind::ForThisProcess();
  if (!rewind) GTEST_SKIP() << "this kernel tracks no writes for us; trials fork";
  ASSERT_TRUE(rewind->Mark());
  rewind->Rewind();
  Fill(g_global, sizeof g_global, 4);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child's own table: it changes before its first trial, as a
    // followed shot does.
    Fill(g_global, sizeof g_global, 5);
    const std::vector<unsigned char> before(g_global, g_global + sizeof g_global);
    MemoryRewind* own = MemoryRewind::ForThisProcess();
    if (!own || !own->Mark()) _exit(2);
    Fill(g_global, sizeof g_global, 6);
    own->Rewind();
    _exit(std::memcmp(g_global, before.data(), sizeof g_global) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The parent's memory is its own.
  std::vector<unsigned char> expected(sizeof g_global);
  Fill(expected.data(), expected.size(), 4);
  EXPECT_EQ(std::memcmp(g_global, expected.data(), sizeof g_global), 0);
}

// A thread of the level tools (a picture's decode) leaves its stack mapped
// and tracked after it ends: those stacks stay small.
TEST(MemoryRewind, ToolThreadsGetSmallStacks) {
  size_t bytes = 0;
  std::thread([&] {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    pthread_attr_getstacksize(&attr, &bytes);
    pthread_attr_destroy(&attr);
  }).join();
  EXPECT_GT(bytes, 0u);
  EXPECT_LE(bytes, size_t{1} << 20);
}

bool SameReport(const TrialReport& a, const TrialReport& b) {
  return a.result.won == b.result.won && a.result.lost == b.result.lost && a.result.foul == b.result.foul &&
         a.result.timedOut == b.result.timedOut && a.result.pockets == b.result.pockets &&
         a.result.frames == b.result.frames && a.result.desksTaken == b.result.desksTaken && a.ease == b.ease &&
         a.stars == b.stars && a.reported == b.reported;
}

TEST(MemoryRewind, TrialsReportWhatForkedTrialsReport) {
  TableSession session(std::string(POCKET_BUILD_DIR) + "/package");
  ASSERT_TRUE(session.Ready());
  if (!MemoryRewind::ForThisProcess()) GTEST_SKIP() << "this kernel tracks no writes for us; trials fork";
  constexpr int kLevel = 10;  // a level with a row in the level table
  Layout layout;
  layout.level = kLevel;
  layout.mode = kModeCue;
  layout.limit = 6;
  layout.balls = {{kWhiteBall, 300, 290}, {0, 520, 300}, {1, 600, 250}, {2, 700, 350}, {kStar, 420, 330}};
  session.InstallLayout(kLevel, WriteLayoutXml(layout));
  ASSERT_TRUE(session.Begin(kLevel));
  // The solver's own candidates (pots, kisses, banks, the star) and a fan
  // of breaks (misses, fouls).
  std::vector<Shot> shots;
  for (const Candidate& c : CandidateShots(session.State())) {
    if (shots.size() < 16) shots.push_back(c.shot);
  }
  for (int i = 0; i < 8; ++i) shots.push_back({0, -20.f + 5.f * static_cast<float>(i), 0.3f + 0.09f * static_cast<float>(i), i % 3 - 1});

  auto balls = [&] {
    std::vector<float> at;
    for (const TableBall& b : session.State().balls) at.insert(at.end(), {static_cast<float>(b.kind), b.x, b.y});
    return at;
  };
  const std::vector<float> before = balls();
  const uint32_t frame = session.Frame();
  std::vector<TrialReport> here(shots.size());
  for (size_t i = 0; i < shots.size(); ++i) ASSERT_TRUE(RunTrial(session, shots[i], 1800, here[i]));
  EXPECT_EQ(balls(), before);
  EXPECT_EQ(session.Frame(), frame);
  EXPECT_TRUE(session.CanStrike());

  // The same shots as runs of trials, each run from one mark: three rounds
  // of them (more than one mark's worth), and runs cut short by either
  // check.
  std::vector<Shot> rounds;
  for (int round = 0; round < 3; ++round) rounds.insert(rounds.end(), shots.begin(), shots.end());
  std::vector<TrialReport> run(rounds.size());
  ASSERT_EQ(RunTrials(session, rounds.data(), rounds.size(), 1800, run.data()), rounds.size());
  for (size_t i = 0; i < rounds.size(); ++i) EXPECT_TRUE(SameReport(run[i], here[i % shots.size()])) << "trial " << i;
  EXPECT_EQ(balls(), before);
  EXPECT_EQ(session.Frame(), frame);
  struct Cut {
    size_t gateAt, checkAt, played;
  };
  for (const Cut cut : {Cut{9, SIZE_MAX, 9}, Cut{SIZE_MAX, 5, 6}, Cut{0, SIZE_MAX, 0}}) {
    std::vector<TrialReport> part(shots.size());
    const size_t played = RunTrials(
        session, shots.data(), shots.size(), 1800, part.data(), [&](size_t i) { return i != cut.gateAt; },
        [&](size_t i, const TrialReport&) { return i != cut.checkAt; });
    EXPECT_EQ(played, cut.played);
    for (size_t i = 0; i < played; ++i) EXPECT_TRUE(SameReport(part[i], here[i])) << "trial " << i;
  }
  EXPECT_EQ(balls(), before);

  // The same trials forked, in a child where the rewind is turned off.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    setenv("LEVELGEN_FORK_TRIALS", "1", 1);
    if (MemoryRewind::ForThisProcess()) _exit(2);
    // (As one run of trials: with the rewind off, each is forked.)
    std::vector<TrialReport> forked(shots.size());
    if (RunTrials(session, shots.data(), shots.size(), 1800, forked.data()) != shots.size()) _exit(1);
    for (const TrialReport& report : forked) {
      if (!report.reported || write(fds[1], &report, sizeof report) != static_cast<ssize_t>(sizeof report)) _exit(1);
    }
    _exit(0);
  }
  close(fds[1]);
  int differ = 0, pots = 0;
  for (size_t i = 0; i < shots.size(); ++i) {
    TrialReport forked;
    ASSERT_EQ(read(fds[0], &forked, sizeof forked), static_cast<ssize_t>(sizeof forked)) << "shot " << i;
    differ += SameReport(here[i], forked) ? 0 : 1;
    EXPECT_TRUE(SameReport(here[i], forked)) << "shot " << i << ": pockets " << here[i].result.pockets << " vs "
                                             << forked.result.pockets << ", frames " << here[i].result.frames << " vs "
                                             << forked.result.frames;
    pots += here[i].result.pockets > 0 ? 1 : 0;
  }
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(differ, 0);
  EXPECT_GT(pots, 0) << "the fan should pot something";
}

}  // namespace
