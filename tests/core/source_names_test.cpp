// The game's naming rule for plain records: a struct that only holds data
// is named _st... (like _stBall or _stCueData), so a reader of game code
// tells a record from a class at a glance. Checked over the folders of the
// game's rules and screens.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string WithoutLineComments(const std::string& text) {
  return std::regex_replace(text, std::regex("//[^\n]*"), "");
}

// Names of the structs in `text` whose body declares no function (no
// parenthesis at all): the plain records.
std::vector<std::string> PlainRecordNames(const std::string& source) {
  const std::string text = WithoutLineComments(source);
  std::vector<std::string> names;
  const std::regex head(R"(\bstruct\s+(\w+)\s*(:[^{;]*)?\{)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), head); it != std::sregex_iterator(); ++it) {
    size_t i = static_cast<size_t>(it->position(0) + it->length(0));
    int depth = 1;
    const size_t begin = i;
    while (depth > 0 && i < text.size()) {
      if (text[i] == '{') ++depth;
      if (text[i] == '}') --depth;
      ++i;
    }
    const std::string body = text.substr(begin, i - begin);
    if (body.find('(') == std::string::npos) names.push_back((*it)[1]);
  }
  return names;
}

TEST(SourceNames, RecognisesPlainRecords) {
  const std::string sample =
      "struct _stOk { int a; };\n"
      "struct Corners { float x[4]; }; // a plain record\n"
      "struct Painter { void Draw() const; };\n";
  EXPECT_EQ(PlainRecordNames(sample), (std::vector<std::string>{"_stOk", "Corners"}));
}

TEST(SourceNames, PlainRecordsOfTheGameAreNamedSt) {
  // The platform folder's host-link records are shared with the test host
  // and keep their names for now.
  for (const char* folder : {"src/app", "src/core", "src/data", "src/formats", "src/gui", "src/table"}) {
    const fs::path root = fs::path(POCKET_SOURCE_DIR) / folder;
    ASSERT_TRUE(fs::is_directory(root)) << root;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      for (const std::string& name : PlainRecordNames(ReadText(entry.path()))) {
        EXPECT_EQ(name.rfind("_st", 0), 0u)
            << "plain record " << name << " in " << entry.path().lexically_relative(POCKET_SOURCE_DIR)
            << " should be named _st...";
      }
    }
  }
}

}  // namespace
