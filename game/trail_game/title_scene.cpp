/*
 * Start-up passes through a gate: start lets taps in after one second, and the first accepted tap
 * launches the New_Monster routine. That routine plays the shots in order, each lasting until the
 * shared tim_length has been counted down to zero by frame time. Text fades run as routines of
 * their own beside it, so a fade goes on while the shot moves the camera.
 */
#include "game/trail_game/title_scene.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/camera.hpp"

namespace kc::game {

void Title_Scene::awake() {
  game_time().target_frame_rate = 60;
  if (Object* b = start_page_btn_obj.get()) b->set_active(true);
}

void Title_Scene::start() { invoke([this] { Can_Hit_Start_Page(); }, 1.0f); }

void Title_Scene::Can_Hit_Start_Page() {
  if (Object* t = can_start_text_obj.get()) t->set_active(true);
  is_can_hit_start_page = true;
}

void Title_Scene::Start_Page() {
  if (!is_can_hit_start_page) return;
  // Cleared before the routine starts, so a second tap returns above and two camera sequences
  // cannot run at once.
  is_can_hit_start_page = false;
  if (Object* b = start_page_btn_obj.get()) scene().remove(*b);
  if (Object* t = can_start_text_obj.get()) t->set_active(false);
  start_routine(New_Monster());
}

void Title_Scene::Load_Scene(std::string scene_name) { engine().load_scene(scene_name); }

// Fades only the alpha: c holds the label's colour at full alpha and is the target. Started again
// in mid-fade, it would take the half-faded colour as that target, so each label is faded in once.
// The label is checked again after each wait because it may be gone by then.
Routine Title_Scene::Sprite_Lerp_In(Ref<UILabel> sr, float in_tim_length) {
  if (!sr) co_return;
  sr->object().set_active(true);
  const Color c = sr->color;
  sr->color.a = 0;
  float t = 0;
  while (t < in_tim_length && sr) {
    t += dt();
    sr->color = move_toward_fraction(sr->color, c, std::min(1.0f, t / in_tim_length));
    co_await wait_end_of_frame();
  }
  if (sr) sr->color = c;
}

void Title_Scene::fade_in(int i, float seconds) { start_routine(Sprite_Lerp_In(text_sprite_rends[size_t(i)], seconds)); }

void Title_Scene::show_text(int i, bool on) {
  if (UILabel* l = text_sprite_rends[size_t(i)].get()) l->object().set_active(on);
}

void Title_Scene::move_forward(float v, float frame_dt) {
  if (Transform* c = cam_trans.get()) c->set_position(c->position() + c->forward() * (v * frame_dt));
}

void Title_Scene::place_camera(const Transform* anchor) {
  if (Transform* c = cam_trans.get(); c && anchor) c->set_position_and_rotation(anchor->position(), anchor->rotation());
}

Routine Title_Scene::New_Monster() {
  // Both pointers are taken once and used across all the waits, so the camera has to last as long
  // as the sequence; the anchors are looked up anew at each use.
  Camera* camera = cam.get();
  Transform* camt = cam_trans.get();
  // Shot 1: the skip button from the second run on.
  if (prefs().get_int(kSkipKey) == 1) {
    if (Object* b = load_main_scene_btn.get()) b->set_active(true);
  } else {
    // Stored before the first shot, so a sequence left halfway already counts as a run.
    prefs().set_int(kSkipKey, 1);
  }
  if (camera) camera->far_clip = 1000;
  fade_in(0, 0.5f);
  place_camera(c1_anchor_trans.get());
  for (tim_length = 3; tim_length > 0;) {
    // Waiting first makes dt() that of the frame just reached; at speed 40, three seconds cover
    // about 120 units.
    co_await wait_end_of_frame();
    tim_length -= dt();
    move_forward(40, dt());
  }
  // Shot 2.
  if (camera) camera->far_clip = 300;
  show_text(0, false);
  show_text(1, true);
  place_camera(c2_anchor_trans.get());
  for (tim_length = 3; tim_length > 0;) {
    co_await wait_end_of_frame();
    tim_length -= dt();
    move_forward(-5, dt());
  }
  // Shot 3.
  show_text(1, false);
  // Starts 20 units ahead of the anchor, so the easing in the first second draws the camera back
  // onto it.
  if (Transform* a3 = c3_anchor_trans.get(); a3 && camt)
    camt->set_position_and_rotation(a3->position() + a3->forward() * 20.0f, a3->rotation());
  if (camera) camera->field_of_view = 140;
  bool text2 = false, text3 = false;
  for (tim_length = 4; tim_length > 0;) {
    co_await wait_end_of_frame();
    tim_length -= dt();
    // The count runs down from 4, so above 3 means the first second. The flags start each fade
    // once; a restart every frame would keep putting alpha back to 0.
    if (tim_length > 3) {
      if (!text2) fade_in(2, 0.5f), text2 = true;
      if (Transform* a3 = c3_anchor_trans.get(); a3 && camt)
        camt->set_position(move_toward_fraction(camt->position(), a3->position(), std::min(1.0f, 4 * dt())));
    } else {
      if (!text3) fade_in(3, 2.5f), text3 = true;
      if (camera) camera->field_of_view = move_toward_fraction(camera->field_of_view, 60.0f, std::min(1.0f, 2 * dt()));
    }
  }
  // Shot 4: the host character grows into view.
  if (camera) camera->field_of_view = 60;
  show_text(2, false);
  show_text(3, false);
  fade_in(4, 0.5f);
  place_camera(c4_anchor_trans.get());
  Vec3 oro_aim_scal(1);
  if (Transform* oro = mr_oro_trans.get()) {
    // The size is read before the scale drops to 0, and the object is switched on last, so it does
    // not flash up at full size.
    oro_aim_scal = oro->local_scale();
    oro->set_rotation(euler(0, 180, 0));
    oro->set_local_scale(Vec3(0));
    oro->object().set_active(true);
  }
  bool texts56 = false;
  for (tim_length = 5; tim_length > 0;) {
    co_await wait_end_of_frame();
    tim_length -= dt();
    move_forward(2, dt());
    // The character stays at scale 0 for the first 5 - 3.5 = 1.5 seconds of the shot.
    if (tim_length < 3.5f) {
      if (!texts56) {
        show_text(4, false);
        fade_in(5, 0.5f);
        fade_in(6, 0.5f);
        texts56 = true;
      }
      if (Transform* oro = mr_oro_trans.get()) {
        // Blends are clamped: a long frame lands on the target, never past it.
        oro->set_rotation(slerp_rotation(oro->rotation(), Quat(1, 0, 0, 0), std::min(1.0f, 5 * dt())));
        oro->set_local_scale(move_toward_fraction(oro->local_scale(), oro_aim_scal, std::min(1.0f, 5 * dt())));
      }
    }
  }
  // Shot 5.
  if (Transform* oro = mr_oro_trans.get()) {
    // The blends close only part of the gap per frame, so the exact pose and size are set here.
    oro->set_rotation(Quat(1, 0, 0, 0));
    oro->set_local_scale(oro_aim_scal);
  }
  for (tim_length = 2; tim_length > 0;) {
    co_await wait_end_of_frame();
    tim_length -= dt();
    if (Transform* a5 = c5_anchor_trans.get(); a5 && camt) {
      const float f = std::min(1.0f, 3 * dt());
      camt->set_position_and_rotation(move_toward_fraction(camt->position(), a5->position(), f),
                                      slerp_rotation(camt->rotation(), a5->rotation(), f));
    }
  }
  // Shot 6.
  if (Object* b = load_main_scene_btn.get()) b->set_active(true);
  fade_in(7, 2.5f);
  // When the count ends the camera stops and the routine is over; loading the next scene is left
  // to Load_Scene.
  for (tim_length = 10; tim_length > 0;) {
    co_await wait_end_of_frame();
    tim_length -= dt();
    move_forward(2, dt());
  }
}

KC_REFLECT(Title_Scene) {
  c.field("is_can_hit_start_page", &Title_Scene::is_can_hit_start_page)
      .field("can_start_text_obj", &Title_Scene::can_start_text_obj)
      .field("start_page_btn_obj", &Title_Scene::start_page_btn_obj)
      .field("cam_trans", &Title_Scene::cam_trans)
      .field("cam", &Title_Scene::cam)
      .field("mr_oro_trans", &Title_Scene::mr_oro_trans)
      .field("c1_anchor_trans", &Title_Scene::c1_anchor_trans)
      .field("c2_anchor_trans", &Title_Scene::c2_anchor_trans)
      .field("c3_anchor_trans", &Title_Scene::c3_anchor_trans)
      .field("c4_anchor_trans", &Title_Scene::c4_anchor_trans)
      .field("c5_anchor_trans", &Title_Scene::c5_anchor_trans)
      .field("load_main_scene_btn", &Title_Scene::load_main_scene_btn)
      .field("text_sprite_rends", &Title_Scene::text_sprite_rends)
      .field("tim_length", &Title_Scene::tim_length)
      .op("Start_Page", &Title_Scene::Start_Page)
      .op("Load_Scene", &Title_Scene::Load_Scene)
      .op("Can_Hit_Start_Page", &Title_Scene::Can_Hit_Start_Page);
}

}  // namespace kc::game
