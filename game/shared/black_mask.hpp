#pragma once
// The fade from black at scene start and the fade to black before loading
// a named scene.
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/ui/ui_elements.hpp"

namespace kc::game {

class Black_Mask : public Behaviour {
 public:
  bool do_not_need_black_in = false;
  Ref<UIImage> black_mask;

  void start() override;
  void Lerp_To_Scene(std::string str);

 private:
  Routine Do_Lerp_In_Scene();
  Routine Do_Lerp_To_Scene(std::string str);
  Routine Fade(Color from, Color to);
  void set_colour(const Color& c);
  Color colour() const;
};

}  // namespace kc::game
