#include "solver.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fork_footprint.h"
#include "memory_rewind.h"

namespace levelgen {

namespace {

constexpr float kBallDiameter = 22.f;
constexpr float kPi = 3.14159265358979f;
// The table at s = 1 on the 960 x 640 screen the session runs. A ball is
// taken within 22 pixels of a pocket's centre, which lies beyond the rails;
// the point to send it through is the middle of the pocket's mouth, where
// the rails leave it room (found by sweeping shots into each pocket).
constexpr float kPocketX[6] = {66.f, 481.f, 894.f, 894.f, 481.f, 66.f};
constexpr float kPocketY[6] = {88.f, 88.f, 88.f, 489.f, 489.f, 489.f};
// Where a ball's centre meets each rail.
constexpr float kRailLeft = 71.f, kRailRight = 889.f, kRailBottom = 95.f, kRailTop = 482.f;
constexpr float kRailRestitution = 0.8f;
constexpr int kMaxSolvedShots = 64;

struct Vec {
  float x = 0.f, y = 0.f;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator*(Vec a, float k) { return {a.x * k, a.y * k}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
float Length(Vec a) { return std::sqrt(Dot(a, a)); }
Vec Normalised(Vec a) {
  const float l = Length(a);
  return l > 0.f ? a * (1.f / l) : Vec{};
}
float AngleOf(Vec a) { return std::atan2(a.y, a.x) * 180.f / kPi; }

// Distance from p to the segment ab.
float SegmentDistance(Vec p, Vec a, Vec b) {
  const Vec ab = b - a;
  const float l2 = Dot(ab, ab);
  float t = l2 > 0.f ? Dot(p - a, ab) / l2 : 0.f;
  t = std::clamp(t, 0.f, 1.f);
  return Length(p - (a + ab * t));
}

// True when a ball rolling from a to b would touch a ball of `state` other
// than those at indices skip1 and skip2, or come near a bomb.
bool PathBlocked(const TableState& state, Vec a, Vec b, int skip1, int skip2) {
  for (int i = 0; i < static_cast<int>(state.balls.size()); ++i) {
    if (i == skip1 || i == skip2) continue;
    const TableBall& ball = state.balls[static_cast<size_t>(i)];
    const Vec p{ball.x, ball.y};
    if (ball.kind <= kWhiteBall) {
      if (SegmentDistance(p, a, b) < kBallDiameter + 0.5f) return true;
    } else if (ball.kind == kBomb) {
      if (SegmentDistance(p, a, b) < 24.f) return true;
    }
  }
  return false;
}

int WhiteIndex(const TableState& state) {
  for (size_t i = 0; i < state.balls.size(); ++i) {
    if (state.balls[i].kind == kWhiteBall) return static_cast<int>(i);
  }
  return -1;
}

// One geometric option: a target ball into a pocket, the ghost point and
// how hard the cut is.
struct PotLine {
  int ball = -1;
  int pocket = -1;
  Vec ghost;
  float cutCos = 0.f;
  float quality = 0.f;  // 0..1, higher is easier
  bool clear = false;   // neither path blocked
};

std::vector<PotLine> PotLines(const TableState& state) {
  std::vector<PotLine> lines;
  const int white = WhiteIndex(state);
  if (white < 0) return lines;
  const Vec w{state.balls[static_cast<size_t>(white)].x, state.balls[static_cast<size_t>(white)].y};
  for (int i = 0; i < static_cast<int>(state.balls.size()); ++i) {
    const TableBall& ball = state.balls[static_cast<size_t>(i)];
    if (ball.kind != state.target) continue;
    const Vec b{ball.x, ball.y};
    for (int k = 0; k < 6; ++k) {
      if (!IsOpenSlot(state.slots[static_cast<size_t>(k)])) continue;
      const Vec pocket{kPocketX[k], kPocketY[k]};
      const Vec toPocket = Normalised(pocket - b);
      PotLine line;
      line.ball = i;
      line.pocket = k;
      line.ghost = b - toPocket * kBallDiameter;
      const Vec approach = Normalised(line.ghost - w);
      line.cutCos = Dot(approach, toPocket);
      // Middle pockets only take balls that come in fairly straight.
      const bool middle = k == 1 || k == 4;
      const float entry = std::fabs(toPocket.y);
      if (middle && entry < 0.45f) continue;
      line.clear = !PathBlocked(state, w, line.ghost, white, i) && !PathBlocked(state, b, pocket, white, i);
      const float distance = Length(line.ghost - w) + Length(pocket - b);
      line.quality = line.cutCos > 0.f ? line.cutCos * line.cutCos * (1.f - std::min(distance, 1600.f) / 2000.f) : 0.f;
      lines.push_back(line);
    }
  }
  return lines;
}

// How easy the table is for the next shot, 0..about 1.5.
float Ease(const TableState& state) {
  if (state.target < 0) return 1.f;
  bool anyTarget = false;
  for (const TableBall& b : state.balls) anyTarget = anyTarget || b.kind == state.target;
  if (!anyTarget) return 1.f;
  float best = 0.f;
  int good = 0;
  for (const PotLine& line : PotLines(state)) {
    if (!line.clear || line.cutCos < 0.25f) continue;
    best = std::max(best, line.quality);
    if (line.quality > 0.4f) ++good;
  }
  return best + 0.1f * static_cast<float>(std::min(good, 5));
}

// The aim at `target` off one rail: the point on the rail is chosen so that
// the rebound, with the rail's loss of speed across it, ends at the target.
bool BankAim(Vec white, Vec target, int rail, Vec& aim) {
  const bool vertical = rail < 2;  // left, right: the rail is a line x = X
  const float line = rail == 0 ? kRailLeft : rail == 1 ? kRailRight : rail == 2 ? kRailBottom : kRailTop;
  const float a = vertical ? std::fabs(white.x - line) : std::fabs(white.y - line);
  const float b = vertical ? std::fabs(target.x - line) : std::fabs(target.y - line);
  if (a < 20.f || b < 5.f) return false;
  const float along = vertical ? target.y - white.y : target.x - white.x;
  const float t1 = along / (1.f + b / (kRailRestitution * a));
  aim = vertical ? Vec{line, white.y + t1} : Vec{white.x + t1, line};
  return true;
}

std::vector<Candidate> Candidates(const TableState& state) {
  std::vector<Candidate> out;
  const int white = WhiteIndex(state);
  if (white < 0) return out;
  const Vec w{state.balls[static_cast<size_t>(white)].x, state.balls[static_cast<size_t>(white)].y};
  std::vector<PotLine> lines = PotLines(state);
  std::sort(lines.begin(), lines.end(), [](const PotLine& a, const PotLine& b) { return a.quality > b.quality; });
  int direct = 0;
  for (const PotLine& line : lines) {
    if (line.cutCos < 0.15f) continue;
    const float angle = AngleOf(line.ghost - w);
    if (!line.clear) {
      // A kiss or a thin touch on the way may still let it drop.
      for (float power : {0.45f, 0.8f}) out.push_back({{0, angle, power, 0}, line.quality * 0.3f, false});
      continue;
    }
    ++direct;
    for (float power : {0.3f, 0.5f, 0.7f, 0.95f}) out.push_back({{0, angle, power, 0}, line.quality, false});
    for (float power : {0.5f, 0.7f}) {
      out.push_back({{0, angle, power, 1}, line.quality, false});
      out.push_back({{0, angle, power, -1}, line.quality, false});
    }
  }
  // Reward levels are only won with every star, life and coin item taken:
  // roll the white ball straight over each one left.
  if (state.rewardMode) {
    for (const TableBall& item : state.balls) {
      if (item.kind < kStar || item.kind > kMoney) continue;
      const Vec p{item.x, item.y};
      if (PathBlocked(state, w, p, white, -1)) continue;
      const float angle = AngleOf(p - w);
      for (float power : {0.3f, 0.5f, 0.75f}) out.push_back({{0, angle, power, 0}, 0.1f, false});
    }
  }
  // Few clean pots: break the target out with fuller and thinner hits.
  if (direct < 3) {
    for (const TableBall& ball : state.balls) {
      if (ball.kind != state.target) continue;
      const Vec b{ball.x, ball.y};
      const float centre = AngleOf(b - w);
      const float d = std::max(Length(b - w), kBallDiameter);
      const float thin = std::asin(std::min(1.f, kBallDiameter / d)) * 180.f / kPi;
      for (float share : {-0.7f, -0.35f, 0.f, 0.35f, 0.7f}) {
        for (float power : {0.5f, 0.9f}) out.push_back({{0, centre + share * thin, power, 0}, 0.05f, false});
      }
    }
  }
  // Bank shots: for the best few lines whose white path is blocked or too
  // thin, and always a few when there are few direct options.
  int banks = 0;
  for (const PotLine& line : lines) {
    if (banks >= (direct < 3 ? 6 : 2)) break;
    const Vec b{state.balls[static_cast<size_t>(line.ball)].x, state.balls[static_cast<size_t>(line.ball)].y};
    const Vec pocket{kPocketX[line.pocket], kPocketY[line.pocket]};
    if (PathBlocked(state, b, pocket, white, line.ball)) continue;
    bool used = false;
    for (int rail = 0; rail < 4; ++rail) {
      Vec aim;
      if (!BankAim(w, line.ghost, rail, aim)) continue;
      if (PathBlocked(state, w, aim, white, -1) || PathBlocked(state, aim, line.ghost, white, line.ball)) continue;
      const Vec after = Normalised(line.ghost - aim);
      if (Dot(after, Normalised(pocket - b)) < 0.3f) continue;
      const float angle = AngleOf(aim - w);
      for (float power : {0.55f, 0.9f}) out.push_back({{0, angle, power, 0}, 0.2f, true});
      used = true;
    }
    banks += used ? 1 : 0;
  }
  return out;
}

}  // namespace

namespace {

// One trial shot from the session's table: the strike, the table run to
// rest (stopping at a foul), how the table looks after it.
TrialReport PlayTrial(TableSession& session, const Shot& shot, uint32_t frameCap) {
  TrialReport out;
  if (session.Strike(shot)) {
    out.result = session.RunShot(frameCap, true, true);
    if (!out.result.won && !out.result.lost && !out.result.foul) out.ease = Ease(session.State());
    out.stars = session.StarCount();
  } else {
    out.result.lost = true;
  }
  out.reported = true;
  return out;
}

}  // namespace

bool RunTrial(TableSession& session, const Shot& shot, uint32_t frameCap, TrialReport& report) {
  // In this process, with its memory put back afterwards, where the kernel
  // allows it.
  if (MemoryRewind* rewind = MemoryRewind::ForThisProcess(); rewind && rewind->Mark()) {
    const TableSession::Counters counters = session.SaveCounters();
    const TrialReport out = PlayTrial(session, shot, frameCap);
    rewind->Rewind();
    session.RestoreCounters(counters);
    report = out;
    return true;
  }
  return RunForkedTrial(session, shot, frameCap, report);
}

size_t RunTrials(TableSession& session, const Shot* shots, size_t count, uint32_t frameCap, TrialReport* reports,
                 const TrialGate& before, const TrialCheck& after) {
  // Reports wait on the stack (the memory is put back after every trial)
  // and are handed out after the last trial of a mark.
  constexpr size_t kPerMark = 64;
  size_t done = 0;
  while (done < count) {
    if (!before(done)) return done;
    MemoryRewind* rewind = MemoryRewind::ForThisProcess();
    if (!rewind || !rewind->Mark()) {
      reports[done] = TrialReport{};
      RunForkedTrial(session, shots[done], frameCap, reports[done]);
      if (!after(done, reports[done])) return done + 1;
      ++done;
      continue;
    }
    const TableSession::Counters counters = session.SaveCounters();
    TrialReport waiting[kPerMark];
    size_t n = 0;
    bool stop = false;
    while (!stop && n < kPerMark && done + n < count) {
      if (n > 0 && !before(done + n)) {
        stop = true;
        break;
      }
      waiting[n] = PlayTrial(session, shots[done + n], frameCap);
      rewind->Rewind();
      session.RestoreCounters(counters);
      stop = !after(done + n, waiting[n]);
      ++n;
    }
    std::copy(waiting, waiting + n, reports + done);
    done += n;
    if (stop) return done;
  }
  return done;
}

size_t RunTrials(TableSession& session, const Shot* shots, size_t count, uint32_t frameCap, TrialReport* reports) {
  return RunTrials(
      session, shots, count, frameCap, reports, [](size_t) { return true; }, [](size_t, const TrialReport&) { return true; });
}

bool RunForkedTrial(TableSession& session, const Shot& shot, uint32_t frameCap, TrialReport& report) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    ForgetTrialChildren();
    const TrialReport out = PlayTrial(session, shot, frameCap);
    const ssize_t written = write(fds[1], &out, sizeof out);
    _exit(written == static_cast<ssize_t>(sizeof out) ? 0 : 1);
  }
  close(fds[1]);
  size_t got = 0;
  while (got < sizeof report) {
    const ssize_t n = read(fds[0], reinterpret_cast<char*>(&report) + got, sizeof report - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fds[0]);
  // The child exits on its own; it is reaped later, while the search goes on.
  AddTrialChild(pid);
  if (got != sizeof report) report.reported = false;
  return report.reported;
}

namespace {

// Shared by every process of one search.
struct SharedState {
  std::atomic<uint32_t> simulated;
  std::atomic<uint32_t> sampled;
  std::atomic<uint32_t> succeeded;
  std::atomic<int> found;
  uint32_t framesToWin;
  uint32_t stars;
  uint32_t count;
  SolvedShot shots[kMaxSolvedShots];
};

class Search {
 public:
  Search(TableSession& session, const SolverOptions& options, SharedState* shared)
      : m_session(session), m_options(options), m_shared(shared) {}

