/*
 * Makes the bird follow a target with body, head, brow and eyes, and throw a shot at it at
 * intervals. One endless routine does this each frame: aim first, then shoot, then move the
 * detached zhuzi_trans. Small angles are taken up by the body pivot, while large ones turn the
 * whole object. Pivots are blended towards their aim and the model's bones copy the rotation of a
 * pivot's child, so the pivot must be updated before its bone.
 */
#include "game/platformer/bosses/birdd_anim_ctrl.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/platformer/gadgets/bullet_ctrl.hpp"

namespace kc::game {

namespace {

// Signed angle about the vertical from `from` to `to` (both flat), the sign
// positive when `to` lies clockwise seen from above; 0 when either is zero.
float signed_flat_angle(const Vec3& from, const Vec3& to) {
  if (glm::length(from) < 1e-6f || glm::length(to) < 1e-6f) return 0;
  const float e = angle_between(from, to);
  // From +Z to +X the cross product points up, giving +90; from +Z to -X gives -90. Exactly
  // opposite directions count as positive.
  return glm::cross(from, to).y >= 0 ? e : -e;
}

Vec3 flat(Vec3 v) {
  v.y = 0;
  return v;
}

void take_child_rotation(Transform* pivot, Transform* bone) {
  if (!pivot || !bone) return;
  // The bone takes the child's world rotation, which is the pivot's aim plus the child's fixed
  // offset. A pivot without children leaves the bone alone.
  if (pivot->child_count() > 0) bone->set_rotation(pivot->child(0)->rotation());
}

}  // namespace

Transform* Birdd_Anim_Ctrl::make_pivot(const char* name, const Vec3& child_euler) {
  Object* p = scene().create_object(name, &object());
  Object* c = scene().create_object(std::string(name) + "_Child", p);
  // The offset sits on the child, so code can aim the pivot with plain pitch and yaw while the
  // bone keeps the tilt its model needs.
  c->transform().set_local_rotation(euler(child_euler));
  return &p->transform();
}

void Birdd_Anim_Ctrl::start() {
  if (Transform* z = zhuzi_trans.get()) {
    // The follower marks the place of zhuzi_trans under the bird, and zhuzi_trans itself is then
    // detached. It later copies only the follower's position, so the bird's turns move it without
    // rotating it.
    Object* f = scene().create_object("Zhuzi_Follow");
    f->transform().set_position(z->position());
    f->transform().set_parent(&transform(), true);
    zhuzi_trans_follow = &f->transform();
    z->set_parent(nullptr, true);
  }
  // Pivots supplied by the scene are kept. The body pivot gets no such fallback, so look() has to
  // work without one.
  if (!brow_dele_trans) brow_dele_trans = make_pivot("Brow_Pivot", Vec3(-85.60101f, 180, 0));
  if (!head_dele_trans) head_dele_trans = make_pivot("Head_Pivot", Vec3(20, 0, 0));
  if (!anim) anim = object().get_component<Animator>();
  start_routine(Birdd_Action());
}

void Birdd_Anim_Ctrl::Do_birdd_pose(std::string pose) {
  if (Animator* a = anim.get()) a->Set_Trigger(pose);
}

Routine Birdd_Anim_Ctrl::Birdd_Action() {
  for (;;) {
    const float d = dt();
    // look() uses look_at_trans without testing it, so this check has to stay in front of the
    // call.
    if (look_at_trans) look(d);
    if (birdd_fight) shoot(game_time().time);
    // Comes after look(), because turning the bird also moves the follower.
    if (Transform* z = zhuzi_trans.get())
      if (Transform* f = zhuzi_trans_follow.get()) z->set_position(f->position());
    co_await wait_frame();
  }
}

void Birdd_Anim_Ctrl::look(float d) {
  Transform& me = transform();
  const Vec3 target = look_at_trans->position();
  const Vec3 to = flat(target - me.position());
  const Vec3 fwd = flat(me.forward());
  // Height is removed from both directions, so f is pure yaw in degrees, positive to the right.
  const float f = signed_flat_angle(fwd, to);
  const float e = std::fabs(f);
  const float yaw = me.euler_angles().y;
  Animator* a = anim.get();
  Transform* body_pivot = body_dele_trans.get();

  if (is_turnning_body) {
    // Two limits keep the bird from flickering between states: a turn starts above 30 degrees and
    // goes on until 15 or less. At 20 degrees it keeps turning if it already was, and otherwise
    // only the body pivot moves.
    if (e > 15) {
      const Quat face = angle_axis(signed_flat_angle(kForward, to), kUp);
      // The cap at 1 stops a long frame from overshooting: 0.02 s blends by 0.04, and 0.5 s or
      // more lands on the aim.
      me.set_rotation(blend_rotation(me.rotation(), face, std::min(1.0f, 2 * d)));
      turn_body = f > 0 ? 1 : 2;
    } else {
      turn_body = 0;
      if (a) {
        // The trigger is set on each turning frame, so one may still be pending when the turn
        // ends; clearing both keeps a late turn animation from playing.
        a->Reset_Trigger("left");
        a->Reset_Trigger("right");
      }
      is_turnning_body = false;
    }
    // The pivot eases back to straight while the whole object turns, so its earlier twist is not
    // added to the turn.
    if (body_pivot) body_pivot->set_local_rotation(blend_rotation(body_pivot->local_rotation(), identity_quat(), std::min(1.0f, 2 * d)));
  } else if (e > 30) {
    is_turnning_body = true;
  } else if (body_pivot) {
    // The body takes half the angle: a target 20 degrees to the right twists it by 10.
    body_pivot->set_rotation(blend_rotation(body_pivot->rotation(), euler(0, yaw + 0.5f * f, 0), std::min(1.0f, 3 * d)));
  }
  if (turn_body == 1 || turn_body == 2) {
    if (a) a->Set_Trigger(turn_body == 1 ? "right" : "left");
    turn_body = 0;
  }
  take_child_rotation(body_pivot, body2_trans.get());

  float m = 0;
  if (Transform* el = eye_l.get()) {
    const float dist = std::max(0.01f, glm::length(target - el->position()));
    // Pitch in degrees, positive for a target above the eye. One 3 up at distance 5 gives about
    // 36.9, cut to 25. The inner clamp keeps asin in its domain, and without eye_l the pitch stays
    // 0.
    m = std::clamp(std::asin(std::clamp((target.y - el->position().y) / dist, -1.0f, 1.0f)) * 57.3f, -46.0f, 25.0f);
  }
  if (Transform* hp = head_dele_trans.get()) {
    // The head aims a little past the target: 20 degrees off gives 24.
    hp->set_rotation(blend_rotation(hp->rotation(), euler(-m, yaw + 1.2f * f, 0), std::min(1.0f, 3 * d)));
    take_child_rotation(hp, head_trans.get());
  }
  if (Transform* bp = brow_dele_trans.get()) {
    // Sideways tilt for the brow: 8 degrees off gives 12, and from 10 degrees on it stays at 15.
    const float o = std::clamp(1.5f * f, -15.0f, 15.0f);
    bp->set_rotation(blend_rotation(bp->rotation(), euler(-m, yaw + f, o), std::min(1.0f, 8 * d)));
    take_child_rotation(bp, brow_trans.get());
  }
  if (Transform* el = eye_l.get()) {
    const Vec3 look_dir = target - el->position();
    // A target on the eye itself has no direction to normalize, so the eye keeps its rotation. The
    // other eyes copy the left one and stay parallel.
    if (glm::length(look_dir) > 1e-5f) el->set_rotation(look_rotation(glm::normalize(look_dir)));
    const Quat r = el->rotation();
    if (Transform* er = eye_r.get()) er->set_rotation(r);
    if (eye2_l) {
      eye2_l->set_rotation(r);
      if (Transform* e2 = eye2_r.get()) e2->set_rotation(r);
    }
  }
}

void Birdd_Anim_Ctrl::shoot(double now) {
  Transform* held = birdd_bullet_trans.get();
  MeshRenderer* held_rend = held ? held->object().get_component<MeshRenderer>() : nullptr;
  // With timer at 10, the held bullet shows after 11 up to 11.5, and the first frame past 11.5
  // throws. Without a target neither branch runs past that point and timer stays put, so the throw
  // comes as soon as a target is set.
  if (now > timer + 1.5 && look_at_trans) {
    timer = static_cast<float>(now);
    if (birdd_bullet_obj && held) {
      if (Object* shot = scene().spawn(*birdd_bullet_obj, held->position(), held->rotation())) {
        ++shots_thrown_;
        const Vec3 to = look_at_trans->position() - held->position();
        // Speed is 11 whatever the distance; a target at the same point gives zero velocity
        // instead of a division by zero.
        const Vec3 v = glm::length(to) < 1e-5f ? Vec3(0) : glm::normalize(to) * 11.0f;
        if (Rigidbody* b = shot->get_component<Rigidbody>()) b->set_velocity(v);
        // A thrown shot would otherwise fly on for the whole visit.
        if (!shot->get_component<Bullet_Ctrl>()) scene().remove(*shot, shot_life);
      }
    }
    // Hiding the held bullet and playing the animation do not depend on a shot having been
    // spawned.
    if (held_rend) held_rend->set_enabled(false);
    if (Animator* a = anim.get()) a->Set_Trigger("shot");
  } else if (now > timer + 1 && now <= timer + 1.5) {
    if (held_rend) held_rend->set_enabled(true);
  }
}

// The fields bind straight to members, while shots_thrown goes through a getter with an empty
// setter.
KC_REFLECT(Birdd_Anim_Ctrl) {
  c.field("anim", &Birdd_Anim_Ctrl::anim)
      .field("look_at_trans", &Birdd_Anim_Ctrl::look_at_trans)
      .field("birdd_bullet_trans", &Birdd_Anim_Ctrl::birdd_bullet_trans)
      .field("birdd_bullet_obj", &Birdd_Anim_Ctrl::birdd_bullet_obj)
      .field("body2_trans", &Birdd_Anim_Ctrl::body2_trans)
      .field("head_trans", &Birdd_Anim_Ctrl::head_trans)
      .field("eye_l", &Birdd_Anim_Ctrl::eye_l)
      .field("eye_r", &Birdd_Anim_Ctrl::eye_r)
      .field("eye2_l", &Birdd_Anim_Ctrl::eye2_l)
      .field("eye2_r", &Birdd_Anim_Ctrl::eye2_r)
      .field("brow_trans", &Birdd_Anim_Ctrl::brow_trans)
      .field("brow_dele_trans", &Birdd_Anim_Ctrl::brow_dele_trans)
      .field("head_dele_trans", &Birdd_Anim_Ctrl::head_dele_trans)
      .field("body_dele_trans", &Birdd_Anim_Ctrl::body_dele_trans)
      .field("turn_body", &Birdd_Anim_Ctrl::turn_body)
      .field("birdd_fight", &Birdd_Anim_Ctrl::birdd_fight)
      .field("is_turnning_body", &Birdd_Anim_Ctrl::is_turnning_body)
      .field("timer", &Birdd_Anim_Ctrl::timer)
      .field("zhuzi_trans", &Birdd_Anim_Ctrl::zhuzi_trans)
      .field("zhuzi_trans_follow", &Birdd_Anim_Ctrl::zhuzi_trans_follow)
      .field("shot_life", &Birdd_Anim_Ctrl::shot_life)
      .property<int>("shots_thrown", [](const Birdd_Anim_Ctrl& b) { return b.shots_thrown(); }, {})
      .op("Do_birdd_pose", &Birdd_Anim_Ctrl::Do_birdd_pose);
}

}  // namespace kc::game
