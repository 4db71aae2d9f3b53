#pragma once
// A small key-value store kept in one file of the writable directory
// ("settings.txt" for the shared instance).
//
// Values are ints, floats, bools and strings; a getter with the wrong type
// or a missing key returns its default. Setters change memory only: Flush()
// writes the whole store at once, through WriteFileAtomically, so a crash
// leaves the previous or the new file. A missing file is an empty store; a
// damaged one (bad header, bad line, truncated) is one warning line and an
// empty store.

#include <map>
#include <string>

namespace eng {

class Settings {
 public:
  // The store at <writable dir>/settings.txt. Reopened when the writable
  // directory changes (unflushed changes to the old one are lost).
  static Settings& Instance();

  // A store backed by `path`, read at once.
  explicit Settings(std::string path);
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.f) const;
  bool GetBool(const std::string& key, bool fallback = false) const;
  std::string GetString(const std::string& key, const std::string& fallback = {}) const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetBool(const std::string& key, bool value);
  void SetString(const std::string& key, const std::string& value);
  bool Has(const std::string& key) const { return m_values.count(key) != 0; }
  void Remove(const std::string& key);
  void Clear();

  // Writes the store now. False when the file could not be replaced.
  bool Flush();
  // Drops unflushed changes and reads the file again.
  void Reload();
  const std::string& GetPath() const { return m_path; }
  bool IsDirty() const { return m_dirty; }

 private:
  std::string m_path;
  std::map<std::string, std::string> m_values;  // kept as text; typed on read
  bool m_dirty = false;
};

}  // namespace eng
