#pragma once
// How deep the elements of an XML text nest, counted without parsing it.
//
// TinyXML descends one call per element level, so a document nested tens of
// thousands deep runs it out of stack; its readers measure first and refuse
// such a text as a bad file.

#include <cstddef>

namespace eng {

// The deepest element nesting of `size` bytes of `text`, counted the way
// the parser will descend: a start tag that is not empty ("<a/>") opens a
// level, an end tag closes one; comments, CDATA, declarations and
// processing instructions open none, and a ">" inside a quoted attribute
// value does not end its tag. Counting stops once `limit` is passed, so
// the answer is at most limit + 1.
size_t XmlNestingDepth(const char* text, size_t size, size_t limit);

}  // namespace eng
