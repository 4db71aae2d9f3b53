#pragma once
// TinyXML's document with one more way in: parsing a buffer that is already
// in memory (the level layouts come out of the package that way).

#include <cstddef>

#include <tinyxml.h>

class CXMLDocument : public TiXmlDocument {
 public:
  using TiXmlDocument::LoadFile;

  // Elements nested deeper than this make the document a bad one (the
  // level layouts nest two deep).
  static constexpr size_t kMaxNesting = 256;

  // Parses `length` bytes of `buffer` (no terminator needed). Line ends are
  // normalised first: CR LF and lone CR both become LF, so error rows and
  // text contents are the same for every line-end style. Parsing stops at a
  // zero byte. A document whose elements nest deeper than kMaxNesting is
  // refused unparsed, with an error. True when the document has no error.
  bool LoadFile(const char* buffer, size_t length,
                TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
};
