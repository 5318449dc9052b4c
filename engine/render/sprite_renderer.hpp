#pragma once
// A flat picture in the world, tinted by a colour.
#include <memory>

#include "engine/core/component.hpp"
#include "engine/render/texture.hpp"

namespace kc {

class SpriteRenderer : public Component {
 public:
  std::shared_ptr<Texture> sprite;
  Color color{1, 1, 1, 1};
  Vec2 size{1, 1};     // world size of the whole picture
  Vec2 pivot{0.5f, 0.5f};
  int sort_order = 0;
};

}  // namespace kc
