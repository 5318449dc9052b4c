/*
 * Runs the hearts and the hunting bird on calls from Touch_Ctrl. Create_Hearts fills the row,
 * Create_Pird sends a bird out after a roll, and Des_Aim_Heart takes the aimed heart when an
 * answer is wrong. Between those calls fixed_update draws the hearts along with the cube and
 * update steers the bird. Both stop their normal work while is_settle_state is 2, and a set
 * pird_rig is the sign that a bird is hunting.
 */
#include "game/keyboard_game/level/pird_and_heart_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/keyboard_game/level/ads_ctrl.hpp"
#include "game/keyboard_game/level/pird.hpp"
#include "game/keyboard_game/level/scal_action.hpp"
#include "game/keyboard_game/level/touch_ctrl.hpp"

namespace kc::game {

namespace {
Vec3 cube_position(const Ref<Transform>& cube) { return cube ? cube->position() : Vec3(0); }
}  // namespace

Transform* Pird_And_Heart_Manager::make_heart(const Vec3& pos) {
  if (!heart_prefab) return nullptr;
  Object* h = scene().spawn(*heart_prefab, pos, identity_quat());
  return h ? &h->transform() : nullptr;
}

// The heart stays in the scene while it shrinks and is removed at the end of the scaling, so the
// callers must change the count and the aim themselves.
void Pird_And_Heart_Manager::pop_heart(Transform& heart) {
  scal_action_of(heart.object()).Do_Scal(true, true, false);
  if (des_heart_smoke) scene().spawn(*des_heart_smoke, heart.position(), rng().rotation());
}

void Pird_And_Heart_Manager::start() {
  // The scene fragment that holds the manager may leave the level's own
  // objects unset; the cube and the end panel are then the level's.
  if (!hero_cube_trans)
    if (auto* tc = scene().find_instance<Touch_Ctrl>()) hero_cube_trans = tc->cube_trans;
  if (!ads_page_obj)
    if (auto* ads = scene().find_instance<Ads_Ctrl>()) ads_page_obj = &ads->object();
}

void Pird_And_Heart_Manager::Create_Hearts() {
  const Vec3 c = cube_position(hero_cube_trans);
  // They start low and rise into their row through the physics steps.
  for (int i = 0; i < 3; ++i) heart_transs[static_cast<size_t>(i)] = make_heart(c + Vec3(0, -5.0f - i, -0.5f));
  // Hearts are lost from the last index down, so heart_num is also the bound of the entries in
  // play: with 2 left, those are 0 and 1.
  aim_heart_trans = heart_transs[2];
  heart_num = 3;
}

void Pird_And_Heart_Manager::fixed_update() {
  if (is_settle_state == 2 || heart_num <= 0) return;
  const Vec3 c = cube_position(hero_cube_trans);
  // Each step closes a share of the gap: a step of 0.02 s gives 0.06, so a heart 5 units away
  // moves 0.3. The cap at 1 keeps a long step from overshooting.
  const float f = std::min(1.0f, 3.0f * game_time().fixed_delta_time);
  const Vec3 fixes[3] = {heart0_pos_fix, heart1_pos_fix, heart2_pos_fix};
  for (int i = 0; i < 3 && i < heart_num; ++i) {
    Transform* h = heart_transs[static_cast<size_t>(i)].get();
    if (h) h->set_position(move_toward_fraction(h->position(), c + fixes[i], f));
  }
}

void Pird_And_Heart_Manager::update() {
  Rigidbody* rig = pird_rig.get();
  if (is_settle_state == 2) {
    if (rig) rig->set_velocity(Vec3(0));  // the bird hangs in the air
    return;
  }
  if (!rig || !aim_heart_trans) return;
  Transform& bird = rig->object().transform();
  const float d = dt();
  rig->set_velocity(move_toward_fraction(rig->velocity(), bird.forward() * pird_fly_speed_fac, std::min(1.0f, d)));
  const Vec3 to_heart = aim_heart_trans->position() - bird.position();
  // A bird right on its heart has no direction to turn to, and normalizing a zero vector would
  // give NaN.
  if (glm::length(to_heart) > 1e-6f) {
    Quat aim = look_rotation(glm::normalize(to_heart));
    rig->move_rotation(blend_rotation(bird.rotation(), aim, d * pird_fly_speed_fac));
  }
}

void Pird_And_Heart_Manager::Create_Pird(float speed_add) {
  // A speed_add of 0.4 gives 3.4. update uses the factor twice, as the speed the bird works up to
  // and as its turning rate.
  pird_fly_speed_fac = speed_add + 3.0f;
  Des_Pird();
  if (heart_num <= 0 || !pird_prefab) return;
  Object* b = scene().spawn(*pird_prefab);
  if (!b) return;
  pre_pird_trans_rem = &b->transform();
  b->transform().set_position(cube_position(hero_cube_trans) + Vec3(1, 0, -0.5f));
  pird_rig = b->get_component<Rigidbody>();
  const int vx = rng().range(3, 5);
  // Bounds given high then low: the range is (-6, 2], so -5..2.
  const int vy = rng().range(2, -6);
  if (pird_rig) pird_rig->set_velocity(Vec3(static_cast<float>(vx), static_cast<float>(vy), 0));
}

void Pird_And_Heart_Manager::Des_Pird() {
  // Cleared first, so that update stops steering and Des_Aim_Heart takes no heart while the old
  // bird is on its way out.
  pird_rig = nullptr;
  if (!pre_pird_trans_rem) return;
  if (Pird* p = pre_pird_trans_rem->object().get_component<Pird>()) p->Des();
}

// The flag only chooses how the bird leaves, through Des or by shrinking where it is; the aimed
// heart is lost either way.
void Pird_And_Heart_Manager::Des_Aim_Heart(bool answers_is_right) {
  // No hunting bird: the answer costs nothing.
  if (!pird_rig) return;
  if (answers_is_right) {
    Des_Pird();
  } else {
    pird_rig = nullptr;
    if (pre_pird_trans_rem) {
      Object& bird = pre_pird_trans_rem->object();
      if (Pird* p = bird.get_component<Pird>()) p->Spend();
      scal_action_of(bird).Do_Scal(true, true, false);
    }
  }
  if (Transform* aim = aim_heart_trans.get()) pop_heart(*aim);
  const int was = heart_num;
  heart_num -= 1;
  // The aim moves down with the count: heart 1 after the first loss, heart 0 after the second, and
  // after the last there is nothing left to aim at.
  if (was == 3) aim_heart_trans = heart_transs[1];
  else if (was == 2) aim_heart_trans = heart_transs[0];
  else Heart_Count_Is_Zero();
}

// The first time the hearts run out the state goes from 0 to 1, the second time from 1 to 2, both
// with the panel shown. From 2 it goes to 3 without the panel.
void Pird_And_Heart_Manager::Heart_Count_Is_Zero() {
  if (is_settle_state == 2) {
    is_settle_state = 3;
    return;
  }
  if (ads_page_obj) ads_page_obj->set_active(true);
  is_settle_state += 1;
}

void Pird_And_Heart_Manager::Is_Settele() {
  is_settle_state = 2;
  if (pre_pird_trans_rem) {
    Object& bird = pre_pird_trans_rem->object();
    if (Pird* p = bird.get_component<Pird>()) p->Spend();
    scal_action_of(bird).Do_Scal(true, true, false);
  }
  // heart_num is left as it is; state 2 is what keeps fixed_update from moving the shrinking
  // hearts.
  for (auto& h : heart_transs)
    if (Transform* t = h.get()) pop_heart(*t);
}

void Pird_And_Heart_Manager::New_Heart_For_Ads() {
  heart_transs[0] = make_heart(cube_position(hero_cube_trans) + Vec3(0, -6, -0.5f));
  aim_heart_trans = heart_transs[0];
  // With a count of 1 the next loss leads straight to Heart_Count_Is_Zero.
  heart_num = 1;
}

KC_REFLECT(Pird_And_Heart_Manager) {
  c.field("hero_cube_trans", &Pird_And_Heart_Manager::hero_cube_trans)
      .field("pird_prefab", &Pird_And_Heart_Manager::pird_prefab)
      .field("heart_prefab", &Pird_And_Heart_Manager::heart_prefab)
      .field("des_heart_smoke", &Pird_And_Heart_Manager::des_heart_smoke)
      .field("pird_fly_speed_fac", &Pird_And_Heart_Manager::pird_fly_speed_fac)
      .field("heart_num", &Pird_And_Heart_Manager::heart_num)
      .field("heart_transs", &Pird_And_Heart_Manager::heart_transs)
      .field("heart0_pos_fix", &Pird_And_Heart_Manager::heart0_pos_fix)
      .field("heart1_pos_fix", &Pird_And_Heart_Manager::heart1_pos_fix)
      .field("heart2_pos_fix", &Pird_And_Heart_Manager::heart2_pos_fix)
      .field("aim_heart_trans", &Pird_And_Heart_Manager::aim_heart_trans)
      .field("pre_pird_trans_rem", &Pird_And_Heart_Manager::pre_pird_trans_rem)
      .field("pird_rig", &Pird_And_Heart_Manager::pird_rig)
      .field("ads_page_obj", &Pird_And_Heart_Manager::ads_page_obj)
      .field("is_settle_state", &Pird_And_Heart_Manager::is_settle_state)
      .op("Create_Hearts", &Pird_And_Heart_Manager::Create_Hearts)
      .op("Create_Pird", &Pird_And_Heart_Manager::Create_Pird)
      .op("Des_Pird", &Pird_And_Heart_Manager::Des_Pird)
      .op("Des_Aim_Heart", &Pird_And_Heart_Manager::Des_Aim_Heart)
      .op("Is_Settele", &Pird_And_Heart_Manager::Is_Settele)
      .op("New_Heart_For_Ads", &Pird_And_Heart_Manager::New_Heart_For_Ads);
}

}  // namespace kc::game
