#include "formats/xml_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string WithLineEnds(const std::string& lf, const std::string& end) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += end;
    else out += c;
  }
  return out;
}

struct Parsed {
  bool ok = false;
  std::string root;
  std::vector<std::string> texts;
  int errorRow = 0;
  int errorCol = 0;
};

Parsed Parse(const std::string& text) {
  CXMLDocument doc;
  Parsed p;
  p.ok = doc.LoadFile(text.data(), text.size());
  p.errorRow = doc.ErrorRow();
  p.errorCol = doc.ErrorCol();
  if (const TiXmlElement* root = doc.RootElement()) {
    p.root = root->Value();
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
      p.texts.push_back(std::string(e->Value()) + "=" + (e->GetText() ? e->GetText() : ""));
    }
  }
  return p;
}

TEST(XMLDocumentTest, EveryLineEndStyleParsesTheSame) {
  // Keep line ends inside text as they are, so a CR that was not turned
  // into LF would show.
  TiXmlBase::SetCondenseWhiteSpace(false);
  const std::string lf =
      "<?xml version=\"1.0\"?>\n<Layout>\n  <Level0Mode>1</Level0Mode>\n"
      "  <Note>two\nlines</Note>\n  <Level0Amout>3</Level0Amout>\n</Layout>\n";
  const Parsed expected = Parse(lf);
  ASSERT_TRUE(expected.ok);
  ASSERT_EQ(expected.root, "Layout");
  ASSERT_EQ(expected.texts,
            (std::vector<std::string>{"Level0Mode=1", "Note=two\nlines", "Level0Amout=3"}));

  for (const char* end : {"\r\n", "\r"}) {
    SCOPED_TRACE(end[1] ? "CR LF" : "CR only");
    Parsed p = Parse(WithLineEnds(lf, end));
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.root, expected.root);
    EXPECT_EQ(p.texts, expected.texts) << "line ends inside text become LF";
  }
  TiXmlBase::SetCondenseWhiteSpace(true);
}

TEST(XMLDocumentTest, ErrorsPointAtTheSameRowForEveryLineEnd) {
  const std::string lf = "<Layout>\n  <A>1</A>\n  <B>2</C>\n</Layout>\n";
  Parsed expected = Parse(lf);
  ASSERT_FALSE(expected.ok);
  EXPECT_EQ(expected.errorRow, 3);
  for (const char* end : {"\r\n", "\r"}) {
    Parsed p = Parse(WithLineEnds(lf, end));
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.errorRow, expected.errorRow);
    EXPECT_EQ(p.errorCol, expected.errorCol);
  }
}

TEST(XMLDocumentTest, BufferNeedsNoTerminatorAndStopsAtZero) {
  // Only `length` bytes are read: the garbage after them is never seen.
  const std::string text = "<R><A>5</A></R>GARBAGE<<<";
  CXMLDocument doc;
  EXPECT_TRUE(doc.LoadFile(text.data(), 15));
  ASSERT_NE(doc.RootElement(), nullptr);
  EXPECT_STREQ(doc.RootElement()->FirstChildElement("A")->GetText(), "5");

  const std::string withZero("<R><A>6</A></R>\0<broken", 23);
  EXPECT_TRUE(doc.LoadFile(withZero.data(), withZero.size())) << "parsing stops at the zero byte";
  EXPECT_STREQ(doc.RootElement()->FirstChildElement("A")->GetText(), "6")
      << "the earlier document was cleared";

  EXPECT_FALSE(doc.LoadFile("", 0)) << "an empty buffer is an error";
  EXPECT_EQ(doc.RootElement(), nullptr);
  EXPECT_FALSE(doc.LoadFile(nullptr, 10));
}

}  // namespace

namespace {

// `depth` elements, each inside the one before; `closed` adds the end tags.
std::string Nested(size_t depth, bool closed, const std::string& open = "<a>") {
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += open;
  if (closed) {
    for (size_t i = 0; i < depth; ++i) text += "</a>";
  }
  return text;
}

// The parser descends once per level: a layout nested tens of thousands
// deep used to overflow the stack. Deeper than the limit is a bad file,
// whatever else the document holds; up to it, and anything that only looks
// deep (empty elements, comments, quoted ">"), parses as before.
TEST(XMLDocumentTest, NestingDeeperThanTheLimitIsABadFile) {
  const size_t limit = CXMLDocument::kMaxNesting;
  std::string quoted = "<r>";
  for (int i = 0; i < 2000; ++i) quoted += "<a v=\"/>\" w='<b>'/>";
  quoted += "</r>";
  std::string comments = "<r>";
  for (int i = 0; i < 2000; ++i) comments += "<!-- <a> --><![CDATA[<a>]]><?pi <a> ?>";
  comments += "</r>";
  std::string siblings = "<r>";
  for (int i = 0; i < 2000; ++i) siblings += "<a><b/></a>";
  siblings += "</r>";
  struct Case {
    const char* name;
    std::string text;
    bool ok;
  } cases[] = {
      {"exactly at the limit", Nested(limit, true), true},
      {"one past the limit", Nested(limit + 1, true), false},
      {"fifty thousand deep, unclosed", Nested(50000, false), false},
      {"a million deep, closed", Nested(1000000, true), false},
      {"fifty thousand deep with attributes", Nested(50000, false, "<a b=\"1\">"), false},
      {"many empty elements in a row", "<r>" + Nested(5000, false, "<a/>") + "</r>", true},
      {"quoted '>' and '/>' inside attribute values", quoted, true},
      {"comments, CDATA and instructions", comments, true},
      {"many siblings", siblings, true},
  };
  for (const Case& c : cases) {
    CXMLDocument doc;
    EXPECT_EQ(doc.LoadFile(c.text.data(), c.text.size()), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_TRUE(doc.Error()) << c.name;
    }
  }
}

}  // namespace
