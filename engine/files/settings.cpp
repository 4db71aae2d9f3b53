/*
 * Keeps key and value pairs as text in a sorted map and moves them to and from a line-based file.
 * The typed setters turn their value into text and hand it to SetString, while the typed getters
 * parse that text on each call and give the fallback when it does not fit. Reload replaces the map
 * from the file through Parse, and Flush writes what Parse accepts, so the two must change
 * together.
 */
#include "engine/files/settings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"

namespace eng {
namespace {

// File: a header line, one "key<TAB>value" line per entry with \\, \t, \n
// and \r escaped, and an "end <count>" line that proves the file is whole.
constexpr const char kHeader[] = "pocket-order settings 1";

// A raw tab or line break would be taken for a separator by Parse. The backslash is escaped too,
// so that a backslash followed by the letter t in the text does not come back as a tab.
std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

bool Unescape(const std::string& text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    // Steps onto the letter after the backslash; a backslash that ends the text has none and marks
    // the line as damaged.
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return false;
    }
  }
  return true;
}

// Fills `values` as it goes, so a false result can leave some entries behind; Reload clears them.
bool Parse(const std::string& text, std::map<std::string, std::string>& values) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) return false;  // every line ends with LF
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() < 2 || lines.front() != kHeader) return false;
  std::string last = lines.back();
  if (last.rfind("end ", 0) != 0) return false;
  char* tail = nullptr;
  errno = 0;
  unsigned long count = std::strtoul(last.c_str() + 4, &tail, 10);
  // The header and the end line are not entries: three entries make five lines, and the last must
  // read "end 3". A file cut off at a line break fails here or at the missing end line.
  if (errno != 0 || *tail != '\0' || count != lines.size() - 2) return false;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    // Escape leaves no raw tab in a key, so the first one is the separator.
    size_t tab = lines[i].find('\t');
    if (tab == std::string::npos) return false;
    std::string key, value;
    if (!Unescape(lines[i].substr(0, tab), key) || !Unescape(lines[i].substr(tab + 1), value)) return false;
    values[key] = value;
  }
  return true;
}

}  // namespace

Settings& Settings::Instance() {
  static std::unique_ptr<Settings> instance;
  std::string path = FileUtils::Instance().GetWritablePath() + "settings.txt";
  // A changed path destroys the old store, so a reference from an earlier call must not be kept
  // across a change of the writable directory.
  if (!instance || instance->GetPath() != path) instance = std::make_unique<Settings>(path);
  return *instance;
}

Settings::Settings(std::string path) : m_path(std::move(path)) { Reload(); }

void Settings::Reload() {
  m_values.clear();
  m_dirty = false;
  // ReadDeviceFile warns when it cannot open a file; the probe keeps a first run, with no file
  // yet, quiet.
  FILE* probe = std::fopen(m_path.c_str(), "rb");
  if (!probe) return;  // no file yet: an empty store
  std::fclose(probe);
  Bytes bytes = FileUtils::ReadDeviceFile(m_path);
  std::string text(bytes.begin(), bytes.end());
  if (!Parse(text, m_values)) {
    ENG_LOG_WARN("files: settings file %s is damaged; starting empty", m_path.c_str());
    m_values.clear();
  }
}

int Settings::GetInt(const std::string& key, int fallback) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return fallback;
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(it->second.c_str(), &end, 10);
  // Rejects text without digits, trailing characters ("12x"), and numbers out of range. The
  // INT_MAX test matters where long is 64 bits: 3000000000 fits the long but not the int.
  if (end == it->second.c_str() || *end != '\0' || errno != 0 || value < INT_MIN || value > INT_MAX) {
    return fallback;
  }
  return static_cast<int>(value);
}

float Settings::GetFloat(const std::string& key, float fallback) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return fallback;
  char* end = nullptr;
  float value = std::strtof(it->second.c_str(), &end);
  if (end == it->second.c_str() || *end != '\0') return fallback;
  return value;
}

// Just the two exact words count, so an entry stored by SetInt as "1" gives the fallback.
bool Settings::GetBool(const std::string& key, bool fallback) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return fallback;
  if (it->second == "true") return true;
  if (it->second == "false") return false;
  return fallback;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
  auto it = m_values.find(key);
  return it == m_values.end() ? fallback : it->second;
}

void Settings::SetInt(const std::string& key, int value) { SetString(key, std::to_string(value)); }

void Settings::SetFloat(const std::string& key, float value) {
  char buffer[32];
  // Nine significant digits are enough for a float to read back as the same value: 0.1f is stored
  // as "0.100000001".
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
  SetString(key, buffer);
}

void Settings::SetBool(const std::string& key, bool value) { SetString(key, value ? "true" : "false"); }

void Settings::SetString(const std::string& key, const std::string& value) {
  auto it = m_values.find(key);
  // Storing an equal value leaves the dirty flag alone. A new key is stored even when its value is
  // empty.
  if (it != m_values.end() && it->second == value) return;
  m_values[key] = value;
  m_dirty = true;
}

void Settings::Remove(const std::string& key) {
  if (m_values.erase(key)) m_dirty = true;
}

void Settings::Clear() {
  if (!m_values.empty()) m_dirty = true;
  m_values.clear();
}

// Writes whether or not the store is dirty; an empty one becomes the header and "end 0". The flag
// is cleared after a successful write, so a failed one leaves the changes marked as pending.
bool Settings::Flush() {
  std::string text = kHeader;
  text += '\n';
  for (const auto& [key, value] : m_values) {
    text += Escape(key);
    text += '\t';
    text += Escape(value);
    text += '\n';
  }
  text += "end " + std::to_string(m_values.size()) + "\n";
  if (!FileUtils::WriteFileAtomically(m_path, text.data(), text.size())) return false;
  m_dirty = false;
  return true;
}

}  // namespace eng
