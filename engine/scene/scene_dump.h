#pragma once
// A text picture of the scene graph, for scripts and people.
//
// One line per node in drawing order (hidden ones included), fields split by
// single spaces:
//   depth type "description" name=NAME tag=TAG visible=0|1 shown=0|1
//   box=X,Y,W,H center=CX,CY z=Z opacity=O
// where `visible` is the node's own flag, `shown` says whether it and every
// ancestor are visible, `box` is the world bounding box in scene pixels and
// `center` its middle (where a script taps). The description is the
// sprite-frame name or label text, with `"` and `\` escaped and line breaks
// written as \n; an empty name is written name=-.

#include <iosfwd>
#include <string>

namespace eng {

class Node;

void DumpScene(Node* root, std::ostream& out);
std::string DumpSceneToString(Node* root);

}  // namespace eng
