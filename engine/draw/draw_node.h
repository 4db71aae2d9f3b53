#pragma once
// Lines and outlines built up in code and drawn until cleared.
//
// Shapes are in the node's space. A segment is a band of the given width
// (pixels of the node's space) centred on the line from `from` to `to`;
// widths of 0 or less draw nothing. Circles are closed outlines of n
// straight segments, optionally with a line from the centre to the start
// angle. Colours multiply with the node's displayed colour and opacity.

#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/node.h"

namespace eng {

class DrawNode : public Node {
 public:
  static DrawNode* Create();

  // Width used by DrawLine and DrawCircle. Default 1.
  void SetLineWidth(float width) { m_lineWidth = width; }
  float GetLineWidth() const { return m_lineWidth; }

  void DrawSegment(Vec2 from, Vec2 to, float width, Color4F color);
  void DrawLine(Vec2 from, Vec2 to, Color4F color) { DrawSegment(from, to, m_lineWidth, color); }
  // `angle` in radians, counter-clockwise from +x: where the outline starts.
  void DrawCircle(Vec2 center, float radius, float angle, unsigned segments, bool lineToCenter, Color4F color);
  void DrawCircle(Vec2 center, float radius, float angle, unsigned segments, bool lineToCenter, float width,
                  Color4F color);
  // A filled disc of n segments.
  void DrawDot(Vec2 center, float radius, Color4F color, unsigned segments = 24);
  // A filled rectangle between two corners.
  void DrawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
  void Clear();

  // Triangles in node space, three vertices each.
  const std::vector<Vertex>& GetTriangles() const { return m_vertices; }
  bool IsEmpty() const { return m_vertices.empty(); }

  const char* GetTypeName() const override { return "DrawNode"; }
  void Draw(Renderer& renderer, const DrawContext& context) override;

  DrawNode() = default;

 private:
  void AddTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color);
  void AddQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color4B color);

  std::vector<Vertex> m_vertices;
  std::vector<Vertex> m_scratch;
  float m_lineWidth = 1.f;
};

}  // namespace eng