  // Searches from the session's current table; the prefix is what led here.
  bool Run(std::vector<SolvedShot>& prefix) {
    if (m_shared->found.load()) return false;
    if (m_options.maxShots && prefix.size() >= m_options.maxShots) return false;
    if (m_options.maxFrames && m_session.Frame() >= m_options.maxFrames) return false;
    const TableState state = m_session.State();
    std::vector<Candidate> candidates = Candidates(state);
    if (std::getenv("LEVELGEN_TRACE")) {
      std::fprintf(stderr, "node depth %zu frame %u target %d candidates %zu\n", prefix.size(), m_session.Frame(),
                   state.target, candidates.size());
    }
    struct Tried {
      Candidate candidate;
      TrialReport report;
      float score = 0.f;
      float tolerance = 0.f;
    };
    std::vector<Tried> viable;
    std::vector<Tried> misses;
    // The candidates are played as one run of trials, up to the budget or
    // the first win, and looked at in order afterwards.
    std::vector<Shot> shots(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i) {
      shots[i] = candidates[i].shot;
      shots[i].frame = m_session.Frame();
    }
    std::vector<TrialReport> reports(candidates.size());
    bool budgetSpent = false;
    const size_t shotsBefore = prefix.size();
    const uint32_t frame = m_session.Frame();
    const size_t played = RunTrials(
        m_session, shots.data(), shots.size(), m_options.shotFrameCap, reports.data(),
        [&](size_t) {
          if (OverBudget()) {
            budgetSpent = true;
            return false;
          }
          m_shared->simulated.fetch_add(1);
          return true;
        },
        [&](size_t, const TrialReport& report) { return !WinsHere(report, shotsBefore, frame); });
    for (size_t i = 0; i < played; ++i) {
      const Candidate& candidate = candidates[i];
      const Shot& shot = shots[i];
      const TrialReport& report = reports[i];
      if (!report.reported) continue;
      m_shared->sampled.fetch_add(1);
      const ShotResult& r = report.result;
      if (std::getenv("LEVELGEN_TRACE")) {
        std::fprintf(stderr, "  angle %.2f power %.2f spin %d prior %.2f bank %d -> pockets %u foul %d lost %d won %d frames %u\n",
                     shot.angle, shot.power, shot.spin, candidate.prior, candidate.bank, r.pockets, r.foul, r.lost, r.won,
                     r.frames);
      }
      if (r.pockets > 0 && !r.foul) m_shared->succeeded.fetch_add(1);
      if (WinsHere(report, shotsBefore, frame)) {
        // A win straight away: nothing can beat it, check its aim and stop.
        SolvedShot solved{shot, r.pockets, Tolerance(shot, true)};
        prefix.push_back(solved);
        Record(prefix, m_session.Frame() + r.frames, report.stars);
        return true;
      }
      if (r.lost || r.foul || r.timedOut || r.won) continue;
      Tried tried{candidate, report, 0.f, 0.f};
      tried.candidate.shot = shot;
      const float items = state.rewardMode ? static_cast<float>(r.desksTaken) : 0.f;
      tried.score = static_cast<float>(r.pockets) * 3.f + items * 2.f + report.ease + candidate.prior * 0.3f -
                    static_cast<float>(r.frames) * (m_timeMode ? 0.002f : 0.0002f);
      (r.pockets > 0 || items > 0.f ? viable : misses).push_back(tried);
    }
    if (budgetSpent) return false;
    auto byScore = [](const Tried& a, const Tried& b) { return a.score > b.score; };
    std::sort(viable.begin(), viable.end(), byScore);
    // The best few pots are probed for aim error; a shot that only works
    // with a perfect aim is a poor thing to put in front of a player.
    const size_t probed = std::min<size_t>(viable.size(), 4);
    for (size_t i = 0; i < probed; ++i) {
      viable[i].tolerance = Tolerance(viable[i].candidate.shot, false);
      viable[i].score += viable[i].tolerance * 1.5f;
    }
    std::sort(viable.begin(), viable.begin() + static_cast<std::ptrdiff_t>(probed), byScore);
    int followed = 0;
    for (const Tried& tried : viable) {
      if (followed >= m_options.branching) break;
      ++followed;
      if (Follow(tried.candidate.shot, tried.report.result.pockets, tried.tolerance, prefix)) return true;
    }
    // No pot worth following: one positional shot, if the limit allows it.
    if (followed == 0 && !misses.empty() && (!m_options.maxShots || prefix.size() + 2 <= m_options.maxShots)) {
      std::sort(misses.begin(), misses.end(), byScore);
      if (Follow(misses[0].candidate.shot, 0, 0.f, prefix)) return true;
    }
    return false;
  }

