#pragma once
// A plate of boss 2's area in one of three roles: the entry plate opens the
// area, a station plate sends the bird to its station, a stop plate calms it;
// any plate may raise its own row of platforms at its first contact.
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc::game {

class Boss2_Btn_Ctrl : public Behaviour {
 public:
  std::vector<Ref<Transform>> spawn_platforms_trans;
  int my_index = 0;
  bool is_open = false;
  Ref<Object> boss2_obj;
  Ref<Object> direct_info_obj;
  Ref<Object> direct_info2_obj;
  bool has_spawn_platform = false;
  std::vector<Vec3> platform_size_rem_list;

  void start() override;
  void on_collision_enter(const Collision& c) override;

  bool ready() const { return ready_; }

 private:
  Routine Init_Action();
  Routine Spwan_Temp_Platform();
  Routine Spawn_Platform(int index);
  RoutineHandle raise_cor_;
  bool ready_ = false;
};

}  // namespace kc::game
