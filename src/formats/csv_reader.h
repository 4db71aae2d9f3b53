#pragma once
// Reads the configuration tables cell by cell.
//
// A table is lines of comma-separated cells (no quoting, no trimming; LF,
// CR LF or CR line ends). Each data row starts with its key, a decimal
// number; rows are found by that key, not by position, so a header line is
// fine as long as its first cell is not a key that is asked for.
//
// The cursor remembers the row of the last successful lookup and the search
// starts there, so reading row 1, then row 2, ... walks the file once.

#include <cstddef>
#include <cstdint>
#include <memory>

class CSVReader {
 public:
  CSVReader();
  // Empty reader, then OpenFile(name).
  explicit CSVReader(const char* name);
  ~CSVReader();
  CSVReader(const CSVReader&) = delete;
  CSVReader& operator=(const CSVReader&) = delete;

  // Reads a package file (descrambled) or a device file whole. Returns 0 for
  // a null name, otherwise 1, also when the file is missing or empty: then
  // GetText() is null and every lookup fails.
  int OpenFile(const char* name);
  // The same from bytes already in memory (copied).
  int OpenBuffer(const char* data, size_t length);
  void Close();

  // Copies cell `column` (0-based; cell 0 is the key) of the row keyed `row`
  // into `out` as a zero-terminated string. 1 on success, 0 when the row or
  // the cell does not exist. A cell longer than outSize - 1 is cut there.
  int GetColumn(unsigned row, unsigned column, char* out, size_t outSize);
  template <size_t N>
  int GetColumn(unsigned row, unsigned column, char (&out)[N]) {
    return GetColumn(row, column, out, N);
  }

  // The cell converted with strtod / strtol (numeric cells hold at most 31
  // characters). Returns the GetColumn result; on 0, `out` keeps its value.
  int GetValue(unsigned row, unsigned column, float& out);
  int GetValue(unsigned row, unsigned column, uint32_t& out);

  // The whole file with a terminating zero, or null when nothing was read.
  const char* GetText() const { return m_pText.get(); }
  uint32_t GetLength() const { return m_nLength; }

 private:
  // Start of the row keyed `row` (a line break before it, or the row
  // itself), or null.
  const char* FindRow(unsigned row) const;

  std::unique_ptr<char[]> m_pText;
  uint32_t m_nLength = 0;
  const char* m_pCursor = nullptr;
};
