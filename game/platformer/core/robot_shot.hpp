#pragma once
// The robot's gun: a short tap on a monster (or, once unlocked, a platform)
// turns the gun toward it and fires a bullet; the emptied magazine refills
// at the price of one light.
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc {
class RichText3D;
class Collider;
class Camera;
}  // namespace kc

namespace kc::game {

class Robot_Shot : public Behaviour {
 public:
  int exist_mons_count = 0;
  int bullet_left_num = 10;
  Ref<RichText3D> bullet_num_txt;
  Ref<Object> bullet_prefab;
  Ref<Transform> gun_trans;
  Vec3 gun_init_size_rem{1};
  Vec3 gun_scal_size_rem{1};
  float safe_touch_height = 0;
  bool ability_active = false;
  bool can_shot_platform = false;
  bool can_shot = true;
  Ref<Collider> hit_col_rem;
  float touch_tim_count = 0;
  RoutineHandle Do_Shot_cor;

  void start() override;
  void update() override;

  void Refresh_Weapon_Data();
  // Fires at a world point as a finished tap does.
  void Shoot_At(Vec3 hit_pos);
  // Fires at a monster, following it while the gun turns.
  void Shoot_At_Monster(Transform& monster);

 private:
  bool pick(const Vec2& screen_point, Collider*& col, Vec3& point) const;
  bool is_target(const Collider& col) const;
  void show_gun(bool on);
  Routine Do_Shot(Vec3 hit_pos);
  bool still_a_tap_on_monster(const Vec2& up) const;
  void fire(Vec3 hit_pos, Transform* follow);

  Vec2 down_position_{0};  // where the tap began
  Ref<Transform> aim_target_;  // the monster a shot follows, if it is at one
};

}  // namespace kc::game
