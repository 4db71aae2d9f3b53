/*
 * Keeps a pointer to the one live application and the requested surface attributes, both in
 * file-level state. By default, going to the background stops the director's animation and
 * returning starts it again.
 */
#include "engine/platform/application.h"

#include "engine/base/log.h"
#include "engine/core/director.h"

namespace eng {
namespace {
Application* g_application = nullptr;
GLContextAttrs g_contextAttrs;
}  // namespace

Application::Application() {
  // Checked before the pointer is overwritten; a second application may be built once the first is
  // destroyed.
  ENG_ASSERT(!g_application && "only one application at a time");
  g_application = this;
}

Application::~Application() {
  if (g_application == this) g_application = nullptr;
}

Application* Application::Instance() { return g_application; }

void Application::ApplicationDidEnterBackground() { Director::Instance().StopAnimation(); }

void Application::ApplicationWillEnterForeground() { Director::Instance().StartAnimation(); }

void Application::InitGLContextAttrs() { SetGLContextAttrs(GLContextAttrs{}); }

void Application::SetGLContextAttrs(const GLContextAttrs& attrs) { g_contextAttrs = attrs; }

GLContextAttrs Application::GetGLContextAttrs() { return g_contextAttrs; }

}  // namespace eng
