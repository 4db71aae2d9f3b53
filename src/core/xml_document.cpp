#include "core/xml_document.h"

#include <memory>

bool CXMLDocument::LoadFile(const char* buffer, size_t length, TiXmlEncoding encoding) {
  Clear();
  location.Clear();
  if (!buffer) length = 0;

  std::unique_ptr<char[]> text(new char[length + 1]);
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

  Parse(text.get(), nullptr, encoding);
  return !Error();
}
