#pragma once
// The bug's controls: a direction pad that tilts the selected leg, a length
// slider, a further slider, and the next-leg button.
#include "engine/core/behaviour.hpp"
#include "engine/ui/ui_elements.hpp"

namespace kc::game {

class Bugs_Ctrl;
class EventTest;
class New_Cam_Ctrl;

class Bugs_UI_Ctrl : public Behaviour {
 public:
  Ref<Object> bug_ui_obj;
  Ref<Object> switch_leg_index_btn_obj;
  // Half extents: the pad spans center minus this to center plus this.
  float direct_touch_width = 0;
  float direct_touch_height = 0;
  Ref<Transform> direct_btn;
  Ref<EventTest> leg_length_silder_Event;
  Ref<UISlider> leg_length_silder;
  // Starts at 1, the length set_up_legs gives a fresh leg.
  float leg_length_value = 1;
  Ref<EventTest> direct_btn_Event;
  Vec3 center{0};
  Vec3 touchPos{0};
  Ref<EventTest> time_slider_Event;
  // The knob's target in pixels; btn_x_unliner and btn_y_unliner trail it, and x_value and y_value
  // are that trailing position scaled to -1..1.
  float x = 0, y = 0;
  float x_value = 0, y_value = 0;
  float btn_x_unliner = 0, btn_y_unliner = 0;
  // The finger last seen inside the pad; it is kept after release.
  int touch_id = 0;
  Ref<New_Cam_Ctrl> m_Cam_Ctrl;
  Ref<Bugs_Ctrl> m_Bugs_Ctrl;
  bool can_do_action = false;

  void start() override { Init(); }
  void update() override { Do_action(); }

  void Init();
  void Do_action();
  void Set_Bugs_UI_Ctrl(Ref<Bugs_Ctrl> bc);
  void Set_Now_Value(float xv, float yv, float lv);
  void Next_Leg_Index();

 private:
  void place_knob(float px, float py);
  void follow_screen_size();
  bool on_knob(const Vec2& p) const;
  int laid_out_w_ = 0, laid_out_h_ = 0;  // the screen the pad's square was measured on
  void suspend_orbit();
  static bool pressed(const Ref<EventTest>& e);
};

}  // namespace kc::game
