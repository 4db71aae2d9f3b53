// The XML buffer parse that the level layouts go through, on any bytes,
// with every line-end style: the whole tree is then walked and printed.

#include <cstdint>

#include "formats/xml_document.h"
#include "fuzz_support.h"

namespace {

void Walk(const TiXmlNode* node, int depth) {
  for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
    (void)child->Value();
    if (const TiXmlElement* element = child->ToElement()) {
      (void)element->GetText();
      for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        int ignored = 0;
        (void)a->QueryIntValue(&ignored);
      }
    }
    if (depth < 256) Walk(child, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Room for a document nested 50,000 deep (about 150 KB), past the
  // parser's nesting limit by far.
  fuzz::DefaultMaxLen(argc, argv, 256 * 1024);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CXMLDocument doc;
  const bool ok = doc.LoadFile(reinterpret_cast<const char*>(data), size);
  if (!ok) {
    (void)doc.ErrorRow();
    (void)doc.ErrorDesc();
    return 0;
  }
  Walk(&doc, 0);
  TiXmlPrinter printer;
  doc.Accept(&printer);
  return 0;
}