 private:
  bool WithinLimits(size_t shots, uint32_t frames) const {
    if (m_options.maxShots && shots > m_options.maxShots) return false;
    if (m_options.maxFrames && frames > m_options.maxFrames) return false;
    return true;
  }

  bool OverBudget() const {
    if (m_shared->simulated.load() >= m_options.simBudget) {
      m_budgetSpent = true;
      return true;
    }
    return false;
  }

  // A trial from a table reached after `shots` shots at `frame` wins the
  // level within the limits.
  bool WinsHere(const TrialReport& report, size_t shots, uint32_t frame) const {
    return report.reported && report.result.won && WithinLimits(shots + 1, frame + report.result.frames);
  }

  // The largest aim error, both ways, for which the shot still pots (or
  // still wins, for the winning shot).
  float Tolerance(const Shot& shot, bool mustWin) {
    static constexpr float kErrors[] = {0.1f, 0.25f, 0.6f, 1.2f};
    constexpr size_t kProbes = 2 * std::size(kErrors);
    Shot probes[kProbes];
    for (size_t i = 0; i < kProbes; ++i) {
      probes[i] = shot;
      probes[i].angle += (i % 2 == 0 ? -1.f : 1.f) * kErrors[i / 2];
    }
    auto good = [mustWin](const ShotResult& r) { return mustWin ? r.won : (r.pockets > 0 && !r.foul && !r.lost); };
    // Both ways at each error, until an error fails either way (or a trial
    // does not report).
    TrialReport reports[kProbes];
    bool pairGood = true;
    const size_t played = RunTrials(
        m_session, probes, kProbes, m_options.shotFrameCap, reports,
        [&](size_t) {
          m_shared->simulated.fetch_add(1);
          return true;
        },
        [&](size_t i, const TrialReport& report) {
          if (!report.reported) return false;
          pairGood = pairGood && good(report.result);
          if (i % 2 == 0) return true;
          const bool on = pairGood;
          pairGood = true;
          return on;
        });
    float tolerance = 0.f;
    for (size_t i = 0; i < played; ++i) {
      if (!reports[i].reported) return tolerance;
      const ShotResult& r = reports[i].result;
      if (std::getenv("LEVELGEN_TRACE")) {
        std::fprintf(stderr, "    probe %.2f -> pockets %u foul %d lost %d won %d\n", probes[i].angle, r.pockets, r.foul,
                     r.lost, r.won);
      }
      if (i % 2 == 1) {
        if (!good(r) || !good(reports[i - 1].result)) break;
        tolerance = kErrors[i / 2];
      }
    }
    return tolerance;
  }

