#pragma once
// Boss 1's start plate: brings the monk in and raises its row of platforms
// once; gone for good once boss 1 has been passed.
#include <vector>

#include "engine/core/behaviour.hpp"

namespace kc::game {

class Boss1_Open_Btn_Ctrl : public Behaviour {
 public:
  std::vector<Ref<Transform>> temp_platforms_trans;
  bool has_spawned = false;

  void start() override;
  void on_collision_enter(const Collision& c) override;

 private:
  Routine Spwan_Temp_Platform();
  Routine Spawn_Platform(Ref<Transform> trans);
  RoutineHandle raise_cor_;
};

}  // namespace kc::game
