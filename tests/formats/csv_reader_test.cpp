/*
 * Pins down how the CSV reader finds, copies and converts cells, mostly from text held in memory
 * and finally from packaged files. A row is chosen by the number in its cell 0, not by its
 * position, and a lookup answers 1 when the cell exists and 0 when it does not. The reader keeps a
 * cursor between lookups, so a result can depend on the lookup before it, and the table of cases
 * uses that on purpose.
 */
#include "formats/csv_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/file_scope.h"

namespace {

struct Lookup {
  unsigned row;
  unsigned column;
  std::optional<std::string> cell;  // nothing: the lookup must fail
};

struct LookupCase {
  const char* name;
  std::string text;
  std::vector<Lookup> lookups;  // run in order on one reader (the cursor carries over)
};

// Spells out CR and LF in the failure message; printed raw, the cases that differ only in their
// line ends would look alike.
std::string Show(const std::string& text) {
  std::string shown;
  for (char c : text) {
    if (c == '\n') shown += "\\n";
    else if (c == '\r') shown += "\\r";
    else shown += c;
  }
  return shown;
}

TEST(CSVReaderTest, LookupRules) {
  // The order inside a lookup list matters. In "1,a\n2,b\n1,c\n", finding key 2 first moves the
  // cursor past the first row, so key 1 then gives "c"; the next search for key 2 has to wrap
  // round to the top to find "b" again.
  const std::vector<LookupCase> cases = {
      {"first line without a line break before it (rule c)", "1,2.5,3", {{1, 1, "2.5"}}},
      {"row after a line break (rule d), then back", "h,x\n1,a\n2,b\n",
       {{2, 1, "b"}, {1, 1, "a"}}},
      {"key 1 never matches the row of key 11", "11,x\n1,y\n", {{11, 1, "x"}, {1, 1, "y"}}},
      {"key 1 is missing when only 11 exists", "11,x\n21,y\n", {{11, 1, "x"}, {1, 1, std::nullopt}}},
      {"key 1 does not match 21 after a line break", "h\n21,x\n", {{1, 0, std::nullopt}}},
      {"cell 0 is the key", "7,x\n", {{7, 0, "7"}}},
      {"header line with a word key is skipped", "id,v\n1,5\n", {{1, 1, "5"}}},
      {"empty cell between commas", "5,a,,c\n", {{5, 2, ""}, {5, 3, "c"}}},
      {"short row: cell past the end", "5,a,b\n6,q\n", {{5, 3, std::nullopt}, {5, 4, std::nullopt}}},
      {"short row at the end of the text", "5,a,b", {{5, 3, std::nullopt}, {5, 2, "b"}}},
      {"trailing comma gives one empty cell", "5,a,\n6,z\n",
       {{5, 2, ""}, {5, 3, std::nullopt}, {6, 1, "z"}}},
      {"CR LF line ends stay out of cells", "1,a,b\r\n2,c,d\r\n", {{2, 2, "d"}, {1, 2, "b"}}},
      {"CR-only line ends", "1,a\r2,b\r3,c", {{2, 1, "b"}, {3, 1, "c"}, {1, 1, "a"}}},
      {"missing key", "1,a\n3,c\n", {{2, 0, std::nullopt}, {3, 1, "c"}}},
      {"spaces belong to the cell", "1, a ,b\n", {{1, 1, " a "}}},
      {"the search goes on from the cursor (a later duplicate key wins)", "1,a\n2,b\n1,c\n",
       {{2, 1, "b"}, {1, 1, "c"}, {2, 1, "b"}, {1, 1, "c"}}},
      {"a fresh reader starts at the top", "1,a\n2,b\n1,c\n", {{1, 1, "a"}}},
      {"rows in any order", "3,c\n1,a\n2,b\n", {{1, 1, "a"}, {2, 1, "b"}, {3, 1, "c"}}},
      {"blank lines between rows", "1,a\n\n\n2,b\n", {{2, 1, "b"}, {1, 1, "a"}}},
  };

  for (const LookupCase& c : cases) {
    CSVReader reader;
    reader.OpenBuffer(c.text.data(), c.text.size());
    for (const Lookup& l : c.lookups) {
      char out[32];
      // Without this fill, an untouched buffer could pass for the empty cell that some cases
      // expect.
      std::memset(out, 'X', sizeof out);
      int found = reader.GetColumn(l.row, l.column, out);
      SCOPED_TRACE(std::string(c.name) + ": text \"" + Show(c.text) + "\", row " +
                   std::to_string(l.row) + " column " + std::to_string(l.column));
      if (l.cell) {
        EXPECT_EQ(found, 1);
        EXPECT_EQ(std::string(out), *l.cell);
      } else {
        EXPECT_EQ(found, 0);
      }
    }
  }
}

TEST(CSVReaderTest, ValuesConvertLikeTheCLibrary) {
  // Column numbers count the key as 0, so the empty cell is column 6 and the largest 32-bit value
  // is column 7.
  const std::string text = "1,2.5,42,-1,7abc,x,,4294967295\n";
  CSVReader reader;
  reader.OpenBuffer(text.data(), text.size());
  float f = -9.f;
  EXPECT_EQ(reader.GetValue(1, 1, f), 1);
  EXPECT_FLOAT_EQ(f, 2.5f);
  uint32_t u = 9;
  EXPECT_EQ(reader.GetValue(1, 2, u), 1);
  EXPECT_EQ(u, 42u);
  // Stored as unsigned, -1 becomes 4294967295, the same value that column 7 spells out.
  EXPECT_EQ(reader.GetValue(1, 3, u), 1);
  EXPECT_EQ(u, 0xFFFFFFFFu) << "negative text stored as unsigned 32-bit";
  EXPECT_EQ(reader.GetValue(1, 4, u), 1);
  EXPECT_EQ(u, 7u) << "leading number of a malformed cell";
  EXPECT_EQ(reader.GetValue(1, 5, u), 1);
  EXPECT_EQ(u, 0u) << "no number at all reads 0";
  // Column 5 has just left 0 here, so without a new value the empty cell could pass by writing
  // nothing.
  u = 9;
  EXPECT_EQ(reader.GetValue(1, 6, u), 1);
  EXPECT_EQ(u, 0u) << "empty cell reads 0";
  EXPECT_EQ(reader.GetValue(1, 7, u), 1);
  EXPECT_EQ(u, 4294967295u);

  u = 123;
  f = 4.5f;
  // Two ways to fail: row 1 exists but has no column 20, and no row has key 2.
  EXPECT_EQ(reader.GetValue(1, 20, u), 0);
  EXPECT_EQ(reader.GetValue(2, 1, f), 0);
  EXPECT_EQ(u, 123u) << "a failed lookup keeps the old value";
  EXPECT_FLOAT_EQ(f, 4.5f);
}

TEST(CSVReaderTest, LongCellsNeverOverflowTheirBuffer) {
  const std::string longCell(100, 'm');
  const std::string text = "1," + longCell + ",9\n2,123456789012345678901234567890123456789,\n";
  CSVReader reader;
  reader.OpenBuffer(text.data(), text.size());

  // Char arrays need no padding between them, so a write one byte past cell lands in after[0] and
  // changes its '#'.
  struct Guarded {
    char before[8];
    char cell[8];
    char after[8];
  } g;
  std::memset(&g, '#', sizeof g);
  EXPECT_EQ(reader.GetColumn(1, 1, g.cell, sizeof g.cell), 1);
  EXPECT_EQ(std::string(g.cell), "mmmmmmm") << "cut to the buffer size minus the terminator";
  EXPECT_EQ(std::string(g.after, sizeof g.after), std::string(8, '#'));
  EXPECT_EQ(std::string(g.before, sizeof g.before), std::string(8, '#'));

  char mission[64];
  // No size is passed, yet the 100-character cell must be cut to 63 characters and a terminator,
  // which exactly fills this array.
  EXPECT_EQ(reader.GetColumn(1, 1, mission), 1);
  EXPECT_EQ(std::strlen(mission), 63u);

  // A 39-digit number goes through a 32-byte buffer: the first 31 digits.
  float f = 0.f;
  EXPECT_EQ(reader.GetValue(2, 1, f), 1);
  // The 31 digits make about 1.23e30. All 39 would make about 1.23e38, which a float can still
  // hold, so the two outcomes cannot be confused.
  EXPECT_FLOAT_EQ(f, 1234567890123456789012345678901.f);
  uint32_t after = 5;
  // Column 2 lies behind the 100-character cell, so the scan must go on to the real comma and not
  // to where a copy would have stopped.
  EXPECT_EQ(reader.GetValue(1, 2, after), 1) << "the next cell is still found after a cut one";
  EXPECT_EQ(after, 9u);
}

TEST(CSVReaderTest, NothingReadMeansEveryLookupFails) {
  test::FileScope files;
  CSVReader reader;
  EXPECT_EQ(reader.OpenFile(nullptr), 0);
  // Only the null name is refused with 0. The return value does not tell whether text was loaded;
  // GetText() does.
  EXPECT_EQ(reader.OpenFile("Rez/cfg/missing.csv"), 1) << "a missing file still opens";
  EXPECT_EQ(reader.GetText(), nullptr);
  char cell[8];
  EXPECT_EQ(reader.GetColumn(1, 0, cell), 0);
  float f = 3.f;
  EXPECT_EQ(reader.GetValue(1, 0, f), 0);
  EXPECT_FLOAT_EQ(f, 3.f);

  files.Package("Rez/cfg/empty.csv", "");
  EXPECT_EQ(reader.OpenFile("Rez/cfg/empty.csv"), 1);
  EXPECT_EQ(reader.GetText(), nullptr) << "an empty file leaves no text";

  files.Package("Rez/cfg/t.csv", "1,ok\n");
  CSVReader fromFile("Rez/cfg/t.csv");
  ASSERT_NE(fromFile.GetText(), nullptr);
  // The length counts the line break: "1,ok\n" is five bytes.
  EXPECT_EQ(fromFile.GetLength(), 5u);
  EXPECT_EQ(fromFile.GetColumn(1, 1, cell), 1);
  EXPECT_STREQ(cell, "ok");
  // Closing drops the text, so the lookup that has just succeeded must now fail.
  fromFile.Close();
  EXPECT_EQ(fromFile.GetText(), nullptr);
  EXPECT_EQ(fromFile.GetColumn(1, 1, cell), 0);
}

}  // namespace
