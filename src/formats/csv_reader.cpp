/*
 * Keeps a table as one zero-terminated copy of its text and answers every lookup by scanning that
 * copy; nothing is split ahead of time. OpenFile passes its bytes to OpenBuffer, GetColumn lets
 * FindRow locate the row and then counts commas, and both GetValue overloads convert the cell that
 * GetColumn copied. GetColumn moves the cursor, so even a read changes the reader's state.
 */
#include "formats/csv_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/files/file_utils.h"

namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// A row ends at a line end or at the terminator.
bool IsRowEnd(char c) { return c == '\0' || IsLineEnd(c); }

// First line break at or after `from` that is followed by `key`. Lone CR
// counts as a line break too, so CR-only files find their rows; in LF and
// CR LF files a CR is never followed by a key, so nothing changes there.
size_t FindKeyAfterLineBreak(std::string_view text, std::string_view key, size_t from) {
  for (size_t i = text.find_first_of("\r\n", from); i != std::string_view::npos;
       i = text.find_first_of("\r\n", i + 1)) {
    // A break may be the last character: substr then yields an empty view, which matches no key.
    if (text.substr(i + 1).starts_with(key)) return i;
  }
  return std::string_view::npos;
}

}  // namespace

CSVReader::CSVReader() = default;

CSVReader::CSVReader(const char* name) { OpenFile(name); }

CSVReader::~CSVReader() = default;

int CSVReader::OpenFile(const char* name) {
  // Closing comes first, so a null name also drops the table held before.
  Close();
  if (!name) return 0;
  eng::FileUtils& files = eng::FileUtils::Instance();
  eng::Bytes bytes = files.GetData(files.FullPathForFilename(name));
  if (!bytes.empty()) OpenBuffer(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return 1;
}

int CSVReader::OpenBuffer(const char* data, size_t length) {
  // This frees the old text, so `data` must not point into what GetText returned.
  Close();
  if (!data || length == 0 || length >= UINT32_MAX) return 1;
  m_pText = std::make_unique<char[]>(length + 1);
  std::memcpy(m_pText.get(), data, length);
  m_pText[length] = '\0';
  m_nLength = static_cast<uint32_t>(length);
  m_pCursor = m_pText.get();
  return 1;
}

void CSVReader::Close() {
  m_pText.reset();
  m_nLength = 0;
  m_pCursor = nullptr;
}

const char* CSVReader::FindRow(unsigned row) const {
  char keyText[16];
  // The comma belongs to the key, so row 1 does not match a line starting "12,".
  int keyLength = std::snprintf(keyText, sizeof keyText, "%u,", row);
  std::string_view key(keyText, static_cast<size_t>(keyLength));
  std::string_view text(m_pText.get(), m_nLength);
  size_t cursor = static_cast<size_t>(m_pCursor - m_pText.get());

  // This can match only at the start of the text, since any later cursor rests on the line break
  // before its row.
  if (text.substr(cursor).starts_with(key)) return m_pCursor;
  size_t found = FindKeyAfterLineBreak(text, key, cursor);
  if (found == std::string_view::npos) {
    // The search wraps round for rows before the cursor; the first line has no break before it and
    // needs its own test.
    if (text.starts_with(key)) return m_pText.get();
    found = FindKeyAfterLineBreak(text, key, 0);
  }
  return found == std::string_view::npos ? nullptr : m_pText.get() + found;
}

int CSVReader::GetColumn(unsigned row, unsigned column, char* out, size_t outSize) {
  if (!m_pText || !out || outSize == 0) return 0;
  const char* p = FindRow(row);
  if (!p) return 0;
  m_pCursor = p;

  while (IsLineEnd(*p)) ++p;
  for (unsigned skipped = 0; skipped < column; ++skipped) {
    while (!IsRowEnd(*p) && *p != ',') ++p;
    if (*p == ',') ++p;
    // For column 3, the row "7,a" reaches its line end with one skip still to go, so the cell does
    // not exist.
    if (IsLineEnd(*p) && skipped + 1 < column) return 0;
  }

  if (*p == '\0') return 0;
  if (IsLineEnd(*p)) {
    // For column 2, "7,a," ends in a comma and has an empty cell there, while "7,a" has none.
    if (p[-1] != ',') return 0;
    out[0] = '\0';
    return 1;
  }
  size_t n = 0;
  while (!IsRowEnd(p[n]) && p[n] != ',' && n + 1 < outSize) {
    out[n] = p[n];
    ++n;
  }
  out[n] = '\0';
  return 1;
}

int CSVReader::GetValue(unsigned row, unsigned column, float& out) {
  if (!m_pText) return 0;
  char cell[32];
  int found = GetColumn(row, column, cell);
  // A cell without a number converts to 0 and still counts as found.
  if (found) out = static_cast<float>(std::strtod(cell, nullptr));
  return found;
}

int CSVReader::GetValue(unsigned row, unsigned column, uint32_t& out) {
  if (!m_pText) return 0;
  char cell[32];
  int found = GetColumn(row, column, cell);
  if (found) out = static_cast<uint32_t>(std::strtol(cell, nullptr, 10));
  return found;
}
