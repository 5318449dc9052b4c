#pragma once
// The host character turns its head toward the trail game's current hero,
// re-aimed every 20 frames and smoothed in between, within 40 degrees of
// pitch and 55 of yaw from where its body faces; with no hero it looks
// ahead again.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Record_And_Replay;

class Mr_Oro_Ctrl : public Behaviour {
 public:
  Ref<Transform> head_bone_trans;
  Ref<Record_And_Replay> m_Record_And_Replay;
  Ref<Transform> head_dele_trans;
  Quat init_rot_rem{1, 0, 0, 0};

  void start() override;
  void update() override;
  static Vec3 Euler_Fix(Vec3 euler);
};

}  // namespace kc::game
