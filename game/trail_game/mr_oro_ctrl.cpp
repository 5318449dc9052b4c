#include "game/trail_game/mr_oro_ctrl.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "game/trail_game/record_and_replay.hpp"

namespace kc::game {

void Mr_Oro_Ctrl::start() {
  // The aim sits beside the head under the same parent, so its limits are
  // the character's own: up, down and to either side of where the body faces.
  Transform* head = head_bone_trans.get();
  Object* aim = scene().create_object("head_dele", head && head->parent() ? &head->parent()->object() : nullptr);
  head_dele_trans = &aim->transform();
  if (head) {
    aim->transform().set_position_and_rotation(head->position(), head->rotation());
    init_rot_rem = head->rotation();
  }
  m_Record_And_Replay = scene().find_instance<Record_And_Replay>();
}

Vec3 Mr_Oro_Ctrl::Euler_Fix(Vec3 e) {
  auto wrap = [](float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360 : a;
  };
  float x = wrap(e.x), y = wrap(e.y);
  if (x > 40 && x <= 180) x = 40;
  else if (x > 180 && x < 320) x = 320;
  if (y > 55 && y <= 180) y = 55;
  else if (y > 180 && y < 305) y = 305;
  return Vec3(x, y, 0);
}

void Mr_Oro_Ctrl::update() {
  Transform* head = head_bone_trans.get();
  Transform* aim = head_dele_trans.get();
  if (!head || !aim) return;
  if (game_time().frame_count % 20 == 0) {
    Record_And_Replay* rec = m_Record_And_Replay.get();
    Transform* hero = rec ? rec->hero_trans.get() : nullptr;
    if (!hero) {
      aim->set_rotation(init_rot_rem);
    } else {
      aim->look_at(hero->position());
      aim->set_local_euler_angles(Euler_Fix(aim->local_euler_angles()));
    }
  }
  // Clamped: a frame of a third of a second or more lands on the aim.
  head->set_rotation(slerp_rotation(head->rotation(), aim->rotation(), std::min(1.0f, 3 * game_time().delta_time)));
}

KC_REFLECT(Mr_Oro_Ctrl) {
  c.field("head_bone_trans", &Mr_Oro_Ctrl::head_bone_trans)
      .field("m_Record_And_Replay", &Mr_Oro_Ctrl::m_Record_And_Replay)
      .field("head_dele_trans", &Mr_Oro_Ctrl::head_dele_trans)
      .field("init_rot_rem", &Mr_Oro_Ctrl::init_rot_rem);
}

}  // namespace kc::game
