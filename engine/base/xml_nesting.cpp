/*
 * Measures element nesting in one forward scan with a depth counter and no recursion, so deep
 * input costs no stack. Each "<" is classified by what follows it; markup that opens no element is
 * skipped whole, so that tags inside comments or CDATA are not counted.
 */
#include "engine/base/xml_nesting.h"

#include <algorithm>
#include <cstring>

namespace eng {
namespace {

// Moves `at` past the first `end` at or after it (to the end of the text
// when there is none).
size_t SkipPast(const char* text, size_t size, size_t at, const char* end) {
  const size_t length = std::strlen(end);
  for (; at + length <= size; ++at) {
    if (std::memcmp(text + at, end, length) == 0) return at + length;
  }
  return size;
}

bool StartsWith(const char* text, size_t size, size_t at, const char* prefix) {
  const size_t length = std::strlen(prefix);
  return at + length <= size && std::memcmp(text + at, prefix, length) == 0;
}

}  // namespace

size_t XmlNestingDepth(const char* text, size_t size, size_t limit) {
  if (!text) return 0;
  size_t depth = 0;
  size_t deepest = 0;
  size_t at = 0;
  // Stops as soon as the limit is passed: with limit 2, a third open level ends the scan and
  // returns 3.
  while (at < size && deepest <= limit) {
    if (text[at] != '<') {
      ++at;
      continue;
    }
    const char next = at + 1 < size ? text[at + 1] : '\0';
    if (StartsWith(text, size, at, "<!--")) {
      // Starts after the opening "<!--", so its own dashes cannot serve as the end marker.
      at = SkipPast(text, size, at + 4, "-->");
    } else if (StartsWith(text, size, at, "<![CDATA[")) {
      at = SkipPast(text, size, at + 9, "]]>");
    } else if (next == '?') {
      at = SkipPast(text, size, at + 2, "?>");
    } else if (next == '!') {
      at = SkipPast(text, size, at + 2, ">");
    } else if (next == '/') {
      // A stray end tag must not wrap the unsigned depth below zero.
      if (depth > 0) --depth;
      at = SkipPast(text, size, at + 2, ">");
    } else {
      // A start tag: its ">" is the first one outside quotes.
      char quote = '\0';
      char last = '\0';
      for (++at; at < size; ++at) {
        const char c = text[at];
        if (quote) {
          if (c == quote) quote = '\0';
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
          last = c;
        }
      }
      // Only the last non-blank character outside quotes decides: "<a/ >" is empty, while <a
      // b="/"> opens a level.
      if (last != '/') deepest = std::max(deepest, ++depth);
      if (at < size) ++at;
    }
  }
  return deepest;
}

}  // namespace eng
