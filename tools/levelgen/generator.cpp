/*
 * Draws a level from a seed in stages that feed each other. MakeLayout sets the mode, the balls,
 * the pocket items and the limit; MarginOptions turns that limit into tighter bounds for the
 * solver; PlaceDeskItems needs the paths of a solved game to put items on them and bombs away from
 * them; MissionText reads the finished layout back into a sentence. Each stage that draws makes
 * its own Random from the seed it is given, so adding, dropping or moving a draw changes what is
 * drawn after it in that stage.
 */
#include "generator.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace levelgen {

namespace {

// Where ball centres may lie, in the 960 x 640 design frame.
constexpr int kMinX = 78, kMaxX = 882, kMinY = 102, kMaxY = 475;
// Both arrays run round the table: indices 0 to 2 go left to right along the bottom, 3 to 5 right
// to left along the top.
constexpr float kPocketCentreX[6] = {51.f, 481.f, 909.f, 909.f, 481.f, 51.f};
constexpr float kPocketCentreY[6] = {72.f, 65.f, 72.f, 501.f, 511.f, 501.f};

float Distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

bool NearPocket(float x, float y, float margin) {
  for (int k = 0; k < 6; ++k) {
    if (Distance(x, y, kPocketCentreX[k], kPocketCentreY[k]) < margin) return true;
  }
  return false;
}

// Checks against every ball already in the layout, so callers add each accepted ball before
// testing the next.
bool Fits(const Layout& layout, float x, float y, float gap) {
  if (x < kMinX || x > kMaxX || y < kMinY || y > kMaxY) return false;
  if (NearPocket(x, y, 48.f)) return false;
  for (const LayoutBall& b : layout.balls) {
    if (Distance(x, y, static_cast<float>(b.x), static_cast<float>(b.y)) < gap) return false;
  }
  return true;
}

void Shuffle(std::vector<int>& v, Random& random) {
  for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[static_cast<size_t>(random.Range(0, static_cast<int>(i) - 1))]);
}

// A triangle of 15 balls pointing at the white ball, as racked.
std::vector<LayoutBall> Rack(int apexX, int apexY) {
  std::vector<LayoutBall> rack;
  for (int row = 0; row < 5; ++row) {
    // Row r holds r + 1 balls 24 apart, centred on apexY: the last row runs from apexY - 48 to
    // apexY + 48, and the five rows make 15.
    for (int i = 0; i <= row; ++i) rack.push_back({0, apexX + row * 20, apexY - row * 12 + i * 24});
  }
  return rack;
}

}  // namespace

// SplitMix64: the state only steps by a fixed odd constant, and the output is scrambled from it.
// Changing a constant changes the levels made from a given seed.
uint64_t Random::Next() {
  uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2 to the power of
// -53, so the result never reaches 1.
double Random::Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

int Random::Range(int lo, int hi) {
  // An empty or single-value range returns lo without a draw, so the sequence does not advance.
  if (hi <= lo) return lo;
  return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1));
}

// Folds a and b into the seed, so that neighbouring levels and attempts start from different
// states; the first output is thrown away.
uint64_t MixSeed(uint64_t seed, uint64_t a, uint64_t b) {
  Random r(seed ^ (a * 0x100000001B3ull) ^ (b << 40));
  r.Next();
  return r.Next();
}

int ModeForLevel(int level) {
  switch (level % 10) {
    case 2:
    case 6:
      return kModeTime;
    case 4:
      return kModeRewardCue;
    case 8:
      return kModeRewardTime;
    default:
      return kModeCue;
  }
}

// Colours are the kinds below kWhiteBall, 0 to 7; the white ball, bombs and desk items have codes
// from 8 up and are not counted.
int ColouredBalls(const Layout& layout) {
  int n = 0;
  for (const LayoutBall& b : layout.balls) n += b.kind < kWhiteBall ? 1 : 0;
  return n;
}

