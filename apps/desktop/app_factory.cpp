#include "app_factory.h"

#include "engine/core/director.h"
#include "engine/scene/scene.h"

namespace launcher {
namespace {

// Stands in for the game until the game library provides its application:
// an empty scene at 60 frames per second.
class EmptyApplication : public eng::Application {
 public:
  bool ApplicationDidFinishLaunching() override {
    eng::Director& director = eng::Director::Instance();
    director.SetAnimationInterval(1.0 / 60.0);
    director.RunWithScene(eng::Scene::Create());
    return true;
  }
};

}  // namespace

std::unique_ptr<eng::Application> CreateApplication() { return std::make_unique<EmptyApplication>(); }

}  // namespace launcher
