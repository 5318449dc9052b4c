/*
 * Slides the object along the straight line between two marker transforms, driven by one endless
 * routine that begins again at every enable. Contact callbacks raise a flag for the Player, and
 * the routine consumes it and pauses, so lasting contact keeps renewing the pause. The markers
 * only supply positions; their renderers are switched off at start.
 */
#include "game/platformer/gadgets/move_board.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace kc::game {

void Move_Board::start() {
  for (Transform* end : {pos0_trans.get(), pos1_trans.get()})
    if (end)
      if (MeshRenderer* r = end->object().get_component<MeshRenderer>()) r->set_enabled(false);
}

void Move_Board::on_enable() {
  cor.stop();
  cor = start_routine(Do_Move_Action());
}

void Move_Board::on_collision_stay(const Collision& c) {
  if (Object* o = c.other.get(); o && o->tag() == "Player") is_on_my_platform = true;
}
void Move_Board::on_collision_enter(const Collision& c) { on_collision_stay(c); }

void Move_Board::place(float p) {
  if (!pos0_trans || !pos1_trans) return;
  const Vec3 a = pos0_trans->position(), b = pos1_trans->position();
  const Vec3 at = a + (b - a) * p;
  transform().set_position(at);
}

Routine Move_Board::Do_Move_Action() {
  float t = 0;
  is_on_my_platform = false;
  for (;;) {
    if (!cannot_move) {
      if (is_on_my_platform) {
        // Lowered before the wait, so contact during that second raises it again and extends the
        // stop. t is left alone, so the board resumes from where it halted.
        is_on_my_platform = false;
        co_await wait_seconds(1);
        co_await wait_frame();
        continue;
      }
      t += dt() * speed_fac;
      if (t >= 2) t = 0;
      // Folds t, which runs from 0 up to 2, into a there-and-back path: 0.5 gives 0.5, 1 gives the
      // far marker, 1.5 gives 0.5 again.
      place(1 - std::fabs(t - 1));
    }
    co_await wait_end_of_frame();
  }
}

KC_REFLECT(Move_Board) {
  c.field("pos0_trans", &Move_Board::pos0_trans)
      .field("pos1_trans", &Move_Board::pos1_trans)
      .field("speed_fac", &Move_Board::speed_fac)
      .field("cannot_move", &Move_Board::cannot_move)
      .field("is_on_my_platform", &Move_Board::is_on_my_platform);
}

}  // namespace kc::game
