/*
 * Turns short taps into shots. A touch that begins on a valid target is remembered with its
 * collider, position and a time limit; its release is matched against them and starts the firing
 * routine. That routine spends a bullet, swings the gun round, spawns the projectile and later
 * hides the gun. At most one such routine runs, because a new shot stops the previous one.
 * Abilities and magazine size come from lit_prefs, and an emptied magazine costs the robot one
 * light.
 */
#include "game/platformer/core/robot_shot.hpp"

#include <algorithm>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_query.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "game/platformer/core/lit_prefs.hpp"
#include "game/platformer/core/platform_value_fix.hpp"
#include "game/platformer/core/robot_ctrl.hpp"

namespace kc::game {

void Robot_Shot::start() {
  Refresh_Weapon_Data();
  if (Transform* g = gun_trans.get()) {
    // The authored scale must be saved before it is set to 0, since the firing routine grows the
    // gun back from these values.
    gun_init_size_rem = g->local_scale();
    gun_scal_size_rem = gun_init_size_rem * Vec3(1.1f, 1.1f, 1.5f);
    g->set_local_scale(Vec3(0));
  }
  show_gun(false);
  // Touches in the lowest 30 percent of the screen are ignored: on a height of 1080, those below
  // 324.
  safe_touch_height = 0.3f * static_cast<float>(screen().height);
}

void Robot_Shot::show_gun(bool on) {
  if (Transform* g = gun_trans.get())
    if (MeshRenderer* r = g->object().get_component<MeshRenderer>()) r->set_enabled(on);
}

// Stored flags only switch abilities on, so one enabled in the scene stays enabled. The magazine
// is refilled each time; a bonus of 20 gives 30 bullets.
void Robot_Shot::Refresh_Weapon_Data() {
  if (lit_prefs::flag("has_active_gun")) ability_active = true;
  if (lit_prefs::flag("active_can_shot_platform")) can_shot_platform = true;
  bullet_left_num = lit_prefs::read(lit_prefs::kAmmoBonus) + 10;
  if (RichText3D* t = bullet_num_txt.get()) t->text = std::to_string(bullet_left_num);
}

// Monsters always qualify. A platform needs the unlocked ability and a Platform_Value_Fix that
// still accepts additions.
bool Robot_Shot::is_target(const Collider& col) const {
  const Object& o = col.object();
  if (o.tag() == "mons") return true;
  if (o.tag() != "platform" || !can_shot_platform) return false;
  const Platform_Value_Fix* p = o.get_component<Platform_Value_Fix>();
  return p && !p->cannnot_continue_add;
}

bool Robot_Shot::pick(const Vec2& screen_point, Collider*& col, Vec3& point) const {
  Camera* cam = Camera::main(scene());
  if (!cam) return false;
  const WorldRay ray = cam->screen_point_to_ray(screen_point);
  RayQuery q;
  q.origin = ray.origin;
  q.direction = ray.direction;
  RaycastHit hit;
  if (!raycast(scene(), q, hit) || !hit.collider) return false;
  col = hit.collider;
  point = hit.point;
  return true;
}

void Robot_Shot::update() {
  if (!ability_active) return;
  // The tap timer runs down before the can_shot test, so it also expires while shooting is
  // disabled.
  if (touch_tim_count > 0) touch_tim_count -= dt();
  if (!can_shot || input().touch_count() < 1) return;
  const Touch& t = input().touch(0);
  if (t.position.y < safe_touch_height) return;
  Collider* col = nullptr;
  Vec3 point(0);
  if (t.phase == TouchPhase::Began) {
    if (pick(t.position, col, point) && is_target(*col)) {
      hit_col_rem = col;
      down_position_ = t.position;
      touch_tim_count = 0.35f;
    }
  } else if (t.phase == TouchPhase::Ended && touch_tim_count > 0) {
    // Clearing the timer lets one tap fire once at most.
    touch_tim_count = 0;
    if (still_a_tap_on_monster(t.position)) {
      Shoot_At_Monster(hit_col_rem->object().transform());
      return;
    }
    if (!pick(t.position, col, point)) return;
    // For other taps, the release must hit the collider the touch began on, so sliding onto
    // another target does not fire.
    if (col == hit_col_rem.get()) {
      if (col->object().tag() == "mons") Shoot_At_Monster(col->object().transform());
      else Shoot_At(point);
    }
  }
}

bool Robot_Shot::still_a_tap_on_monster(const Vec2& up) const {
  // A monster flies out from under the finger in the frames a tap lasts; a
  // tap that began on it and did not move (a drag turns the camera) is
  // meant for it.
  const Collider* target = hit_col_rem.get();
  if (!target || !target->is_active_and_enabled() || target->object().tag() != "mons") return false;
  // The allowance scales with the screen: 3 percent of a height of 1080 is 32.4 pixels.
  return glm::length(up - down_position_) <= 0.03f * static_cast<float>(screen().height);
}

void Robot_Shot::Shoot_At(Vec3 hit_pos) { fire(hit_pos, nullptr); }

void Robot_Shot::Shoot_At_Monster(Transform& monster) { fire(monster.position(), &monster); }

// The target is set before the routine starts because the routine reads it while turning. Passing
// null clears the monster of an earlier shot.
void Robot_Shot::fire(Vec3 hit_pos, Transform* follow) {
  Do_Shot_cor.stop();
  aim_target_ = follow;
  Do_Shot_cor = start_routine(Do_Shot(hit_pos));
}

namespace {
constexpr float kBulletSpeed = 100.0f;

// Where a moving monster will be when a shot from `from` reaches it.
Vec3 lead(const Transform& target, const Vec3& from) {
  // Flight time is estimated from the present distance. A monster 50 units away moving at 4 units
  // per second is aimed at 2 units ahead.
  Vec3 p = target.position();
  if (const Rigidbody* rb = target.object().get_component<Rigidbody>())
    p += rb->velocity() * (glm::length(p - from) / kBulletSpeed);
  return p;
}
}  // namespace

Routine Robot_Shot::Do_Shot(Vec3 hit_pos) {
  if (AudioSource* a = object().get_component<AudioSource>()) a->play();
  bullet_left_num -= 1;
  // The last bullet refills the magazine at once, so the label shows the full number instead of 0.
  // Without a bonus, ten shots from a full magazine cost one light.
  if (bullet_left_num <= 0) {
    bullet_left_num = lit_prefs::read(lit_prefs::kAmmoBonus) + 10;
    if (Robot_Ctrl* robot = scene().find_instance<Robot_Ctrl>()) robot->Add_Or_Minus_Lit(-1);
  }
  if (RichText3D* txt = bullet_num_txt.get()) txt->text = std::to_string(bullet_left_num);
  Transform* g = gun_trans.get();
  if (!g) co_return;
  show_gun(true);
  // The gun turns toward the point, or keeps turning toward the monster it
  // follows, and fires where that monster is going.
  auto aim_at = [&](const Vec3& p) {
    const Vec3 to = p - g->position();
    // A direction of nearly zero length cannot be normalized, so the gun keeps its rotation.
    return glm::length(to) > 1e-5f ? look_rotation(glm::normalize(to)) : g->rotation();
  };
  float t = 0;
  while (t < 1) {
    // The turn takes about an eighth of a second, and the clamp to 1 makes the last step use the
    // full fraction.
    t = std::min(1.0f, t + 8 * dt());
    // g is a raw pointer kept across frames, so the reference is tested before this step uses it.
    if (!gun_trans) co_return;
    // If the monster disappears during the turn, hit_pos keeps its last position and the shot goes
    // there.
    if (Transform* m = aim_target_.get()) hit_pos = m->position();
    g->set_local_scale(move_toward_fraction(g->local_scale(), gun_scal_size_rem, t));
    g->set_rotation(blend_rotation(g->rotation(), aim_at(hit_pos), t));
    co_await wait_frame();
  }
  // The turn followed the monster's present position; the lead is applied just before the spawn,
  // as the bullet takes its course from the gun's rotation.
  if (Transform* m = aim_target_.get()) g->set_rotation(aim_at(lead(*m, g->position())));
  g->set_local_scale(gun_init_size_rem);
  if (bullet_prefab) {
    if (Object* b = scene().spawn(*bullet_prefab, g->position(), g->rotation()))
      if (Rigidbody* rb = b->get_component<Rigidbody>()) rb->set_velocity(g->forward() * kBulletSpeed);
  }
  // The gun stays out for three seconds. Another shot in that time stops this routine, so the
  // shrinking below does not disturb the new aim.
  co_await wait_seconds(3);
  t = 0;
  while (t < 1) {
    t = std::min(1.0f, t + dt());
    if (!gun_trans) co_return;
    g->set_local_scale(move_toward_fraction(g->local_scale(), Vec3(0), t));
    co_await wait_frame();
  }
  show_gun(false);
}

KC_REFLECT(Robot_Shot) {
  c.field("exist_mons_count", &Robot_Shot::exist_mons_count)
      .field("bullet_left_num", &Robot_Shot::bullet_left_num)
      .field("bullet_num_txt", &Robot_Shot::bullet_num_txt)
      .field("bullet_prefab", &Robot_Shot::bullet_prefab)
      .field("gun_trans", &Robot_Shot::gun_trans)
      .field("gun_init_size_rem", &Robot_Shot::gun_init_size_rem)
      .field("gun_scal_size_rem", &Robot_Shot::gun_scal_size_rem)
      .field("safe_touch_height", &Robot_Shot::safe_touch_height)
      .field("ability_active", &Robot_Shot::ability_active)
      .field("can_shot_platform", &Robot_Shot::can_shot_platform)
      .field("can_shot", &Robot_Shot::can_shot)
      .field("touch_tim_count", &Robot_Shot::touch_tim_count)
      .op("Refresh_Weapon_Data", &Robot_Shot::Refresh_Weapon_Data)
      .op("Shoot_At", &Robot_Shot::Shoot_At);
}

}  // namespace kc::game
