/*
 * Creates views on the heap and hands them over autoreleased, so a caller that keeps one must
 * retain it.
 */
#include "engine/platform/view.h"

namespace eng {

View* View::Create(const std::string& title, Size frameSize) {
  auto* view = new View(title, frameSize);
  view->Autorelease();
  return view;
}

}  // namespace eng
