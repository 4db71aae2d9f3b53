#pragma once
// XML property lists (sprite sheets, particle files) as a tree of values.
//
// Supported elements: dict, array, string, real, integer, true, false, data
// (base64, kept decoded), date (kept as its text). Dictionaries keep the
// order of the file.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace eng {

class PlistValue {
 public:
  enum class Type { None, String, Real, Integer, Bool, Data, Dict, Array };

  Type GetType() const { return m_type; }
  bool IsDict() const { return m_type == Type::Dict; }
  bool IsArray() const { return m_type == Type::Array; }

  // Dictionary member or null (also for a value that is not a dictionary).
  const PlistValue* Find(const std::string& key) const;
  size_t GetDictSize() const { return m_keys.size(); }
  const std::string& GetKey(size_t i) const { return m_keys[i]; }
  const PlistValue& GetValue(size_t i) const { return m_values[i]; }
  // Array members (dictionary values for a dictionary).
  const std::vector<PlistValue>& GetItems() const { return m_values; }

  // Conversions: numbers from real, integer, bool or numeric strings;
  // `fallback` when the value has no sensible number.
  double AsNumber(double fallback = 0.0) const;
  bool AsBool(bool fallback = false) const;
  // Text of a string, number or date; empty otherwise.
  std::string AsString() const;
  const std::vector<uint8_t>& AsData() const { return m_data; }

  // Lookups that combine Find and a conversion.
  double NumberAt(const std::string& key, double fallback = 0.0) const;
  // The number cut to a whole int and clamped to the int range; `fallback`
  // for a missing or non-numeric value and for NaN.
  int IntAt(const std::string& key, int fallback = 0) const;
  bool BoolAt(const std::string& key, bool fallback = false) const;
  std::string StringAt(const std::string& key) const;

  static PlistValue MakeString(std::string text);
  static PlistValue MakeNumber(double value, bool integer);
  static PlistValue MakeBool(bool value);
  static PlistValue MakeData(std::vector<uint8_t> bytes);
  static PlistValue MakeDict();
  static PlistValue MakeArray();
  void AddMember(std::string key, PlistValue value);
  void AddItem(PlistValue value);

 private:
  Type m_type = Type::None;
  std::string m_text;
  double m_number = 0.0;
  bool m_bool = false;
  std::vector<uint8_t> m_data;
  std::vector<std::string> m_keys;     // dictionaries
  std::vector<PlistValue> m_values;    // dictionary values or array items
};

// Parses a whole property list; its root dictionary (or array) goes to
// `out`. False with `error` set on malformed XML or a missing root.
bool ParsePlist(const std::string& xml, PlistValue& out, std::string* error = nullptr);

// "{x,y}" and "{{x,y},{w,h}}" as the sheet format writes them.
bool ParsePlistPoint(const std::string& text, Vec2& out);
bool ParsePlistSize(const std::string& text, Size& out);
bool ParsePlistRect(const std::string& text, Rect& out);

bool DecodeBase64(const std::string& text, std::vector<uint8_t>& out);

}  // namespace eng
