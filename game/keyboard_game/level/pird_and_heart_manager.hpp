/*
 * Declares the state and the calls of the heart and bird play, which the two update methods move
 * on between calls.
 */
#pragma once
// The danger of the level: three hearts that follow the cube and the bird
// that hunts one of them.
#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

#include <array>

namespace kc {
class Rigidbody;
}

namespace kc::game {

class Pird_And_Heart_Manager : public Behaviour {
 public:
  Ref<Transform> hero_cube_trans;
  Ref<Object> pird_prefab;
  Ref<Object> heart_prefab;
  Ref<Object> des_heart_smoke;
  float pird_fly_speed_fac = 3;
  int heart_num = 0;
  // Entries below heart_num are in play, and the bird aims at the highest of them.
  std::array<Ref<Transform>, 3> heart_transs;
  Vec3 heart0_pos_fix{-1, -2, -0.5f};
  Vec3 heart1_pos_fix{0, -2, -0.5f};
  Vec3 heart2_pos_fix{1, -2, -0.5f};
  Ref<Transform> aim_heart_trans;
  Ref<Transform> pre_pird_trans_rem;
  Ref<Rigidbody> pird_rig;
  Ref<Object> ads_page_obj;
  // 0 at first, then raised each time the hearts run out; Is_Settele sets 2 directly, which halts
  // both updates.
  int is_settle_state = 0;

  void start() override;
  void fixed_update() override;
  void update() override;

  void Create_Hearts();
  void Create_Pird(float speed_add);
  void Des_Pird();
  void Des_Aim_Heart(bool answers_is_right);
  void Is_Settele();
  void New_Heart_For_Ads();

 private:
  void Heart_Count_Is_Zero();
  Transform* make_heart(const Vec3& pos);
  void pop_heart(Transform& heart);
};

}  // namespace kc::game
