#pragma once
// The surface the game is shown on: a title and a frame size in pixels.
//
// The plain View has no window; the desktop backend derives a windowed one.
// The host (launcher, headless runner) normally hands a view to the director
// before launch; an application that finds none creates its own.

#include <string>

#include "engine/base/math.h"
#include "engine/base/ref.h"

namespace eng {

class View : public Ref {
 public:
  // Autoreleased. A zero size takes the director's view size when set.
  static View* Create(const std::string& title, Size frameSize = {});

  const std::string& GetTitle() const { return m_title; }
  virtual void SetTitle(const std::string& title) { m_title = title; }
  Size GetFrameSize() const { return m_frameSize; }
  virtual void SetFrameSize(Size size) { m_frameSize = size; }
  // True for a view the player can see (a window).
  virtual bool IsOnScreen() const { return false; }

 protected:
  View(const std::string& title, Size frameSize) : m_title(title), m_frameSize(frameSize) {}
  ~View() override = default;

 private:
  std::string m_title;
  Size m_frameSize;
};

}  // namespace eng
