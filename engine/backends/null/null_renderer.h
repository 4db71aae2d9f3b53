#pragma once
// A renderer that draws nothing and writes down every draw that reaches it,
// for tests: the texture and name, where the corners land, the colour,
// the blend function and the clip in force.
//
// BeginFrame forgets the calls of the frame before. A host that draws
// without beginning frames keeps adding to one list, so at most kMaxCalls
// are kept (later ones are counted, not stored). With recording off it only
// counts, for runs that must draw every frame but look at nothing.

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

  static constexpr size_t kMaxCalls = 1 << 16;

  const std::vector<Call>& GetCalls() const { return m_calls; }
  void ClearCalls() { m_calls.clear(); m_dropped = 0; }
  // Calls not stored (over kMaxCalls, or while not recording) since the last clear.
  size_t GetDroppedCount() const { return m_dropped; }
  void SetRecording(bool on) { m_recording = on; }
  bool IsRecording() const { return m_recording; }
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
  bool Keep();

  std::vector<Call> m_calls;
  size_t m_dropped = 0;
  bool m_recording = true;
  bool m_clipOn = false;
  Rect m_clip;
  int m_frames = 0;
  Color4B m_clear;
};

}  // namespace eng
