#include "game/shared/black_mask.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"

namespace kc::game {

void Black_Mask::set_colour(const Color& c) {
  if (UIImage* i = black_mask.get()) i->color = c;
}

Color Black_Mask::colour() const {
  const UIImage* i = black_mask.get();
  return i ? i->color : Color(0);
}

void Black_Mask::start() {
  if (do_not_need_black_in) {
    set_colour(Color(0, 0, 0, 0));
    return;
  }
  set_colour(Color(0, 0, 0, 1));
  start_routine(Do_Lerp_In_Scene());
}

void Black_Mask::Lerp_To_Scene(std::string str) { start_routine(Do_Lerp_To_Scene(std::move(str))); }

// Both fades move each colour component the growing fraction t of its
// remaining way, so they land on the target once a second has passed.
Routine Black_Mask::Fade(Color from, Color to) {
  float t = 0;
  Color c = from;
  while (t < 1) {
    t = std::min(1.0f, t + dt());
    c = c + (to - c) * clamp01(t);
    set_colour(c);
    co_await wait_end_of_frame();
  }
  set_colour(to);
}

Routine Black_Mask::Do_Lerp_In_Scene() { co_await Fade(Color(0, 0, 0, 1), Color(0, 0, 0, 0)); }

Routine Black_Mask::Do_Lerp_To_Scene(std::string str) {
  co_await Fade(Color(0, 0, 0, 0), Color(0, 0, 0, 1));
  engine().load_scene(str);
}

KC_REFLECT(Black_Mask) {
  c.field("do_not_need_black_in", &Black_Mask::do_not_need_black_in)
      .field("black_mask", &Black_Mask::black_mask)
      .op("Lerp_To_Scene", &Black_Mask::Lerp_To_Scene);
}

}  // namespace kc::game
