#pragma once
// A boss bird's living look: body, head, brows and eyes follow a target, the
// whole bird turns when the target drifts too far aside, and a fighting bird
// throws a shot at the target on a fixed beat.
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc {
class Animator;
}

namespace kc::game {

class Birdd_Anim_Ctrl : public Behaviour {
 public:
  Ref<Animator> anim;
  Ref<Transform> look_at_trans;
  Ref<Transform> birdd_bullet_trans;
  Ref<Object> birdd_bullet_obj;
  Ref<Transform> body2_trans;
  Ref<Transform> head_trans;
  Ref<Transform> eye_l, eye_r;
  Ref<Transform> eye2_l, eye2_r;
  Ref<Transform> brow_trans;
  Ref<Transform> brow_dele_trans;
  Ref<Transform> head_dele_trans;
  Ref<Transform> body_dele_trans;
  int turn_body = 0;
  bool birdd_fight = false;
  bool is_turnning_body = false;
  float timer = 0;
  Ref<Transform> zhuzi_trans;
  Ref<Transform> zhuzi_trans_follow;
  // How long a thrown shot lives unless it removes itself.
  float shot_life = 3;

  void start() override;
  void Do_birdd_pose(std::string pose);

  int shots_thrown() const { return shots_thrown_; }

 private:
  Routine Birdd_Action();
  void look(float frame_time);
  void shoot(double now);
  Transform* make_pivot(const char* name, const Vec3& child_euler);
  int shots_thrown_ = 0;
};

}  // namespace kc::game
