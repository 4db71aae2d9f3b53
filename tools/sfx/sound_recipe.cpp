/*
 * Parses recipe text into settings, voices and a sorted list of note events. Settings and voices
 * are stored as their lines are read, while `at` lines, patterns and tracks are collected and
 * become events after the last line, when each voice and the tempo are final. A voice must
 * therefore be defined above the patterns and tracks that name it, but a pattern may stand below
 * its track. The first error stops the parse and leaves the recipe partly filled.
 */
#include "sound_recipe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace sfx {
namespace {

// Accepts a word only if the number uses all of it: "3s" fails. The empty check is needed because
// strtof would stop at the terminator there too, and isfinite turns away "inf", "nan" and
// overflows such as 1e99. `out` is written even on failure.
bool ParseFloat(const std::string& word, float& out) {
  char* end = nullptr;
  out = std::strtof(word.c_str(), &end);
  return !word.empty() && *end == '\0' && std::isfinite(out);
}

bool ParseDouble(const std::string& word, double& out) {
  char* end = nullptr;
  out = std::strtod(word.c_str(), &end);
  return !word.empty() && *end == '\0' && std::isfinite(out);
}

// Tries a note name first, then plain Hz; the range check applies to the Hz form.
bool ParsePitch(const std::string& word, float& hz) {
  if (NoteFrequency(word, hz)) return true;
  return ParseFloat(word, hz) && hz > 0.f && hz < 24000.f;
}

struct Step {
  enum Kind { Rest, Hold, Play } kind = Rest;
  std::vector<float> freqs;  // empty with Play: the voice's own pitch
  float velocity = 0.8f;
};

struct Pattern {
  // -1 marks a pattern just created by its first line, which then fixes the voice.
  int voice = -1;
  std::vector<Step> steps;
};

struct LaneItem {
  std::string pattern;  // empty: rest
  std::string voice;    // plays the pattern on another voice
  int restSteps = 0;
};

// Turns one token into a step; `step` must come in fresh, since chord notes are appended to
// `freqs`. A plain note gets velocity 0.8, an accented one 1 and a soft one 0.5.
bool ParseStep(const std::string& token, Step& step) {
  if (token == ".") {
    step.kind = Step::Rest;
    return true;
  }
  if (token == "-") {
    step.kind = Step::Hold;
    return true;
  }
  std::string body = token;
  step.kind = Step::Play;
  step.velocity = 0.8f;
  if (!body.empty() && body.back() == '!') {
    step.velocity = 1.f;
    body.pop_back();
  } else if (!body.empty() && body.back() == '?') {
    step.velocity = 0.5f;
    body.pop_back();
  }
  if (body == "x" || body == "X") {
    // The capital wins over a trailing mark: "X?" still plays at 1.
    if (body == "X") step.velocity = 1.f;
    return true;
  }
  // "E4+G4" gives two frequencies, and one bad note rejects the whole token.
  std::stringstream notes(body);
  for (std::string note; std::getline(notes, note, '+');) {
    float hz = 0.f;
    if (!NoteFrequency(note, hz)) return false;
    step.freqs.push_back(hz);
  }
  // A lone "!" or "?" leaves an empty body and fails here.
  return !step.freqs.empty();
}

}  // namespace

// Leaves `hz` untouched on failure, so ParsePitch can go on to read the word as a number. Letters
// must be capitals, which keeps the flat sign 'b' apart from the note B.
bool NoteFrequency(const std::string& word, float& hz) {
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (word.size() < 2 || word[0] < 'A' || word[0] > 'G') return false;
  int semitone = kSemitone[word[0] - 'A'];
  size_t i = 1;
  if (word[i] == '#') {
    ++semitone;
    ++i;
  } else if (word[i] == 'b') {
    --semitone;
    ++i;
  }
  // Catches a name without an octave, such as "C#".
  if (i >= word.size()) return false;
  char* end = nullptr;
  long octave = std::strtol(word.c_str() + i, &end, 10);
  if (*end != '\0' || octave < 0 || octave > 9) return false;
  // Counts semitones so that A4 is 12 * 5 + 9 = 69, the 440 Hz reference. C#5 is 12 * 6 + 1 = 73,
  // four semitones up, about 554.4 Hz. Cb4 comes to 59, the same as B3.
  int midi = 12 * (static_cast<int>(octave) + 1) + semitone;
  hz = 440.f * std::pow(2.f, (midi - 69) / 12.f);
  return true;
}

