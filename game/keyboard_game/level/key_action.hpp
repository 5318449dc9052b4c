#pragma once
// One loose key of the level's keyboard: its face, its swarm forces, its role
// as the hovering answer key and its way home into its slot.
#include <memory>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"

namespace kc {
class Rigidbody;
class MeshRenderer;
}  // namespace kc

namespace kc::game {

class Touch_Ctrl;

class Key_Action : public Behaviour {
 public:
  std::shared_ptr<Texture> key0_tex;
  std::shared_ptr<Texture> this_key_tex;
  bool can_mag_by = false;
  bool can_fixedupdate_mag = false;
  Ref<Transform> mag_aim_trans;
  Ref<Rigidbody> rig;
  int random_active_tim_fac = 10;
  Vec3 orgin_pos{0};
  Vec3 orgin_scal{1};
  Quat orgin_rot{1, 0, 0, 0};
  Ref<Transform> parent_trans;
  std::string keyboard_num_str;
  Ref<Transform> cube_trans;
  Ref<MeshRenderer> rend;
  bool be_answer_now = false;

  void start() override;
  void update() override;
  void late_update() override;
  void fixed_update() override;
  void on_collision_stay(const Collision& c) override;

  void Be_Answer(bool is_answer);
  void Do_Right_Wrong_Action(bool is_right, Vec3 center_pos);
  void Keys_Back_To_Keyboard();

  // The key number: the first "_"-separated piece of the object's name.
  std::string key_number_text() const;

 private:
  Routine GetTexture();
  Routine Can_Mag();
  Routine Right_Wrong_Action(bool is_right, Vec3 center_pos);
  Routine Do_Keys_Back_To_Keyboard();

  Touch_Ctrl* touch_ctrl() const;
  void put_face(const std::shared_ptr<Texture>& tex);
};

}  // namespace kc::game