Layout MakeLayout(const ChapterPlan& plan, int level, uint64_t seed, int easier) {
  Random random(seed);
  Layout layout;
  layout.level = level;
  layout.mode = ModeForLevel(level);
  const bool finale = level % 10 == 9;
  // The count rises over the chapter, with a draw of one either way.
  const int place = level % 10;
  const float along = static_cast<float>(place) / 9.f;
  // With ballsMin 3 and ballsMax 9, place 3 gives 3 + 6 / 3 = 5 balls before the draw.
  int balls = static_cast<int>(std::lround(static_cast<float>(plan.ballsMin) +
                                           along * static_cast<float>(plan.ballsMax - plan.ballsMin)));
  balls = std::clamp(balls + random.Range(-1, 1) * (random.Chance(0.4) ? 1 : 0), plan.ballsMin, plan.ballsMax);
  if (finale) balls = plan.ballsMax;
  // Taken off after the clamp, so a retry may go below ballsMin, but never below one ball.
  balls = std::max(1, balls - easier);

  // The white ball, in the left part of the table (the break side).
  const int wx = random.Range(130, 330);
  const int wy = random.Range(150, 430);
  // The white ball goes in first; the coloured balls follow it in potting order.
  layout.balls.push_back({kWhiteBall, wx, wy});

  std::vector<LayoutBall> placed;
  if (finale && balls >= 15 && easier == 0) {
    placed = Rack(random.Range(600, 660), random.Range(270, 310));
  } else {
    const int clustered = static_cast<int>(std::lround(plan.cluster * balls));
    Layout probe = layout;
    int left = balls;
    int inClusters = 0;
    int guard = 0;
    // The guard ends the search on a crowded table, so fewer balls than planned may come out; the
    // limit further down is worked out from the balls really placed.
    while (left > 0 && guard++ < 2000) {
      // Groups come first, until the clustered share is used up; a last lone ball is placed as a
      // single.
      const bool group = inClusters < clustered && left >= 2;
      const int size = group ? std::min(left, random.Range(2, 3)) : 1;
      const float x = static_cast<float>(random.Range(kMinX + 10, kMaxX - 10));
      const float y = static_cast<float>(random.Range(kMinY + 10, kMaxY - 10));
      if (Distance(x, y, static_cast<float>(wx), static_cast<float>(wy)) < 90.f) continue;
      // Early chapters keep their balls within reach of a pocket.
      if (plan.reach > 0 && !NearPocket(x, y, static_cast<float>(plan.reach))) continue;
      // A group: touching balls in a short chain of random bends.
      std::vector<LayoutBall> members{{0, static_cast<int>(x), static_cast<int>(y)}};
      const double heading = random.Unit() * 6.2831853;
      for (int m = 1; m < size; ++m) {
        // Each link bends at most 0.8 radians off the heading, so the first and third ball stay
        // about 32 pixels apart or more and do not overlap.
        const double a = heading + (random.Unit() - 0.5) * 1.6;
        const LayoutBall& last = members.back();
        members.push_back({0, last.x + static_cast<int>(std::lround(23.0 * std::cos(a))),
                           last.y + static_cast<int>(std::lround(23.0 * std::sin(a)))});
      }
      bool ok = true;
      Layout trial = probe;
      for (const LayoutBall& m : members) {
        // Group members sit about 23 apart and need the smaller gap; single balls keep 40 from
        // every other ball.
        if (!Fits(trial, static_cast<float>(m.x), static_cast<float>(m.y), group ? 22.5f : 40.f)) {
          ok = false;
          break;
        }
        trial.balls.push_back(m);
      }
      // A group goes in whole or not at all: trial is dropped along with the members it had
      // already taken.
      if (!ok) continue;
      probe = trial;
      for (const LayoutBall& m : members) placed.push_back(m);
      left -= size;
      if (group) inClusters += size;
    }
  }
  if (static_cast<int>(placed.size()) > balls) placed.resize(static_cast<size_t>(balls));

  // The order to pot them in: near the white ball first, unless the level
  // is meant to be awkward.
  if (!random.Chance(plan.awkward)) {
    std::sort(placed.begin(), placed.end(), [&](const LayoutBall& a, const LayoutBall& b) {
      return Distance(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(wx), static_cast<float>(wy)) <
             Distance(static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(wx), static_cast<float>(wy));
    });
  } else {
    std::vector<int> order(placed.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    Shuffle(order, random);
    std::vector<LayoutBall> shuffled;
    for (int i : order) shuffled.push_back(placed[static_cast<size_t>(i)]);
    placed = shuffled;
  }
  std::vector<int> kinds{0, 1, 2, 3, 4, 5, 6, 7};
  Shuffle(kinds, random);
  std::vector<int> more = kinds;
  Shuffle(more, random);
  for (size_t i = 0; i < placed.size(); ++i) {
    // The first eight balls get eight different kinds; the ninth takes more[0], so up to 16 balls
    // no kind comes more than twice.
    placed[i].kind = i < 8 ? kinds[i] : more[(i - 8) % 8];
    layout.balls.push_back(placed[i]);
  }

  // Pocket items: closed and foul pockets, bonus pockets, moving items;
  // at least three pockets stay open to the targets.
  std::vector<int> pockets{0, 1, 2, 3, 4, 5};
  Shuffle(pockets, random);
  // next walks the shuffled pockets through all three loops, so no pocket gets two items.
  size_t next = 0;
  const int closed = std::max(0, std::min(plan.closed - easier, 2));
  for (int i = 0; i < closed && next < pockets.size(); ++i) {
    layout.slots[static_cast<size_t>(pockets[next++])] = random.Chance(0.5) ? kSlotBlock : kSlotFoul;
  }
  const int bonusKinds[3] = {kSlotStar, kSlotLife, kSlotMoney};
  for (int i = 0; i < plan.bonus && next < pockets.size(); ++i) {
    layout.slots[static_cast<size_t>(pockets[next++])] = bonusKinds[i % 3];
  }
  // Moving items that never close a pocket: a proof holds whatever their
  // sequence, and a player's plan is not undone by where they jump.
  const int movingKinds[3] = {kSlotRandomStar, kSlotRandomMoney, kSlotRandomLife};
  for (int i = 0; i < plan.moving && next < pockets.size(); ++i) {
    layout.slots[static_cast<size_t>(pockets[next++])] = movingKinds[random.Range(0, 2)];
  }

  const int n = ColouredBalls(layout);
  if (IsTimeMode(layout.mode)) {
    // Seven balls at 8 seconds each give 56 + 15 = 71, rounded up to 75 seconds.
    const float seconds = static_cast<float>(n) * plan.secondsPerBall + 15.f + 5.f * static_cast<float>(easier);
    layout.limit = static_cast<int>(std::ceil(seconds / 5.f)) * 5;
  } else {
    // Seven balls at 1.5 shots each give 10.5, so 11 shots before the extras.
    layout.limit = static_cast<int>(std::ceil(static_cast<float>(n) * plan.shotsPerBall)) + plan.extraShots + easier;
  }
  return layout;
}

SolverOptions MarginOptions(const Layout& layout, float margin) {
  SolverOptions options;
  const int n = ColouredBalls(layout);
  if (IsTimeMode(layout.mode)) {
    options.maxFrames = static_cast<uint32_t>(static_cast<float>(layout.limit) * margin * 60.f);
    options.maxShots = static_cast<uint32_t>(2 * n + 4);
  } else {
    options.maxShots = static_cast<uint32_t>(std::floor(static_cast<float>(layout.limit) * margin));
  }
  options.simBudget = static_cast<uint32_t>(600 + 220 * n);
  return options;
}

bool PlaceDeskItems(Layout& layout, const ChapterPlan& plan, const std::vector<TracePoint>& trace, uint64_t seed,
                    const std::vector<TracePoint>& strayTrace) {
  Random random(seed);
  const bool reward = IsRewardMode(layout.mode);
  const std::vector<LayoutBall> start = layout.balls;
  // Items gather in their own list and join the layout only at the end, so a false return leaves
  // the layout as it was.
  std::vector<LayoutBall> items;
  auto clearOfItems = [&](float x, float y, float gap) {
    for (const LayoutBall& item : items) {
      if (Distance(x, y, static_cast<float>(item.x), static_cast<float>(item.y)) < gap) return false;
    }
    return true;
  };
  auto clearOfStart = [&](float x, float y, float gap) {
    for (const LayoutBall& b : start) {
      if (Distance(x, y, static_cast<float>(b.x), static_cast<float>(b.y)) < gap) return false;
    }
    return true;
  };
  // Points the solution's balls roll over, away from where balls lie.
  std::vector<const TracePoint*> onPath;
  for (const TracePoint& p : trace) {
    if (p.frame % 6 != 0) continue;
    if (p.x < kMinX || p.x > kMaxX || p.y < kMinY || p.y > kMaxY || NearPocket(p.x, p.y, 55.f)) continue;
    if (!clearOfStart(p.x, p.y, 34.f)) continue;
    onPath.push_back(&p);
  }
  // Draws up to 200 candidates, and gives up at once when no path point qualified.
  auto placeOnPath = [&](int kind) {
    for (int tries = 0; tries < 200 && !onPath.empty(); ++tries) {
      const TracePoint* p = onPath[static_cast<size_t>(random.Range(0, static_cast<int>(onPath.size()) - 1))];
      if (!clearOfItems(p->x, p->y, 50.f)) continue;
      items.push_back({kind, static_cast<int>(std::lround(p->x)), static_cast<int>(std::lround(p->y))});
      return true;
    }
    return false;
  };
  auto placeAnywhere = [&](int kind) {
    for (int tries = 0; tries < 400; ++tries) {
      const float x = static_cast<float>(random.Range(kMinX + 15, kMaxX - 15));
      const float y = static_cast<float>(random.Range(kMinY + 15, kMaxY - 15));
      if (NearPocket(x, y, 60.f) || !clearOfStart(x, y, 40.f) || !clearOfItems(x, y, 50.f)) continue;
      items.push_back({kind, static_cast<int>(x), static_cast<int>(y)});
      return true;
    }
    return false;
  };

  if (reward) {
    const int stars = std::max(1, std::min(3, plan.pathStars));
    for (int i = 0; i < stars; ++i) {
      // Every item of a reward level has to be taken, so one that finds no place on the path fails
      // the whole placement.
      if (!placeOnPath(kStar)) return false;
    }
    if (!placeOnPath(kLife)) return false;
    if (!placeOnPath(kMoney)) return false;
  } else {
    const int stars = std::max(1, std::min(3, plan.pathStars));
    for (int i = 0; i < stars; ++i) {
      if (!placeOnPath(kStar)) return false;
    }
    // The others are for players who find their own way.
    for (int i = stars; i < 3; ++i) placeAnywhere(kStar);
    if (random.Chance(0.5)) placeAnywhere(kMoney);
  }
  // Bombs go where the balls are least likely to roll: of many spots clear
  // of the balls and the other items, the one farthest from every path of
  // the solution and from the balls' starts, and never within 70 pixels of
  // a path. A player's shots stray from the proven ones: where the noisy
  // player's balls rolled counts too (a path it took 40 pixels off counts
  // as near as the solution's own), so these spots are the last a player
  // strays to.
  auto solutionClearance = [&](float x, float y) {
    float nearest = 1e9f;
    for (const TracePoint& p : trace) nearest = std::min(nearest, Distance(p.x, p.y, x, y));
    for (const LayoutBall& b : start) {
      // A ball's start counts as 20 farther than it is, so one 50 pixels away just meets the 70
      // asked of a bomb.
      nearest = std::min(nearest, Distance(static_cast<float>(b.x), static_cast<float>(b.y), x, y) + 20.f);
    }
    return nearest;
  };
  auto clearance = [&](float x, float y) {
    float nearest = solutionClearance(x, y);
    for (const TracePoint& p : strayTrace) nearest = std::min(nearest, Distance(p.x, p.y, x, y) + 40.f);
    return nearest;
  };
  for (int i = 0; i < plan.bombs; ++i) {
    float best = 0.f;
    LayoutBall spot{kBomb, 0, 0};
    for (int tries = 0; tries < 160; ++tries) {
      const float x = static_cast<float>(random.Range(kMinX + 15, kMaxX - 15));
      const float y = static_cast<float>(random.Range(kMinY + 15, kMaxY - 15));
      if (NearPocket(x, y, 60.f) || !clearOfStart(x, y, 40.f) || !clearOfItems(x, y, 50.f)) continue;
      const float c = clearance(x, y);
      // The spot must beat the best so far with stray paths counted, but the 70 pixel rule looks
      // at the solution alone.
      if (c > best && solutionClearance(x, y) >= 70.f) {
        best = c;
        spot = {kBomb, static_cast<int>(x), static_cast<int>(y)};
      }
    }
    if (best <= 0.f) return false;
    items.push_back(spot);
  }
  for (const LayoutBall& item : items) layout.balls.push_back(item);
  return true;
}

std::string MissionText(const Layout& layout, const std::string& loanPrefix) {
  const int n = ColouredBalls(layout);
  int items = 0, bombs = 0;
  for (const LayoutBall& b : layout.balls) {
    if (b.kind >= kStar && b.kind <= kMoney) ++items;
    if (b.kind == kBomb) ++bombs;
  }
  int closed = 0, moving = 0;
  for (int s : layout.slots) {
    if (s == kSlotBlock || s == kSlotFoul) ++closed;
    if (s >= kSlotRandomBlock) ++moving;
  }
  std::string text;
  const std::string limit = std::to_string(layout.limit);
  switch (layout.mode) {
    case kModeTime:
      text = "Pot " + std::to_string(n) + " balls in order within " + limit + " s.";
      break;
    case kModeRewardCue:
      text = "Reward level: take all " + std::to_string(items) + " items with no foul.";
      break;
    case kModeRewardTime:
      text = "Reward race: take all " + std::to_string(items) + " items in " + limit + " s. No foul!";
      break;
    default:
      text = "Pot " + std::to_string(n) + " balls in order in " + limit + " shots.";
      break;
  }
  std::vector<std::string> extras;
  if (bombs > 0) extras.push_back(bombs == 1 ? " Keep off the bomb!" : " Keep off the bombs!");
  if (moving > 0) extras.push_back(" Pocket items move.");
  if (closed > 0) extras.push_back(" Mind the closed pockets.");
  if (layout.level % 10 == 9) extras.insert(extras.begin(), " Finale!");
  if (!loanPrefix.empty()) {
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    text = loanPrefix + " " + text;
  }
  for (const std::string& extra : extras) {
    // Each extra goes in whole or is skipped: a line of 33 characters plus the 19 of the bomb
    // warning makes 52, and the 19 of the moving items would make 71. A shorter one later is still
    // tried, so the order of the list is the order of importance.
    if (text.size() + extra.size() <= 63) text += extra;
  }
  if (text.size() > 63) text.resize(63);
  return text;
}

}  // namespace levelgen
