#pragma once
// The scene's stock key faces: texs[n] for key n (0..82), texs[83] the body.
#include <memory>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/render/texture.hpp"

namespace kc::game {

class Tex_Collector : public Behaviour {
 public:
  std::vector<std::shared_ptr<Texture>> texs;
  // The stock face of key n, or null outside the list.
  std::shared_ptr<Texture> face(int n) const;
};

}  // namespace kc::game
