/*
 * Writes a node tree as text, one line per node, each starting with its depth below the root.
 * DumpNode recurses through the sorted children, and both entry points end up there; a null root
 * produces no output.
 */
#include "engine/scene/scene_dump.h"

#include <cstdio>
#include <ostream>
#include <sstream>

#include "engine/scene/node.h"

namespace eng {
namespace {

// Escaping keeps a description with line breaks on one line and its closing quote recognisable:
// a"b is written as "a\"b".
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

// Names are written without quotes, so blanks are replaced: "play button" becomes play_button.
std::string NameField(const std::string& name) {
  if (name.empty()) return "-";
  std::string out;
  for (char c : name) out += (c == ' ' || c == '\n' || c == '\t') ? '_' : c;
  return out;
}

void DumpNode(Node* node, int depth, std::ostream& out) {
  const std::vector<Node*>& children = node->GetChildren();
  size_t i = 0;
  // Splits the children at z 0 as Node::Visit does, so lines follow painting order; hidden nodes
  // are listed as well.
  for (; i < children.size() && children[i]->GetLocalZOrder() < 0; ++i) DumpNode(children[i], depth + 1, out);

  Rect box = node->GetWorldBoundingBox();
  char geometry[160];
  // Bounded by the buffer size, so extremely large coordinates would be cut off.
  std::snprintf(geometry, sizeof geometry, "box=%.1f,%.1f,%.1f,%.1f center=%.1f,%.1f", box.MinX(), box.MinY(),
                box.size.width, box.size.height, box.MidX(), box.MidY());
  out << depth << ' ' << node->GetTypeName() << ' ' << Quote(node->GetDescription())
      << " name=" << NameField(node->GetName()) << " tag=" << node->GetTag()
      << " visible=" << (node->IsVisible() ? 1 : 0) << " shown=" << (node->IsEffectivelyVisible() ? 1 : 0) << ' '
      << geometry << " z=" << node->GetLocalZOrder() << " opacity=" << static_cast<int>(node->GetOpacity())
      << '\n';

  for (; i < children.size(); ++i) DumpNode(children[i], depth + 1, out);
}

}  // namespace

void DumpScene(Node* root, std::ostream& out) {
  if (root) DumpNode(root, 0, out);
}

std::string DumpSceneToString(Node* root) {
  std::ostringstream out;
  DumpScene(root, out);
  return out.str();
}

}  // namespace eng
