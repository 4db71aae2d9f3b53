#pragma once
// A renderer that draws nothing and writes down every draw that reaches it,
// for tests: the texture and name, where the corners land, the colour,
// the blend function and the clip in force.

#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace eng {

class NullRenderer : public Renderer {
 public:
  enum class Kind { Quad, Triangles };

  struct Call {
    Kind kind = Kind::Quad;
    const Texture* texture = nullptr;  // may be gone by the time a test looks
    uint64_t textureId = 0;            // 0 for untextured draws
    std::string textureKey;
    std::string name;                  // frame name or label text, when the drawable gave one
    QuadCorners corners;               // quads: the upright picture's corners, scene space
    Rect bounds;                       // scene space
    Rect source;                       // quads: texture pixels
    bool sourceRotated = false;
    Color4B color;                     // quads: the tint; triangles: the first vertex's colour
    BlendFunc blend;
    bool clipped = false;
    Rect clip;                         // when `clipped`
    std::vector<Vertex> vertices;      // triangles
  };

  explicit NullRenderer(Size outputSize = Size(960.f, 640.f)) : m_size(outputSize) {}

  Size GetOutputSize() const override { return m_size; }
  void SetOutputSize(Size size) { m_size = size; }

  const std::vector<Call>& GetCalls() const { return m_calls; }
  void ClearCalls() { m_calls.clear(); }
  int GetFrameCount() const { return m_frames; }
  Color4B GetClearColor() const { return m_clear; }

 protected:
  void DoBeginFrame(Color4B clear) override;
  void DoEndFrame() override {}
  void DoDrawQuad(const QuadDraw& quad, const QuadCorners& corners) override;
  void DoDrawTriangles(const Texture* texture, const Vertex* vertices, size_t count, BlendFunc blend) override;
  void ApplyClip(bool enabled, const Rect& sceneRect) override;

 private:
  Size m_size;
  std::vector<Call> m_calls;
  bool m_clipOn = false;
  Rect m_clip;
  int m_frames = 0;
  Color4B m_clear;
};

}  // namespace eng
