#pragma once
// Boss 0's start plate: wakes the bird and raises a row of temporary
// platforms, one per second, each standing a little longer than the last.
#include <vector>

#include "engine/core/behaviour.hpp"

namespace kc::game {

class Boss0_Btn_Ctrl : public Behaviour {
 public:
  std::vector<Ref<Transform>> temp_platforms_trans;
  RoutineHandle cor_Spwan_Temp_Platform;
  std::vector<RoutineHandle> Spawn_Platform_cor_list;

  void start() override;
  void on_collision_enter(const Collision& c) override;
  void Do_Clean_Platform();
  void Stop_Action();

  int platform_routines_running() const;
  bool raising() const { return cor_Spwan_Temp_Platform.running(); }

 private:
  Routine Spwan_Temp_Platform();
  Routine Spawn_Platform(Ref<Transform> trans, float wait_tim);
  Routine Clean_Platform();
  void shrink_toward_zero(float f);
  void hide_all();
  void stop_platform_routines();
  RoutineHandle clean_cor_;
};

}  // namespace kc::game
