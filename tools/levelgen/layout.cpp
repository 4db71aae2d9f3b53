/*
 * Turns a Layout into XML text and back, and reads and writes whole text files. Writer and parser
 * build the same element names from the level index and the field, so a document can only be read
 * with the index it was written for. Balls keep their order both ways, and the ball count is the
 * one field the parser insists on.
 */
#include "layout.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <tinyxml.h>

namespace levelgen {

std::string WriteLayoutXml(const Layout& layout) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  if (!layout.comment.empty()) xml += "<!-- " + layout.comment + " -->\n";
  xml += "<Layout>\n";
  const std::string prefix = "Level" + std::to_string(layout.level);
  auto element = [&](const std::string& name, int value) {
    xml += "  <" + prefix + name + ">" + std::to_string(value) + "</" + prefix + name + ">\n";
  };
  element("Mode", layout.mode);
  element("LimitData", layout.limit);
  // Both sides use this spelling; changing it here alone would make ParseLayoutXml return nothing.
  element("Amout", static_cast<int>(layout.balls.size()));
  for (size_t j = 0; j < layout.balls.size(); ++j) {
    const std::string ball = "Ball" + std::to_string(j);
    element(ball + "Type", layout.balls[j].kind);
    element(ball + "Posx", layout.balls[j].x);
    element(ball + "Posy", layout.balls[j].y);
  }
  for (int k = 0; k < 6; ++k) element("Slot" + std::to_string(k) + "Type", layout.slots[static_cast<size_t>(k)]);
  xml += "</Layout>\n";
  return xml;
}

std::optional<Layout> ParseLayoutXml(const std::string& text, int level) {
  TiXmlDocument doc;
  doc.Parse(text.c_str());
  if (doc.Error()) return std::nullopt;
  const TiXmlElement* root = doc.RootElement();
  if (!root) return std::nullopt;
  const std::string prefix = "Level" + std::to_string(level);
  // A missing or empty element gives the fallback, and atoi turns text that does not start with a
  // number into 0.
  auto value = [&](const std::string& name, int fallback) {
    const TiXmlElement* e = root->FirstChildElement((prefix + name).c_str());
    if (!e || !e->GetText()) return fallback;
    return std::atoi(e->GetText());
  };
  Layout layout;
  layout.level = level;
  layout.mode = value("Mode", 0);
  layout.limit = value("LimitData", 0);
  // The fallback of -1 tells a missing count from a level with no balls; it also rejects a
  // document written for another index.
  const int count = value("Amout", -1);
  if (count < 0) return std::nullopt;
  for (int j = 0; j < count; ++j) {
    const std::string ball = "Ball" + std::to_string(j);
    layout.balls.push_back({value(ball + "Type", 0), value(ball + "Posx", 0), value(ball + "Posy", 0)});
  }
  for (int k = 0; k < 6; ++k) layout.slots[static_cast<size_t>(k)] = value("Slot" + std::to_string(k) + "Type", 0);
  // Takes the first comment beside the root element, before or after it, without the spaces at its
  // ends.
  for (const TiXmlNode* node = doc.FirstChild(); node; node = node->NextSibling()) {
    if (node->Type() == TiXmlNode::TINYXML_COMMENT) {
      layout.comment = node->Value();
      while (!layout.comment.empty() && layout.comment.front() == ' ') layout.comment.erase(0, 1);
      while (!layout.comment.empty() && layout.comment.back() == ' ') layout.comment.pop_back();
      break;
    }
  }
  return layout;
}

// A file that cannot be opened gives an empty string, which ParseLayoutXml turns down.
std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace levelgen
