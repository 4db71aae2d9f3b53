/*
 * Reads a font recipe line by line: the comment is cut off, the rest is split at blanks into a key
 * and its arguments, and the key's branch checks their count, form and range. The small parsers
 * accept a word only if all of it was used, and ParseFontRecipe turns a refusal into a message
 * with the line number. Keys may come in any order, and a repeated key replaces the earlier value.
 * Values are stored while parsing, so after a failure the recipe may be partly filled.
 */
#include "font_recipe.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace fontgen {
namespace {

// "#3b2410" becomes 0x3b2410; shifting and keeping the low 8 bits gives 0x3b, 0x24 and 0x10, that
// is 59, 36 and 16.
bool ParseColour(const std::string& word, Rgb& out) {
  if (word.size() != 7 || word[0] != '#') return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(word.c_str() + 1, &end, 16);
  if (*end != '\0') return false;
  out.r = static_cast<uint8_t>(v >> 16);
  out.g = static_cast<uint8_t>(v >> 8);
  out.b = static_cast<uint8_t>(v);
  return true;
}

bool ParseFloat(const std::string& word, float& out) {
  char* end = nullptr;
  out = std::strtof(word.c_str(), &end);
  // An empty word also ends at the terminator, so it needs its own test. out has been written even
  // when the word is refused.
  return !word.empty() && *end == '\0';
}

bool ParseInt(const std::string& word, int& out) {
  char* end = nullptr;
  long v = std::strtol(word.c_str(), &end, 10);
  out = static_cast<int>(v);
  return !word.empty() && *end == '\0';
}

bool ParseChars(const std::vector<std::string>& words, std::vector<uint32_t>& out) {
  for (const std::string& w : words) {
    size_t dash = w.find('-');
    int lo = 0, hi = 0;
    if (dash == std::string::npos) {
      if (!ParseInt(w, lo)) return false;
      // A missing number on either side of the dash, as in "32-" or "-5", leaves an empty half,
      // which ParseInt refuses.
      hi = lo;
    } else if (!ParseInt(w.substr(0, dash), lo) || !ParseInt(w.substr(dash + 1), hi)) {
      return false;
    }
    // Control codes below 32 and values past the last Unicode code point are refused before the
    // loop, which also limits how much it can add.
    if (lo < 32 || hi < lo || hi > 0x10FFFF) return false;
    for (int c = lo; c <= hi; ++c) out.push_back(static_cast<uint32_t>(c));
  }
  // unique removes only neighbouring duplicates, so the list is sorted first. "32-40 35" then
  // holds 35 once.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

}  // namespace

bool ParseFontRecipe(const std::string& text, FontRecipe& recipe, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Returns false so that a caller can report and leave in one statement; number is captured by
  // reference and is the current line.
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    // "#" at the start of a line, or followed by a blank, begins a comment;
    // "#3b2410" is a colour.
    for (size_t hash = line.find('#'); hash != std::string::npos; hash = line.find('#', hash + 1)) {
      // The end of the line is tested before the next character is read. "size 72 # big" is cut to
      // "size 72 ".
      if (hash == 0 || hash + 1 == line.size() || line[hash + 1] == ' ' || line[hash + 1] == '\t') {
        line.erase(hash);
        break;
      }
    }
    std::istringstream in(line);
    std::string key;
    // Blank and comment-only lines have no key, but they were counted, so reported numbers match
    // the text.
    if (!(in >> key)) continue;
    std::vector<std::string> args;
    for (std::string w; in >> w;) args.push_back(w);
    auto need = [&](size_t lo, size_t hi) { return args.size() >= lo && args.size() <= hi; };

    if (key == "face") {
      if (!need(1, 1)) return fail("face takes one file name");
      recipe.face = args[0];
    } else if (key == "size") {
      // need comes first in the condition, so args[0] is read only when it exists; the branches
      // below rely on the same order.
      if (!need(1, 1) || !ParseInt(args[0], recipe.size) || recipe.size < 4 || recipe.size > 256)
        return fail("size takes a pixel size from 4 to 256");
    } else if (key == "chars") {
      // ParseChars appends, so a second chars line would otherwise add to the first.
      recipe.chars.clear();
      if (args.empty() || !ParseChars(args, recipe.chars)) return fail("chars takes ranges like 32-126");
    } else if (key == "fill") {
      if (!need(1, 2) || !ParseColour(args[0], recipe.fillTop)) return fail("fill takes one or two #rrggbb colours");
      // A single colour gives a flat fill, and any bottom colour from an earlier fill line is
      // dropped.
      recipe.fillBottom = recipe.fillTop;
      if (args.size() == 2 && !ParseColour(args[1], recipe.fillBottom)) return fail("bad bottom fill colour");
    } else if (key == "outline") {
      if (!need(2, 2) || !ParseFloat(args[0], recipe.outline) || recipe.outline < 0.f ||
          !ParseColour(args[1], recipe.outlineColour))
        return fail("outline takes a width and a #rrggbb colour");
    } else if (key == "shadow") {
      if (!need(4, 5) || !ParseFloat(args[0], recipe.shadowDx) || !ParseFloat(args[1], recipe.shadowDy) ||
          !ParseColour(args[2], recipe.shadowColour) || !ParseFloat(args[3], recipe.shadowOpacity) ||
          recipe.shadowOpacity < 0.f || recipe.shadowOpacity > 1.f)
        return fail("shadow takes dx dy #rrggbb opacity [blur]");
      // Without this reset, a shadow line with no blur would keep the blur of an earlier one.
      recipe.shadowBlur = 0;
      if (args.size() == 5 && (!ParseInt(args[4], recipe.shadowBlur) || recipe.shadowBlur < 0 || recipe.shadowBlur > 16))
        return fail("shadow blur is 0 to 16 pixels");
    } else if (key == "spacing") {
      // Negative spacing is accepted; it shortens the advances and moves letters closer.
      if (!need(1, 1) || !ParseInt(args[0], recipe.spacing)) return fail("spacing takes whole pixels");
    } else if (key == "padding") {
      if (!need(1, 1) || !ParseInt(args[0], recipe.padding) || recipe.padding < 0 || recipe.padding > 16)
        return fail("padding is 0 to 16 pixels");
    } else if (key == "bold") {
      if (!need(1, 1) || !ParseFloat(args[0], recipe.bold) || recipe.bold < 0.f || recipe.bold > 8.f)
        return fail("bold is 0 to 8 pixels");
    } else {
      return fail("unknown key '" + key + "'");
    }
  }
  number = 0;
  if (recipe.face.empty()) return fail("no face given");
  if (recipe.size == 0) return fail("no size given");
  if (recipe.chars.empty()) {
    for (uint32_t c = 32; c <= 126; ++c) recipe.chars.push_back(c);
  }
  return true;
}

}  // namespace fontgen
