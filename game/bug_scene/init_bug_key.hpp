#pragma once
// Puts the face painted for the bug's key (data file "0_bug") on the key's
// model; the scene's default face stays when nothing readable was painted.
#include <memory>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/render/texture.hpp"

namespace kc::game {

class Init_Bug_Key : public Behaviour {
 public:
  inline static const std::string kFaceFile = "0_bug";

  std::shared_ptr<Texture> map_tex_2d;

  void awake() override;
  void start() override;
  Routine GetTexture();
};


}  // namespace kc::game
