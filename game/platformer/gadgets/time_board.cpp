/*
 * Runs a countdown while the player stands on the board and drops its colliders when the time is
 * used up. Landing starts Resett, which drains tim; leaving starts Judge_Tim, which restores the
 * full time once the player has been away for over half a second. The two routines meet through
 * is_on_platform, tim and the cor handle, and both end a cycle through refill.
 */
#include "game/platformer/gadgets/time_board.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "game/platformer/core/robot_ctrl.hpp"
#include "game/platformer/core/user_info_canvas.hpp"

namespace kc::game {

namespace {
void set_colliders(Object& o, bool on) {
  for (Collider* c : o.get_components<Collider>()) c->set_enabled(on);
}
}  // namespace

void Time_Board::start() {
  m_User_Info_Canvas = scene().find_instance<User_Info_Canvas>();
  tim = time;
  int_tim = static_cast<int>(std::floor(time));
  if (transform().child_count() > 0) scene().remove(transform().child(0)->object());
}

void Time_Board::refill() {
  tim = time;
  int_tim = static_cast<int>(std::floor(time));
  set_colliders(object(), true);
}

void Time_Board::on_collision_enter(const Collision& c) {
  Object* o = c.other.get();
  if (!o || o->tag() != "Player") return;
  is_on_platform = true;
  m_Robot_Ctrl = o->get_component<Robot_Ctrl>();
  // Only the routine is restarted; tim keeps its value, so a quick hop off and on continues the
  // countdown instead of renewing it.
  cor.stop();
  cor = start_routine(Resett());
}

void Time_Board::on_collision_exit(const Collision& c) {
  Object* o = c.other.get();
  if (!o || o->tag() != "Player") return;
  // One leave check per board: a second one would only repeat the refill.
  leave_cor_.stop();
  leave_cor_ = start_routine(Judge_Tim());
}

Routine Time_Board::Resett() {
  while (tim > 0) {
    tim = std::max(0.0f, tim - dt());
    int_tim = static_cast<int>(std::floor(tim));
    if (is_on_platform)
      if (User_Info_Canvas* hud = m_User_Info_Canvas.get()) {
        // The first decimal, cut and not rounded: tim = 2.37 gives int_tim 2 and floor(23.7 - 20)
        // = 3, shown as "2.3S".
        const int tenths = static_cast<int>(std::floor(10 * tim - 10 * int_tim));
        hud->Special_Info(std::to_string(int_tim) + "." + std::to_string(tenths) + "S", 0.1f);
      }
    co_await wait_frame();
  }
  // If the player is already off when the time ends, the drop and the message are skipped and the
  // board refills at once.
  if (is_on_platform) {
    // The colliders stay off until refill switches them on again, after the two seconds below or
    // sooner if the leave check gets there first.
    set_colliders(object(), false);
    if (Robot_Ctrl* robot = m_Robot_Ctrl.get()) {
      robot->is_on_platform = false;
      robot->robot_onplatform_rot_degree_num = robot->robot_rot_degree_num;
    }
    if (User_Info_Canvas* hud = m_User_Info_Canvas.get()) hud->Special_Info("超时啦", 2);
    co_await wait_seconds(2);
  }
  refill();
}

Routine Time_Board::Judge_Tim() {
  is_on_platform = false;
  float t = 0;
  for (;;) {
    // Landing again ends the check. Within the first half second this happens before any refill,
    // which is what preserves the remaining time.
    if (is_on_platform) co_return;
    t += dt();
    if (t > 0.5f) {
      // The countdown has to stop before the refill, or it would go on draining the restored time.
      cor.stop();
      refill();
    }
    co_await wait_end_of_frame();
  }
}

KC_REFLECT(Time_Board) {
  c.field("time", &Time_Board::time)
      .field("tim", &Time_Board::tim)
      .field("m_Robot_Ctrl", &Time_Board::m_Robot_Ctrl)
      .field("int_tim", &Time_Board::int_tim)
      .field("m_User_Info_Canvas", &Time_Board::m_User_Info_Canvas)
      .field("is_on_platform", &Time_Board::is_on_platform)
      .property<bool>("counting", [](const Time_Board& b) { return b.counting(); }, {});
}

}  // namespace kc::game