  // Plays the shot in a child and searches on from there.
  bool Follow(const Shot& shot, uint32_t pockets, float tolerance, std::vector<SolvedShot>& prefix) {
    if (OverBudget()) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      ForgetTrialChildren();
      if (!m_session.Strike(shot)) _exit(1);
      const ShotResult r = m_session.RunShot(m_options.shotFrameCap, false);
      prefix.push_back({shot, pockets, tolerance});
      if (r.won) {
        if (!WithinLimits(prefix.size(), m_session.Frame())) _exit(1);
        Record(prefix, m_session.Frame(), m_session.StarCount());
        _exit(0);
      }
      if (r.lost || r.foul || r.timedOut) _exit(1);
      const bool won = Run(prefix);
      ReapTrialChildren(true);
      _exit(won ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && m_shared->found.load();
  }

  void Record(const std::vector<SolvedShot>& shots, uint32_t frames, uint32_t stars) {
    int expected = 0;
    if (!m_shared->found.compare_exchange_strong(expected, 1)) return;
    m_shared->count = static_cast<uint32_t>(std::min<size_t>(shots.size(), kMaxSolvedShots));
    for (uint32_t i = 0; i < m_shared->count; ++i) m_shared->shots[i] = shots[i];
    m_shared->framesToWin = frames;
    m_shared->stars = stars;
  }

 public:
  bool m_timeMode = false;
  mutable bool m_budgetSpent = false;

 private:
  TableSession& m_session;
  SolverOptions m_options;
  SharedState* m_shared;
};

}  // namespace

bool TryShot(TableSession& session, const Shot& shot, uint32_t frameCap, ShotResult& result) {
  TrialReport report;
  if (!RunTrial(session, shot, frameCap, report)) return false;
  result = report.result;
  return true;
}

std::vector<Candidate> CandidateShots(const TableState& state) { return Candidates(state); }
float TableEase(const TableState& state) { return Ease(state); }

float SolveResult::MinTolerance() const {
  float best = -1.f;
  for (const SolvedShot& s : shots) best = best < 0.f ? s.tolerance : std::min(best, s.tolerance);
  return best < 0.f ? 0.f : best;
}

SolveResult SolveLevel(TableSession& session, int level, const SolverOptions& options) {
  SolveResult result;
  if (!session.Begin(level)) return result;
  void* memory = mmap(nullptr, sizeof(SharedState), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return result;
  auto* shared = new (memory) SharedState();
  Search search(session, options, shared);
  search.m_timeMode = IsTimeMode(session.Mode());
  std::vector<SolvedShot> prefix;
  result.won = search.Run(prefix) || shared->found.load();
  if (result.won) {
    result.shots.assign(shared->shots, shared->shots + shared->count);
    result.framesToWin = shared->framesToWin;
    result.starsAtWin = shared->stars;
  }
  result.simulated = shared->simulated.load();
  result.sampled = shared->sampled.load();
  result.succeeded = shared->succeeded.load();
  result.budgetSpent = result.simulated >= options.simBudget;
  ReapTrialChildren(true);
  shared->~SharedState();
  munmap(memory, sizeof(SharedState));
  return result;
}

bool ReplayShots(TableSession& session, int level, const std::vector<Shot>& shots, uint32_t* framesToWin,
                 std::vector<TracePoint>* trace, uint32_t* stars, long itemSeed) {
  if (!session.Begin(level, itemSeed)) return false;
  auto record = [&] {
    if (!trace) return;
    for (const TableBall& b : session.State().balls) {
      if (b.kind <= kWhiteBall) trace->push_back({session.Frame(), b.kind, b.x, b.y});
    }
  };
  for (const Shot& shot : shots) {
    while (session.Frame() < shot.frame && session.Playing()) {
      session.Step(1);
      record();
    }
    if (session.Frame() != shot.frame || !session.Strike(shot)) return false;
    // Until the next strike may be made, or the level ends.
    for (uint32_t i = 0; i < 3600; ++i) {
      session.Step(1);
      record();
      if (!session.Playing() || session.CanStrike()) break;
    }
    if (!session.Playing()) break;
  }
  if (framesToWin) *framesToWin = session.Frame();
  if (stars) *stars = session.StarCount();
  return session.Won();
}

}  // namespace levelgen
