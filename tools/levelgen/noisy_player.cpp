/*
 * Plays a level the way an imperfect person would and tallies how such tries end. PlayNoisyTries
 * runs PlayNoisyTry with a seed per try; a try loops between waiting until the table accepts a
 * strike, choosing a shot, adding a random error and running it. The choice narrows in two batches
 * of trials: candidate shots first, then the best pots with small errors added. All of it drives
 * one shared TableSession, which Begin restarts for a new try, so trials must leave that session
 * as they found it.
 */
#include "noisy_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "generator.h"
#include "layout.h"
#include "solver.h"

namespace levelgen {

namespace {

// Frames a shot may run before it counts as stuck.
constexpr uint32_t kShotFrameCap = 3600;
// Candidates tried at one table (the solver's lines, round by round), and
// how many of the best pots are probed for the hand's errors.
constexpr size_t kTriedCandidates = 18;
constexpr size_t kProbedPots = 3;

float Uniform(Random& random, float lo, float hi) { return lo + (hi - lo) * static_cast<float>(random.Unit()); }

// The aim error is added to the angle and the power error is a factor. The clamp means a shot near
// full power errs mostly downwards: 0.95 scaled by 1.1 gives 1.045 and is struck at 1.
Shot WithError(Shot shot, float aim, float powerScale) {
  shot.angle += aim;
  shot.power = std::clamp(shot.power * powerScale, 0.02f, 1.f);
  return shot;
}

// A win counts whatever else happened in the shot; otherwise it takes at least one pocket with no
// foul, loss or timeout.
bool Good(const TrialReport& r) {
  return r.result.won || (r.result.pockets > 0 && !r.result.foul && !r.result.lost && !r.result.timedOut);
}

// The shot the player goes for at this table.
Shot ChooseShot(TableSession& session, const NoiseSettings& noise) {
  const TableState state = session.State();
  const std::vector<Candidate> all = CandidateShots(state);
  // The solver lists its lines best first, each at several powers and
  // spins: take every line's middle power first, then the others, round
  // by round, so the few tried cover the most lines.
  std::vector<std::vector<Candidate>> lines;
  // Grouping compares each candidate only with the latest line and by exact angle, so it relies on
  // the shots of one line being adjacent in the solver's list.
  for (const Candidate& c : all) {
    if (lines.empty() || lines.back().front().shot.angle != c.shot.angle) lines.emplace_back();
    lines.back().push_back(c);
  }
  for (std::vector<Candidate>& line : lines) {
    std::stable_sort(line.begin(), line.end(), [](const Candidate& a, const Candidate& b) {
      // Spin costs as much as a power 0.5 away from the middle: a plain shot at 0.9 (0.3) comes
      // before a spun one at 0.6 (0.5). Ties keep the solver's order.
      const float da = std::fabs(a.shot.power - 0.6f) + (a.shot.spin != 0 ? 0.5f : 0.f);
      const float db = std::fabs(b.shot.power - 0.6f) + (b.shot.spin != 0 ? 0.5f : 0.f);
      return da < db;
    });
  }
  std::vector<Candidate> candidates;
  // With 10 lines of three shots, round 0 takes 10 candidates and round 1 the remaining 8. A round
  // that adds nothing means all lines are used up, and the loop ends with fewer.
  for (size_t round = 0; candidates.size() < kTriedCandidates; ++round) {
    bool any = false;
    for (const std::vector<Candidate>& line : lines) {
      if (round < line.size() && candidates.size() < kTriedCandidates) {
        candidates.push_back(line[round]);
        any = true;
      }
    }
    if (!any) break;
  }
  const bool timeMode = IsTimeMode(session.Mode());
  struct Tried {
    Shot shot;
    float score = 0.f;
    bool pot = false;
  };
  std::vector<Tried> tried;
  std::vector<Shot> shots;
  for (const Candidate& c : candidates) shots.push_back(c.shot);
  std::vector<TrialReport> reports(shots.size());
  RunTrials(session, shots.data(), shots.size(), kShotFrameCap, reports.data());
  for (size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& c = candidates[i];
    const TrialReport& r = reports[i];
    // Skipped trials leave no entry in tried, so from here on its indices no longer match those of
    // candidates and reports.
    if (!r.reported) continue;
    if (r.result.lost && !r.result.won) continue;
    if (r.result.foul || r.result.timedOut) continue;
    const float items = state.rewardMode ? static_cast<float>(r.result.desksTaken) : 0.f;
    Tried t{c.shot, 0.f, Good(r) || items > 0.f};
    // Time weighs ten times more in a time mode: two pockets in 600 frames give 6 - 0.12 = 5.88
    // otherwise, but 6 - 1.2 = 4.8 there, before ease and prior.
    t.score = (r.result.won ? 20.f : 0.f) + static_cast<float>(r.result.pockets) * 3.f + items * 2.f + r.ease +
              c.prior * 0.3f - static_cast<float>(r.result.frames) * (timeMode ? 0.002f : 0.0002f);
    tried.push_back(t);
    if (std::getenv("LEVELGEN_TRACE")) {
      std::fprintf(stderr, "  trial %.2f/%.2f/%d prior %.2f -> pockets %u foul %d won %d frames %u score %.2f\n",
                   c.shot.angle, c.shot.power, c.shot.spin, c.prior, r.result.pockets, r.result.foul, r.result.won,
                   r.result.frames, t.score);
    }
  }
  // With no usable trial the player still has to strike something: the first candidate, or a fixed
  // shot when there are none.
  if (tried.empty()) return candidates.empty() ? Shot{0, 0.f, 0.5f, 0} : candidates.front().shot;
  std::stable_sort(tried.begin(), tried.end(), [](const Tried& a, const Tried& b) {
    if (a.pot != b.pot) return a.pot;
    return a.score > b.score;
  });
  // Pots sort ahead of the rest whatever their score, so a first entry that is no pot means there
  // is none to probe.
  if (!tried.front().pot) return tried.front().shot;
  // The best pots, each struck at the corners of a box of errors a little
  // inside the hand's: the one that pots most often is the one to play.
  const float da = noise.aimError * 0.6f;
  // With the default errors of 0.5 and 0.1 the corners lie at 0.3 degrees either way and at power
  // factors 0.94 and 1.06.
  const float dp = noise.powerError * 0.6f;
  const float probes[4][2] = {{-da, 1.f - dp}, {da, 1.f + dp}, {-da, 1.f + dp}, {da, 1.f - dp}};
  float best = -1.f;
  Shot chosen = tried.front().shot;
  size_t pots = 0;
  while (pots < tried.size() && pots < kProbedPots && tried[pots].pot) ++pots;
  // Every probe of every pot, as one run of trials.
  std::vector<Shot> probed;
  if (da > 0.f || dp > 0.f) {
    for (size_t i = 0; i < pots; ++i) {
      for (const auto& probe : probes) probed.push_back(WithError(tried[i].shot, probe[0], probe[1]));
    }
  }
  std::vector<TrialReport> probeReports(probed.size());
  RunTrials(session, probed.data(), probed.size(), kShotFrameCap, probeReports.data());
  for (size_t i = 0; i < pots; ++i) {
    int good = 0;
    if (da > 0.f || dp > 0.f) {
      for (size_t k = 0; k < std::size(probes); ++k) {
        // Reports lie pot by pot in the order the probes were pushed: probe 1 of pot 2 is entry 2
        // * 4 + 1 = 9.
        const TrialReport& r = probeReports[i * std::size(probes) + k];
        if (r.reported && Good(r)) ++good;
      }
    } else {
      // Without errors nothing was probed; the same count for all pots leaves the decision to the
      // score.
      good = 4;
    }
    // A robust pot can beat a higher score: 5 points with four good probes make 11, while 8 points
    // with one make 9.5. On a tie the earlier pot stays.
    const float value = static_cast<float>(good) * 1.5f + tried[i].score;
    if (value > best) {
      best = value;
      chosen = tried[i].shot;
    }
  }
  return chosen;
}

}  // namespace

const char* TryEndName(TryEnd end) {
  switch (end) {
    case TryEnd::kWon: return "won";
    case TryEnd::kWonNoStar: return "won without a star";
    case TryEnd::kOutOfShots: return "out of shots";
    case TryEnd::kOutOfTime: return "out of time";
    case TryEnd::kBomb: return "bomb";
    case TryEnd::kRewardFoul: return "foul in a reward level";
    case TryEnd::kStuck: return "stuck";
  }
  return "?";
}

TryResult PlayNoisyTry(TableSession& session, int level, const NoiseSettings& noise, uint64_t seed,
                       std::vector<TracePoint>* trace) {
  Random random(seed);
  TryResult result;
  // Drawn before any shot error, so the items depend on the seed alone. The mask keeps 31 bits,
  // which fit a long without turning negative.
  const long itemSeed = static_cast<long>(random.Next() & 0x7fffffff);
  // A level that does not begin yields the default result: stuck, with no shots and no frames.
  if (!session.Begin(level, itemSeed)) return result;
  const bool timeMode = IsTimeMode(session.Mode());
  const uint32_t thinkFrames = static_cast<uint32_t>(std::lround(noise.thinkSeconds * 60.f));
  bool bomb = false, foul = false;
  // Waiting passes count towards the 200 as well as strikes, which bounds the loop even if the
  // table never settles.
  for (int guard = 0; guard < 200 && session.Playing(); ++guard) {
    if (!session.CanStrike()) {
      session.Step(1);
      continue;
    }
    // Thinking: the balls rest, the clock of a time level runs.
    if (timeMode) {
      for (uint32_t i = 0; i < thinkFrames && session.Playing(); ++i) session.Step(1);
      // The clock may run out during the thinking, and then no shot is struck.
      if (!session.Playing()) break;
    }
    const Shot aimed = ChooseShot(session, noise);
    const Shot struck = WithError(aimed, Uniform(random, -noise.aimError, noise.aimError),
                                  1.f + Uniform(random, -noise.powerError, noise.powerError));
    if (!session.Strike(struck)) break;
    ++result.shots;
    if (trace) {
      // Set only after the strike and cleared after the shot, so neither thinking frames nor the
      // trials of the next choice reach the trace.
      session.SetStepObserver([&session, trace] {
        if (session.Frame() % 3 != 0) return;
        for (const TableBall& b : session.State().balls) {
          if (b.kind <= kWhiteBall) trace->push_back({session.Frame(), b.kind, b.x, b.y});
        }
      });
    }
    const ShotResult r = session.RunShot(kShotFrameCap, false, false);
    session.SetStepObserver(nullptr);
    if (std::getenv("LEVELGEN_TRACE")) {
      std::fprintf(stderr, "noisy shot %u: aimed %.2f/%.2f/%d struck %.2f/%.2f -> pockets %u foul %d won %d lost %d\n",
                   result.shots, aimed.angle, aimed.power, aimed.spin, struck.angle, struck.power, r.pockets, r.foul,
                   r.won, r.lost);
    }
    // A bomb is remembered for the rest of the try, while foul describes the last shot only.
    bomb = bomb || session.BombHit();
    foul = r.foul;
    if (r.timedOut) break;
  }
  // A bomb ends the level 1.6 s after it went off.
  for (int i = 0; i < 240 && session.Playing(); ++i) session.Step(1);
  result.frames = session.Frame();
  result.stars = std::min(session.StarCount(), 3u);
  // The order decides when several ends apply: a win outranks a bomb, and a bomb on the last cue
  // is reported as a bomb, not as out of shots.
  if (session.Won()) {
    result.end = result.stars > 0 ? TryEnd::kWon : TryEnd::kWonNoStar;
  } else if (bomb || session.BombHit()) {
    result.end = TryEnd::kBomb;
  } else if (timeMode && session.TimeLeft() <= 0.f) {
    result.end = TryEnd::kOutOfTime;
  } else if (!timeMode && session.CueLeft() == 0) {
    result.end = TryEnd::kOutOfShots;
  } else if (IsRewardMode(session.Mode()) && foul) {
    result.end = TryEnd::kRewardFoul;
  } else {
    result.end = TryEnd::kStuck;
  }
  return result;
}

LevelTries PlayNoisyTries(TableSession& session, int level, const NoiseSettings& noise, uint32_t tries, uint64_t seed,
                          float decideAt, std::vector<TracePoint>* trace, uint32_t mostWins) {
  LevelTries out;
  out.level = level;
  std::vector<float> winSeconds;
  // The wins needed are rounded up: 0.75 of 10 tries asks for 8. The small subtraction stops float
  // rounding just above a whole number from asking for one win more.
  const uint32_t needed = decideAt >= 0.f ? static_cast<uint32_t>(std::ceil(decideAt * static_cast<float>(tries) - 1e-4f)) : 0;
  for (uint32_t t = 0; t < tries; ++t) {
    // The seed depends on the level and the try's index, not on earlier tries, so stopping early
    // does not change the tries already played.
    const TryResult r = PlayNoisyTry(session, level, noise, MixSeed(seed, static_cast<uint64_t>(level), t), trace);
    out.mode = session.Mode();
    ++out.tries;
    ++out.ends[static_cast<int>(r.end)];
    if (r.Won()) {
      ++out.wins;
      ++out.stars[std::min(r.stars, 3u)];
      winSeconds.push_back(static_cast<float>(r.frames) / 60.f);
    }
    if (decideAt >= 0.f) {
      const uint32_t left = tries - out.tries;
      // Passing requires that even winning all remaining tries would stay within mostWins. With 20
      // tries and 10 needed, 15 played with 10 wins could still reach 15, so a mostWins of 14
      // keeps it going; 17 played with 6 wins can reach only 9 and stops.
      const bool passed = out.wins >= needed && out.wins + left <= mostWins;
      if (passed || out.wins > mostWins || out.wins + left < needed) break;
    }
  }
  if (!winSeconds.empty()) {
    std::sort(winSeconds.begin(), winSeconds.end());
    // For an even count this is the upper of the two middle values: of four wins, the third
    // fastest. Without wins both times stay 0.
    out.medianWinSeconds = winSeconds[winSeconds.size() / 2];
    out.worstWinSeconds = winSeconds.back();
  }
  return out;
}

}  // namespace levelgen
