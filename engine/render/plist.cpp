/*
 * Turns property-list XML into a tree of PlistValue nodes and reads that tree back through
 * forgiving conversions. The text passes a nesting check, then TinyXML, then a recursive walk that
 * builds each value and moves it into its parent. Lookups by key share Find, so a missing member
 * yields the caller's fallback or empty text instead of an error. Geometry strings and base64 have
 * small scanners of their own.
 */
#include "engine/render/plist.h"

#include <tinyxml.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/xml_nesting.h"

namespace eng {
namespace {

// GetText gives null for an element with no text; the empty string lets strtod, DecodeBase64 and
// std::string take the result unchecked.
const char* ElementText(const TiXmlElement* element) {
  const char* text = element->GetText();
  return text ? text : "";
}

// Depth limit so a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 64;
// Element nesting the XML parser is allowed to descend into at all.
constexpr size_t kMaxXmlNesting = 256;

// The root has depth 0, so depths 0 to 64 are accepted and 65 fails. A failure unwinds through the
// callers with the first message kept. By then `out` may hold the earlier members of a container,
// so only the return value tells whether it is complete.
bool ParseElement(const TiXmlElement* element, PlistValue& out, int depth, std::string* error) {
  if (depth > kMaxDepth) {
    if (error) *error = "nesting too deep";
    return false;
  }
  const std::string tag = element->Value();
  if (tag == "dict") {
    out = PlistValue::MakeDict();
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
      if (std::strcmp(child->Value(), "key") != 0) {
        if (error) *error = std::string("dict member without a key at line ") + std::to_string(child->Row());
        return false;
      }
      std::string key = ElementText(child);
      const TiXmlElement* valueElement = child->NextSiblingElement();
      if (!valueElement) {
        if (error) *error = "key " + key + " has no value";
        return false;
      }
      PlistValue value;
      if (!ParseElement(valueElement, value, depth + 1, error)) return false;
      out.AddMember(std::move(key), std::move(value));
      // The value was consumed with its key, so the loop must step on from it; otherwise the value
      // would be taken for the next key and rejected.
      child = valueElement;
    }
    return true;
  }
  if (tag == "array") {
    out = PlistValue::MakeArray();
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
      PlistValue value;
      if (!ParseElement(child, value, depth + 1, error)) return false;
      out.AddItem(std::move(value));
    }
    return true;
  }
  if (tag == "string" || tag == "date") {
    out = PlistValue::MakeString(ElementText(element));
    return true;
  }
  if (tag == "real" || tag == "integer") {
    // strtod reads the leading number and ignores the rest, so empty text becomes 0, not an error.
    // Integers are held as doubles too, so beyond 2^53 they may be rounded.
    out = PlistValue::MakeNumber(std::strtod(ElementText(element), nullptr), tag == "integer");
    return true;
  }
  if (tag == "true" || tag == "false") {
    out = PlistValue::MakeBool(tag == "true");
    return true;
  }
  if (tag == "data") {
    std::vector<uint8_t> bytes;
    if (!DecodeBase64(ElementText(element), bytes)) {
      if (error) *error = "bad base64 data at line " + std::to_string(element->Row());
      return false;
    }
    out = PlistValue::MakeData(std::move(bytes));
    return true;
  }
  if (error) *error = "unknown element <" + tag + "> at line " + std::to_string(element->Row());
  return false;
}

// Pulls the numbers out of "{{1,2},{3,4}}" in order.
int ParseNumbers(const std::string& text, float* out, int max) {
  int count = 0;
  const char* p = text.c_str();
  while (*p && count < max) {
    if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
      char* end = nullptr;
      float value = std::strtof(p, &end);
      // A lone sign or dot starts like a number but strtof consumes nothing; stepping over it
      // keeps the loop moving.
      if (end == p) {
        ++p;
        continue;
      }
      out[count++] = value;
      p = end;
    } else {
      ++p;
    }
  }
  return count;
}

// Takes the standard alphabet and the URL-safe one, where - and _ replace + and /. Other
// characters give -1, which DecodeBase64 rejects.
int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

}  // namespace

// Scans in insertion order, so the first of two equal keys wins. The pointer goes into m_values
// and can dangle once a member is added.
const PlistValue* PlistValue::Find(const std::string& key) const {
  if (m_type != Type::Dict) return nullptr;
  for (size_t i = 0; i < m_keys.size(); ++i)
    if (m_keys[i] == key) return &m_values[i];
  return nullptr;
}

double PlistValue::AsNumber(double fallback) const {
  switch (m_type) {
    case Type::Real:
    case Type::Integer: return m_number;
    case Type::Bool: return m_bool ? 1.0 : 0.0;
    case Type::String: {
      char* end = nullptr;
      double value = std::strtod(m_text.c_str(), &end);
      // `end` stays at the start when no number was found: "12px" gives 12, "px" gives the
      // fallback.
      return end == m_text.c_str() ? fallback : value;
    }
    default: return fallback;
  }
}

bool PlistValue::AsBool(bool fallback) const {
  switch (m_type) {
    case Type::Bool: return m_bool;
    case Type::Real:
    case Type::Integer: return m_number != 0.0;
    case Type::String:
      // Exact, case-sensitive spellings only: "yes" or "2" gives the fallback.
      if (m_text == "true" || m_text == "YES" || m_text == "1") return true;
      if (m_text == "false" || m_text == "NO" || m_text == "0") return false;
      return fallback;
    default: return fallback;
  }
}

