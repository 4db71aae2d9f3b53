#pragma once
// The application the engine drives: the game derives from it.
//
// Exactly one exists at a time (Instance()). The host calls, in this order:
// InitGLContextAttrs() before the view exists, ApplicationDidFinishLaunching()
// once the view exists, then ApplicationDidEnterBackground() and
// ApplicationWillEnterForeground() as the app loses and regains the screen.

#include <cstdint>

namespace eng {

// Bits per channel and of the depth and stencil buffers of the drawing
// surface. The backend uses what it can; the desktop one only the colour.
struct GLContextAttrs {
  int redBits = 8;
  int greenBits = 8;
  int blueBits = 8;
  int alphaBits = 8;
  int depthBits = 24;
  int stencilBits = 8;
  constexpr bool operator==(const GLContextAttrs&) const = default;
};

class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The live application, or null.
  static Application* Instance();

  // Set up and run the first scene. False ends the program.
  virtual bool ApplicationDidFinishLaunching() = 0;
  // Default: stop the frame loop.
  virtual void ApplicationDidEnterBackground();
  // Default: restart the frame loop.
  virtual void ApplicationWillEnterForeground();
  // Called before the view is created; overrides call SetGLContextAttrs.
  virtual void InitGLContextAttrs();

  static void SetGLContextAttrs(const GLContextAttrs& attrs);
  static GLContextAttrs GetGLContextAttrs();
};

}  // namespace eng
