#include "formats/xml_document.h"

#include <memory>

#include "engine/base/xml_nesting.h"

namespace {

constexpr size_t kTinyXmlOverrun = 4;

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
  if (eng::XmlNestingDepth(text.get(), out, kMaxNesting) > kMaxNesting) {
    ClearError();
    SetError(TIXML_ERROR_PARSING_ELEMENT, text.get(), nullptr, encoding);
    return false;
  }
  Parse(text.get(), nullptr, encoding);
  return !Error();
}
