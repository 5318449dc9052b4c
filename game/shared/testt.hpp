#pragma once
// A small test panel: the running time and a scene button through the fade.
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/ui/ui_elements.hpp"

namespace kc::game {

class Testt : public Behaviour {
 public:
  Ref<UILabel> time_info;
  void update() override;
  void Go_to_scene(std::string str);
};

}  // namespace kc::game
