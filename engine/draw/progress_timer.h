#pragma once
// A bar that shows a part of a sprite's picture: percentage 0 shows nothing,
// 100 the whole picture.
//
// The bar grows from the midpoint (unit coordinates of the content box,
// y up) along the axes whose change rate is 1; an axis with rate 0 always
// shows in full. Midpoint (0, 0) with rate (1, 0) fills from the left;
// rate (0, 1) fills from the bottom. The sprite is drawn over the timer's
// content box (its own position, scale and parent do not matter); its
// colour and opacity multiply the timer's.

#include <string>

#include "engine/scene/node.h"

namespace eng {

class Sprite;

class ProgressTimer : public Node {
 public:
  enum class Type { Bar };

  // The sprite is retained. Null gives a timer that draws nothing.
  static ProgressTimer* Create(Sprite* sprite);

  void SetSprite(Sprite* sprite);
  Sprite* GetSprite() const { return m_sprite; }
  void SetType(Type type) { m_type = type; }
  Type GetType() const { return m_type; }
  // Default (0.5, 0.5).
  void SetMidpoint(Vec2 midpoint);
  Vec2 GetMidpoint() const { return m_midpoint; }
  // Each component clamped to 0..1. Default (1, 1).
  void SetBarChangeRate(Vec2 rate);
  Vec2 GetBarChangeRate() const { return m_changeRate; }
  // Clamped to 0..100.
  void SetPercentage(float percentage);
  float GetPercentage() const { return m_percentage; }

  // The part of the content box that shows, node space; empty at 0 %.
  Rect GetVisibleRect() const;

  const char* GetTypeName() const override { return "ProgressTimer"; }
  std::string GetDescription() const override;
  void Draw(Renderer& renderer, const DrawContext& context) override;

  ProgressTimer();
  using Node::Init;
  bool Init(Sprite* sprite);

 protected:
  ~ProgressTimer() override;

 private:
  Sprite* m_sprite = nullptr;
  Type m_type = Type::Bar;
  Vec2 m_midpoint{0.5f, 0.5f};
  Vec2 m_changeRate{1.f, 1.f};
  float m_percentage = 0.f;
};

}  // namespace eng