bool ParseSoundRecipe(const std::string& text, SoundRecipe& recipe, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Returns false so that a caller can report and leave in one statement.
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  std::map<std::string, int> voiceIndex;
  std::map<std::string, Pattern> patterns;
  std::map<std::string, std::vector<LaneItem>> lanes;
  // The map sorts lanes by name, so the order of first appearance is kept here. It decides which
  // of two simultaneous notes comes first, and through that their seeds.
  std::vector<std::string> laneOrder;
  // An `at` line waiting for its voice to be complete. A negative gate means none was given.
  struct AtLine {
    int voice;
    double time, gate;
    float freq, velocity;
    bool ownPitch;
    int line;
  };
  std::vector<AtLine> ats;
  // The voice that indented keys apply to, or null outside a voice block.
  VoiceDef* voice = nullptr;

  while (std::getline(lines, line)) {
    ++number;
    // A comment starts with a '#' that begins a word ("C#4" is a note).
    for (size_t hash = line.find('#'); hash != std::string::npos; hash = line.find('#', hash + 1)) {
      if (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t') {
        line.erase(hash);
        break;
      }
    }
    std::istringstream in(line);
    std::string key;
    // Blank and comment-only lines are skipped but have been counted, so error numbers match the
    // text.
    if (!(in >> key)) continue;
    std::vector<std::string> a;
    for (std::string w; in >> w;) a.push_back(w);
    auto count = [&](size_t lo, size_t hi) { return a.size() >= lo && a.size() <= hi; };
    // Fills the outputs in order from word `from` and stops quietly when the words run out:
    // "vibrato 5.5 0.2" leaves the delay as it was. Extra words are not noticed here, so callers
    // check the count first.
    auto floats = [&](size_t from, std::initializer_list<float*> outs) {
      size_t i = from;
      for (float* o : outs) {
        if (i >= a.size()) return true;  // the rest keep their defaults
        if (!ParseFloat(a[i++], *o)) return false;
      }
      return true;
    };

    if (key == "voice") {
      if (!count(1, 1)) return fail("voice takes a name");
      if (voiceIndex.count(a[0])) return fail("voice " + a[0] + " defined twice");
      // The index is taken before the voice is added, so it is the new slot. Patterns and events
      // refer to voices by index because the vector may move as it grows.
      voiceIndex[a[0]] = static_cast<int>(recipe.voices.size());
      recipe.voices.emplace_back();
      // Must be taken again after each emplace_back, which may have moved the voices.
      voice = &recipe.voices.back();
      voice->name = a[0];
      continue;
    }
    if (key == "pattern") {
      if (a.size() < 3) return fail("pattern takes a name, a voice and steps");
      auto v = voiceIndex.find(a[1]);
      if (v == voiceIndex.end()) return fail("pattern " + a[0] + " plays unknown voice " + a[1]);
      // Creates the pattern on its first line and finds it on later ones, whose steps are appended
      // as long as the voice is the same.
      Pattern& p = patterns[a[0]];
      if (p.voice >= 0 && p.voice != v->second) return fail("pattern " + a[0] + " changes its voice");
      p.voice = v->second;
      for (size_t i = 2; i < a.size(); ++i) {
        if (a[i] == "|") continue;
        Step s;
        if (!ParseStep(a[i], s)) return fail("bad step '" + a[i] + "'");
        p.steps.push_back(s);
      }
      // A pattern or track closes the voice block, so a voice key after it needs a new `voice`
      // line. File settings such as `tempo` leave the block open.
      voice = nullptr;
      continue;
    }
    if (key == "track") {
      if (a.size() < 2) return fail("track takes a lane and patterns");
      if (!lanes.count(a[0])) laneOrder.push_back(a[0]);
      std::vector<LaneItem>& lane = lanes[a[0]];
      for (size_t i = 1; i < a.size(); ++i) {
        std::string item = a[i];
        int times = 1;
        // The repeat is cut off before the rest of the item is read, so "tune@bells*2" and
        // "rest:4*2" both work.
        size_t star = item.find('*');
        if (star != std::string::npos) {
          // atoi gives 0 for a word that is no number, which the range check below turns away.
          times = std::atoi(item.c_str() + star + 1);
          item.erase(star);
          if (times < 1 || times > 1000) return fail("bad repeat in '" + a[i] + "'");
        }
        LaneItem li;
        if (item.rfind("rest:", 0) == 0) {
          li.restSteps = std::atoi(item.c_str() + 5);
          if (li.restSteps < 1) return fail("bad rest '" + a[i] + "'");
        } else {
          size_t at = item.find('@');
          // Without an '@' this takes the whole item. The pattern name is not looked up until all
          // lines are read.
          li.pattern = item.substr(0, at);
          if (at != std::string::npos) {
            li.voice = item.substr(at + 1);
            if (!voiceIndex.count(li.voice)) return fail("unknown voice in '" + a[i] + "'");
          }
        }
        for (int t = 0; t < times; ++t) lane.push_back(li);
      }
      voice = nullptr;
      continue;
    }

    // Must match the branches below. A key left out here ends as "unknown key" or a file setting,
    // and one listed without a branch would be accepted and do nothing.
    static const char* const kVoiceKeys[] = {"wave", "pulse", "freq",  "bend", "vibrato", "detune", "fm", "env",
                                             "hold", "gate",  "filter", "drive", "gain", "pan",    "sends", "at", "transpose"};
    bool voiceKey = std::find_if(std::begin(kVoiceKeys), std::end(kVoiceKeys),
                                 [&](const char* k) { return key == k; }) != std::end(kVoiceKeys);
    if (voiceKey && !voice) return fail("'" + key + "' outside a voice");
    if (voiceKey) {
      VoiceDef& v = *voice;
      if (key == "wave") {
        static const std::map<std::string, Wave> kWaves = {{"sine", Wave::Sine},   {"triangle", Wave::Triangle},
                                                           {"square", Wave::Square}, {"saw", Wave::Saw},
                                                           {"pulse", Wave::Pulse}, {"noise", Wave::Noise},
                                                           {"pink", Wave::Pink}};
        if (!count(1, 1) || !kWaves.count(a[0])) return fail("unknown wave");
        v.wave = kWaves.at(a[0]);
      } else if (key == "pulse") {
        if (!count(1, 1) || !floats(0, {&v.pulseWidth}) || v.pulseWidth <= 0.f || v.pulseWidth >= 1.f)
          return fail("pulse width is between 0 and 1");
      } else if (key == "freq") {
        if (!count(1, 1) || !ParsePitch(a[0], v.freq)) return fail("freq takes Hz or a note name");
      } else if (key == "bend") {
        // The word count must be odd: a start plus pairs, so "12 0 0.05" slides from 12 semitones
        // to 0 in 0.05 s.
        if (a.size() < 3 || a.size() % 2 == 0 || !ParseFloat(a[0], v.bendStart))
          return fail("bend takes a start and pairs of target and time");
        // A second `bend` line replaces the first, whereas `filter` lines add up.
        v.bend.clear();
        for (size_t i = 1; i + 1 < a.size(); i += 2) {
          BendSegment s;
          if (!ParseFloat(a[i], s.semitones) || !ParseFloat(a[i + 1], s.time) || s.time < 0.f)
            return fail("bad bend segment");
          v.bend.push_back(s);
        }
      } else if (key == "vibrato") {
        if (!count(2, 3) || !floats(0, {&v.vibratoRate, &v.vibratoDepth, &v.vibratoDelay}))
          return fail("vibrato takes rate, depth [delay]");
      } else if (key == "detune") {
        if (!count(1, 1) || !floats(0, {&v.detuneCents})) return fail("detune takes cents");
      } else if (key == "fm") {
        if (!count(2, 3) || !floats(0, {&v.fmRatio, &v.fmIndex, &v.fmDecay}) || v.fmRatio <= 0.f)
          return fail("fm takes ratio, index [decay]");
      } else if (key == "env") {
        Envelope& e = v.env;
        // The count is checked first, then the numbers, then their ranges; without a fifth word
        // the curve keeps its value.
        if (!count(4, 5) || !floats(0, {&e.attack, &e.decay, &e.sustain, &e.release, &e.curve}) || e.attack < 0.f ||
            e.decay < 0.f || e.sustain < 0.f || e.sustain > 1.f || e.release < 0.f || e.curve <= 0.f)
          return fail("env takes attack decay sustain release [curve]");
      } else if (key == "hold") {
        if (!count(1, 1) || !floats(0, {&v.hold}) || v.hold < 0.f) return fail("hold takes seconds");
      } else if (key == "gate") {
        if (!count(1, 1) || !floats(0, {&v.gateFraction}) || v.gateFraction <= 0.f) return fail("gate takes a fraction");
      } else if (key == "filter") {
        static const std::map<std::string, FilterType> kTypes = {
            {"lowpass", FilterType::Lowpass}, {"highpass", FilterType::Highpass}, {"bandpass", FilterType::Bandpass}};
        FilterDef f;
        // Four words are refused, because a sweep needs both its end frequency and its time.
        if (!(count(3, 3) || count(5, 5)) || !kTypes.count(a[0])) return fail("filter takes type Hz Q [end-Hz time]");
        f.type = kTypes.at(a[0]);
        if (!floats(1, {&f.freq, &f.q, &f.endFreq, &f.time}) || f.freq <= 0.f || f.q <= 0.f || f.endFreq < 0.f ||
            f.time < 0.f)
          return fail("bad filter values");
        if (v.filters.size() >= 3) return fail("at most three filters per voice");
        v.filters.push_back(f);
      } else if (key == "transpose") {
        if (!count(1, 1) || !floats(0, {&v.transpose}) || std::fabs(v.transpose) > 48.f)
          return fail("transpose takes semitones");
      } else if (key == "drive") {
        if (!count(1, 1) || !floats(0, {&v.drive}) || v.drive < 0.f) return fail("drive takes an amount");
      } else if (key == "gain") {
        if (!count(1, 1) || !floats(0, {&v.gainDb})) return fail("gain takes dB");
      } else if (key == "pan") {
        if (!count(1, 1) || !floats(0, {&v.pan}) || v.pan < -1.f || v.pan > 1.f) return fail("pan is -1 .. 1");
      } else if (key == "sends") {
        if (!count(1, 2) || !floats(0, {&v.reverbSend, &v.echoSend})) return fail("sends takes reverb [echo]");
      } else if (key == "at") {
        // Starts with the voice's own pitch, no gate and full velocity; the optional words then
        // override these in turn.
        AtLine at{voiceIndex[v.name], 0.0, -1.0, v.freq, 1.f, true, number};
        if (!count(1, 4) || !ParseDouble(a[0], at.time) || at.time < 0.0) return fail("at takes a time");
        if (a.size() > 1 && a[1] != "x") {
          if (!ParsePitch(a[1], at.freq)) return fail("bad pitch '" + a[1] + "'");
          at.ownPitch = false;
        }
        if (a.size() > 2 && (!ParseDouble(a[2], at.gate) || at.gate < 0.0)) return fail("bad gate");
        if (a.size() > 3 && !ParseFloat(a[3], at.velocity)) return fail("bad velocity");
        ats.push_back(at);
      }
      continue;
    }

    if (key == "channels") {
      if (!count(1, 1) || (a[0] != "1" && a[0] != "2")) return fail("channels is 1 or 2");
      recipe.channels = a[0][0] - '0';
    } else if (key == "length") {
      // Zero is refused because a length of zero or less stands for automatic.
      if (!count(1, 1) || !ParseDouble(a[0], recipe.length) || recipe.length <= 0.0 || recipe.length > 300.0)
        return fail("length takes seconds up to 300");
    } else if (key == "tail") {
      if (!count(1, 1) || !ParseDouble(a[0], recipe.tail) || recipe.tail < 0.0) return fail("tail takes seconds");
    } else if (key == "loop") {
      if (!count(0, 0)) return fail("loop takes nothing");
      recipe.loop = true;
    } else if (key == "level") {
      if (!count(2, 2) || (a[0] != "peak" && a[0] != "rms") || !ParseFloat(a[1], recipe.levelDb) ||
          recipe.levelDb > -1.f)
        return fail("level takes peak|rms and dBFS up to -1");
      recipe.levelMode = a[0] == "peak" ? LevelMode::Peak : LevelMode::Rms;
    } else if (key == "quality") {
      if (!count(1, 1) || !floats(0, {&recipe.quality}) || recipe.quality < -0.1f || recipe.quality > 1.f)
        return fail("quality is -0.1 .. 1");
    } else if (key == "reverb") {
      if (!count(3, 3) || !floats(0, {&recipe.reverbSize, &recipe.reverbDamp, &recipe.reverbLevel}))
        return fail("reverb takes size damping level");
    } else if (key == "echo") {
      if (!count(3, 3) || !floats(0, {&recipe.echoTime, &recipe.echoFeedback, &recipe.echoLevel}) ||
          recipe.echoTime <= 0.f || recipe.echoTime > 2.f || recipe.echoFeedback >= 1.f)
        return fail("echo takes time (up to 2 s) feedback (< 1) level");
    } else if (key == "tempo") {
      if (!count(1, 1) || !ParseDouble(a[0], recipe.tempo) || recipe.tempo < 20.0 || recipe.tempo > 400.0)
        return fail("tempo is 20 .. 400");
    } else if (key == "steps") {
      // The count test runs first, so a[0] exists when it is read; a word that is no number
      // becomes 0 and fails.
      if (!count(1, 1) || (recipe.stepsPerBeat = std::atoi(a[0].c_str())) < 1 || recipe.stepsPerBeat > 16)
        return fail("steps is 1 .. 16");
    } else if (key == "swing") {
      // Staying below half a step keeps a delayed step ahead of the one after it.
      if (!count(1, 1) || !ParseDouble(a[0], recipe.swing) || recipe.swing < 0.0 || recipe.swing >= 0.5)
        return fail("swing is 0 .. 0.5");
    } else {
      return fail("unknown key '" + key + "'");
    }
  }
  number = 0;

  for (const AtLine& at : ats) {
    const VoiceDef& v = recipe.voices[at.voice];
    NoteEvent e;
    e.voice = at.voice;
    e.start = at.time;
    // An explicit gate wins, even 0, then the voice's `hold`, then attack + decay, which is 0.202
    // s with the default envelope.
    e.gate = at.gate >= 0.0 ? at.gate : (v.hold >= 0.f ? v.hold : v.env.attack + v.env.decay);
    // The pitch is read from the finished voice, so a `freq` line below the `at` still counts.
    // Transpose applies to a pitch written on the line, in Hz too: 660 with transpose 12 plays at
    // 1320. The voice's own pitch is not transposed.
    e.freq = at.ownPitch ? v.freq : at.freq * std::pow(2.f, v.transpose / 12.f);
    e.velocity = at.velocity;
    recipe.events.push_back(e);
  }

  // Seconds per step: 120 beats a minute with 4 steps each gives 0.125. The range checks above
  // keep both divisors positive.
  double step = 60.0 / recipe.tempo / recipe.stepsPerBeat;
  for (const std::string& name : laneOrder) {
    // Counted in steps from time 0 for each lane, so lanes run side by side.
    long position = 0;
    for (const LaneItem& item : lanes[name]) {
      if (item.pattern.empty()) {
        position += item.restSteps;
        continue;
      }
      auto p = patterns.find(item.pattern);
      if (p == patterns.end()) return fail("track " + name + " uses unknown pattern " + item.pattern);
      const Pattern& pat = p->second;
      int voiceId = item.voice.empty() ? pat.voice : voiceIndex[item.voice];
      // With NAME@VOICE the transpose and gate fraction come from the substitute voice too.
      const VoiceDef& v = recipe.voices[voiceId];
      float transpose = std::pow(2.f, v.transpose / 12.f);
      for (size_t i = 0; i < pat.steps.size(); ++i) {
        const Step& s = pat.steps[i];
        // Holds are skipped as well, because the note before them has already counted them.
        if (s.kind != Step::Play) continue;
        // "C4 - - ." holds 3 steps. The count stops at the pattern's end, so a hold that opens the
        // next pattern does not lengthen this note.
        size_t held = 1;
        while (i + held < pat.steps.size() && pat.steps[i + held].kind == Step::Hold) ++held;
        long at = position + static_cast<long>(i);
        NoteEvent e;
        e.voice = voiceId;
        // Odd steps are counted from the start of the lane, not of the pattern, so after a pattern
        // of odd length the swing falls on its other steps. With a step of 0.125 s and swing 0.15,
        // step 3 starts at 0.375 + 0.01875 s.
        e.start = at * step + (at % 2 ? recipe.swing * step : 0.0);
        // Three held steps of 0.125 s at the default fraction of 0.85 sound for 0.31875 s.
        e.gate = held * step * v.gateFraction;
        e.velocity = s.velocity;
        // An `x` step plays the voice's pitch without transpose, and the chord loop below then has
        // nothing to add.
        if (s.freqs.empty()) {
          e.freq = v.freq;
          recipe.events.push_back(e);
        }
        // Each chord note becomes an event of its own with the same start, gate and velocity.
        for (float hz : s.freqs) {
          e.freq = hz * transpose;
          recipe.events.push_back(e);
        }
      }
      position += static_cast<long>(pat.steps.size());
    }
  }
  if (recipe.events.empty()) return fail("nothing plays");
  if (recipe.loop && recipe.length <= 0.0) {
    // A music loop is as long as its longest lane.
    double end = 0.0;
    for (const std::string& name : laneOrder) {
      long steps = 0;
      for (const LaneItem& item : lanes[name]) {
        // The loop above has already failed on unknown patterns, so this lookup adds none. Rests
        // count, so a closing "rest:4" lengthens the loop.
        steps += item.pattern.empty() ? item.restSteps : static_cast<long>(patterns[item.pattern].steps.size());
      }
      end = std::max(end, steps * step);
    }
    // Reached when there are `at` lines alone, which set no length for a loop.
    if (end <= 0.0) return fail("a loop needs a length or tracks");
    recipe.length = end;
  }
  // Stable, so notes that start together keep the order they were added in and the same text gives
  // the same seeds.
  std::stable_sort(recipe.events.begin(), recipe.events.end(),
                   [](const NoteEvent& x, const NoteEvent& y) { return x.start < y.start; });
  // Seeds follow the sorted position: the first is 1, the second 2654435762. The product is cut to
  // 32 bits, and as the factor is odd, different positions below 2^32 get different seeds. Adding
  // a note early in the sound changes the seeds of those after it.
  for (size_t i = 0; i < recipe.events.size(); ++i) recipe.events[i].seed = static_cast<uint32_t>(i * 2654435761u + 1);
  return true;
}

}  // namespace sfx