std::string PlistValue::AsString() const {
  switch (m_type) {
    case Type::String: return m_text;
    case Type::Integer: {
      // Kept as a double: a file's integer beyond 64 bits prints as one.
      if (std::fabs(m_number) < 9.2e18) return std::to_string(static_cast<long long>(m_number));
      // The largest double has 309 digits before the point, so 400 characters also hold the sign
      // and terminator.
      char text[400];
      std::snprintf(text, sizeof text, "%.0f", m_number);
      return text;
    }
    // Prints six decimals: 0.5 becomes "0.500000".
    case Type::Real: return std::to_string(m_number);
    case Type::Bool: return m_bool ? "true" : "false";
    default: return {};
  }
}

double PlistValue::NumberAt(const std::string& key, double fallback) const {
  const PlistValue* value = Find(key);
  return value ? value->AsNumber(fallback) : fallback;
}

int PlistValue::IntAt(const std::string& key, int fallback) const {
  const double value = NumberAt(key, fallback);
  // NaN would fail both range comparisons and reach the cast, which is undefined for it. The range
  // checks protect the cast too: 3e9 gives INT_MAX, while -2.7 is cut to -2.
  if (std::isnan(value)) return fallback;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(value);
}

bool PlistValue::BoolAt(const std::string& key, bool fallback) const {
  const PlistValue* value = Find(key);
  return value ? value->AsBool(fallback) : fallback;
}

std::string PlistValue::StringAt(const std::string& key) const {
  const PlistValue* value = Find(key);
  return value ? value->AsString() : std::string();
}

PlistValue PlistValue::MakeString(std::string text) {
  PlistValue v;
  v.m_type = Type::String;
  v.m_text = std::move(text);
  return v;
}

PlistValue PlistValue::MakeNumber(double value, bool integer) {
  PlistValue v;
  v.m_type = integer ? Type::Integer : Type::Real;
  v.m_number = value;
  return v;
}

PlistValue PlistValue::MakeBool(bool value) {
  PlistValue v;
  v.m_type = Type::Bool;
  v.m_bool = value;
  return v;
}

PlistValue PlistValue::MakeData(std::vector<uint8_t> bytes) {
  PlistValue v;
  v.m_type = Type::Data;
  v.m_data = std::move(bytes);
  return v;
}

PlistValue PlistValue::MakeDict() {
  PlistValue v;
  v.m_type = Type::Dict;
  return v;
}

PlistValue PlistValue::MakeArray() {
  PlistValue v;
  v.m_type = Type::Array;
  return v;
}

// Keys and values are parallel arrays and must grow together, or Find and GetKey would pair the
// wrong entries. Equal keys are not merged.
void PlistValue::AddMember(std::string key, PlistValue value) {
  m_keys.push_back(std::move(key));
  m_values.push_back(std::move(value));
}

void PlistValue::AddItem(PlistValue value) { m_values.push_back(std::move(value)); }

bool ParsePlist(const std::string& xml, PlistValue& out, std::string* error) {
  // Drops the caller's old value, so a failure before the tree is built leaves type None.
  out = PlistValue{};
  // TinyXML steps over a UTF-8 character by the length its lead byte
  // announces, so a lead byte just before the end takes it up to three
  // bytes past the terminator; zeros after it keep the parse in the buffer.
  std::string padded;
  padded.reserve(xml.size() + 4);
  padded.append(xml).append(4, '\0');
  // TinyXML would run out of stack on a file nested tens of thousands deep.
  // (The parse stops at a zero byte; so does the count.)
  if (XmlNestingDepth(xml.data(), strnlen(xml.data(), xml.size()), kMaxXmlNesting) > kMaxXmlNesting) {
    if (error) *error = "elements nested deeper than " + std::to_string(kMaxXmlNesting);
    return false;
  }
  TiXmlDocument document;
  document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (document.Error()) {
    if (error) *error = std::string(document.ErrorDesc()) + " at line " + std::to_string(document.ErrorRow());
    return false;
  }
  const TiXmlElement* root = document.RootElement();
  // The plist wrapper is optional: a bare dict or array root works too. An empty wrapper leaves no
  // root and fails below.
  if (root && std::strcmp(root->Value(), "plist") == 0) root = root->FirstChildElement();
  if (!root) {
    if (error) *error = "no root element";
    return false;
  }
  return ParseElement(root, out, 0, error);
}

// Numbers after the second are ignored; with fewer than two, `out` is left untouched.
bool ParsePlistPoint(const std::string& text, Vec2& out) {
  float n[2];
  if (ParseNumbers(text, n, 2) != 2) return false;
  out = Vec2(n[0], n[1]);
  return true;
}

bool ParsePlistSize(const std::string& text, Size& out) {
  float n[2];
  if (ParseNumbers(text, n, 2) != 2) return false;
  out = Size(n[0], n[1]);
  return true;
}

// Origin first, then size: "{{2,4},{60,40}}" gives x 2, y 4, width 60, height 40.
bool ParsePlistRect(const std::string& text, Rect& out) {
  float n[4];
  if (ParseNumbers(text, n, 4) != 4) return false;
  out = Rect(n[0], n[1], n[2], n[3]);
  return true;
}

bool DecodeBase64(const std::string& text, std::vector<uint8_t>& out) {
  out.clear();
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    // Padding ends the data. Leftover bits, fewer than eight, are dropped.
    if (c == '=' ) break;
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    int digit = Base64Digit(c);
    if (digit < 0) return false;
    // In "TWFu", T and W are 19 and 22, so the buffer holds 1238 in 12 bits; 1238 >> 4 gives byte
    // 77, and four bits wait for the next digit. Bits already used may shift out of the top.
    buffer = (buffer << 6) | static_cast<uint32_t>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((buffer >> bits) & 0xff));
    }
  }
  return true;
}

}  // namespace eng
