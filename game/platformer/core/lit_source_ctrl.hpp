#pragma once
// A light source: entering it refills the robot's light to full; it dims
// while the robot is inside and relights when it leaves (or, used once, fades
// away).
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc {
class MeshRenderer;
}

namespace kc::game {

class Lit_Source_Ctrl : public Behaviour {
 public:
  float power_rem = 1;
  Ref<MeshRenderer> rend;
  bool is_shrink = false;
  bool is_once = false;
  bool cannot_info_txt = false;

  inline static const char* kPower = "_power";

  void start() override;
  void on_trigger_enter(Object& other) override;
  void on_trigger_exit(Object& other) override;

 private:
  void set_power(float p);
  Routine Do_Scal(bool do_small);
  Color glow_{0};
};

}  // namespace kc::game
