#pragma once
// Text drawn in the world (distance markers, labels on pictures). The rich
// variant adds a face colour and an outline.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/render/text_layout.hpp"

namespace kc {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

// The layout's alignment for an anchor (rows top to bottom, columns left to right).
inline void text_alignment(TextAnchor a, HAlign& h, VAlign& v) {
  const int i = static_cast<int>(a);
  h = i % 3 == 0 ? HAlign::left : i % 3 == 1 ? HAlign::center : HAlign::right;
  v = i / 3 == 0 ? VAlign::top : i / 3 == 1 ? VAlign::middle : VAlign::bottom;
}

class TextMesh : public Component {
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  float character_size = 0.1f;  // world units per font pixel / 10
  int font_size = 64;           // pixels the glyphs are rasterised at
  TextAnchor anchor = TextAnchor::MiddleCenter;
  float line_spacing = 1.0f;
};

class RichText3D : public Component {
 public:
  std::string text;
  Color face_color{1, 1, 1, 1};
  Color outline_color{0, 0, 0, 1};
  float outline_width = 0.0f;
  float font_size = 1.0f;  // world height of a line
  TextAnchor anchor = TextAnchor::MiddleCenter;
};

}  // namespace kc
