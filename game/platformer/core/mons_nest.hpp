#pragma once
// A nest of small monsters in the course: while the robot is near, it sends
// out a monster every few seconds, never more than a few of its own at once.
#include <vector>

#include "engine/core/behaviour.hpp"

namespace kc::game {

class Mons_Nest : public Behaviour {
 public:
  Ref<Object> mons_prefab;
  Ref<Transform> aim_trans;
  float wake_distance = 25;
  float interval = 4;
  int max_alive = 2;
  float speed = 4;
  int damage_value = 2;
  int spawn_cube_num = 2;

  void start() override;
  int alive() const;

 private:
  Routine Breed();
  std::vector<Ref<Object>> mine_;
};

}  // namespace kc::game
