#include "core/xml_document.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr size_t kTinyXmlOverrun = 4;

// Moves `at` past the first `end` at or after it (to the end of the text
// when there is none).
size_t SkipPast(const char* text, size_t size, size_t at, const char* end) {
  const size_t length = std::strlen(end);
  for (; at + length <= size; ++at) {
    if (std::memcmp(text + at, end, length) == 0) return at + length;
  }
  return size;
}

// How deep the elements of `text` nest, counted the way the parser will
// descend: every start tag that is not empty ("<a/>") opens a level, every
// end tag closes one; comments, CDATA, declarations and processing
// instructions open none, and a ">" inside a quoted attribute value does not
// end its tag. Stops counting once `limit` is passed.
size_t NestingDepth(const char* text, size_t size, size_t limit) {
  size_t depth = 0;
  size_t deepest = 0;
  size_t at = 0;
  while (at < size && deepest <= limit) {
    if (text[at] != '<') {
      ++at;
      continue;
    }
    const char next = at + 1 < size ? text[at + 1] : '\0';
    if (std::strncmp(text + at, "<!--", 4) == 0) {
      at = SkipPast(text, size, at + 4, "-->");
    } else if (std::strncmp(text + at, "<![CDATA[", 9) == 0) {
      at = SkipPast(text, size, at + 9, "]]>");
    } else if (next == '?') {
      at = SkipPast(text, size, at + 2, "?>");
    } else if (next == '!') {
      at = SkipPast(text, size, at + 2, ">");
    } else if (next == '/') {
      if (depth > 0) --depth;
      at = SkipPast(text, size, at + 2, ">");
    } else {
      // A start tag: find its ">" outside quotes.
      char quote = '\0';
      char last = '\0';
      ++at;
      for (; at < size; ++at) {
        const char c = text[at];
        if (quote) {
          if (c == quote) quote = '\0';
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        } else if (c != ' ' && c != '\t' && c != '\n') {
          last = c;
        }
      }
      if (last != '/') deepest = std::max(deepest, ++depth);
      if (at < size) ++at;
    }
  }
  return deepest;
}

}  // namespace

bool CXMLDocument::LoadFile(const char* buffer, size_t length, TiXmlEncoding encoding) {
  Clear();
  location.Clear();
  if (!buffer) length = 0;

  // TinyXML steps over a UTF-8 character by the length its lead byte
  // announces, so a lead byte just before the end takes it up to three
  // bytes past the terminator. The zeros after the terminator keep it
  // inside the buffer, where it stops.
  std::unique_ptr<char[]> text(new char[length + 1 + kTinyXmlOverrun]());
  size_t out = 0;
  for (size_t in = 0; in < length && buffer[in] != '\0'; ++in) {
    if (buffer[in] == '\r') {
      text[out++] = '\n';
      if (in + 1 < length && buffer[in + 1] == '\n') ++in;
    } else {
      text[out++] = buffer[in];
    }
  }
  text[out] = '\0';

  // The parser descends one call per element level, so a document nested
  // tens of thousands deep would run it out of stack: such a file is
  // refused as a bad one before it is parsed.
  if (NestingDepth(text.get(), out, kMaxNesting) > kMaxNesting) {
    ClearError();
    SetError(TIXML_ERROR_PARSING_ELEMENT, text.get(), nullptr, encoding);
    return false;
  }
  Parse(text.get(), nullptr, encoding);
  return !Error();
}
