/*
 * Sets up the painting scene around one chosen key and ties the panel's controls to the Painter.
 * On start the other large keys are removed, and a coroutine then builds the whole board around
 * the chosen one, which takes the place of its small copy. Sliders write colour, size and fade
 * into the Painter, and a picked colour flows back into the sliders. Saving runs through a confirm
 * panel: the answer 1 starts a coroutine that waits for the face's save result and only then draws
 * and writes the board's snapshot.
 */
#include "game/keyboard_game/painter/painter_ui.hpp"

#include <cstdio>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/keyboard_game/faces/tex_collector.hpp"
#include "game/keyboard_game/faces/face_files.hpp"
#include "game/keyboard_game/painter/board_framing.hpp"
#include "game/keyboard_game/painter/painter.hpp"
#include "game/keyboard_game/painter/stock_face.hpp"
#include "game/keyboard_game/painter/tex2d_lib.hpp"
#include "game/keyboard_game/progress/keyboard_progress.hpp"
#include "game/shared/bug_key_face.hpp"

namespace kc::game {
namespace {

constexpr std::string_view kBugSuffix = "_bug";

void set_main_texture(Object& o, std::shared_ptr<Texture> t) {
  if (auto* r = o.get_component<MeshRenderer>()) r->material().main_texture = std::move(t);
}

constexpr float kSnapMargin = 0.04f;

// Corners of every drawn part of the board, in the world.
std::vector<Vec3> board_corners(const Transform& root) {
  std::vector<Vec3> out;
  std::vector<const Transform*> todo{&root};
  while (!todo.empty()) {
    const Transform* t = todo.back();
    todo.pop_back();
    // An inactive object takes its whole subtree out, since its children are not yet queued at
    // this point. An inactive root gives an empty list.
    if (!t->object().active_self()) continue;
    for (const Transform* ch : t->children()) todo.push_back(ch);
    const auto* r = t->object().get_component<MeshRenderer>();
    if (!r || !r->mesh) continue;
    const Bounds& b = r->mesh->bounds();
    const Mat4 m = t->local_to_world();
    for (int i = 0; i < 8; ++i) {
      // The three bits of i choose the signs, so i = 5 gives (1, -1, 1). All eight corners are
      // needed because a rotated part may reach furthest at any of them.
      const Vec3 s((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
      out.push_back(Vec3(m * Vec4(b.center + b.extents * s, 1)));
    }
  }
  return out;
}

}  // namespace

Tex2D_Lib* Painter_UI::store() const { return scene().find_instance<Tex2D_Lib>(); }

// The collector's face comes first; the generated one fills in when there is no collector or it
// has none for this number.
std::shared_ptr<Texture> Painter_UI::stock_face(int n) const {
  if (const Tex_Collector* c = m_Tex_Collector.get())
    if (auto t = c->face(n)) return t;
  return generated_stock_face(n);
}

void Painter_UI::start() {
  scene().set_landscape(false);
  game_time().target_frame_rate = 60;

  KeyboardProgress progress(prefs());
  // The suffix must be set before the loop below, which builds the face's file name from it.
  keyboard_num_str = is_paint_bug_key ? std::string(kBugSuffix) : progress.current_suffix();
  std::fprintf(stderr, "now_keyboard:%s\n", keyboard_num_str.c_str());
  if (Object* body = keyboard_obj.get()) body->set_name(keyboard_snapshot_file(keyboard_num_str));
  // Clamped on reading, so a damaged value still leaves one key to paint.
  now_key_num = is_paint_bug_key ? 0 : progress.now_key_num();

  if (Object* root = keys_root.get()) {
    const int count = root->transform().child_count();
    for (int n = 0; n < count; ++n) {
      Object& key = root->transform().child(n)->object();
      Tex2D_Lib* lib = key.get_component<Tex2D_Lib>();
      if (n == now_key_num) {
        key.set_active(true);
        key.transform().set_local_rotation(euler(-90, 180, 0));
        key.transform().set_local_position(Vec3(0));
        if (lib) {
          // The bug's key starts from the face the bug scene shows for it.
          auto face = is_paint_bug_key ? stock_bug_key_face() : stock_face(n);
          lib->img_name = key_face_file(n, keyboard_num_str);
          lib->temp_map_tex_2d = face;
          lib->wide = face ? face->width() : 512;
          lib->height = face ? face->height() : 512;
        }
        // Read after the key has been turned and centred: Init_Whole_Board later brings the board
        // to exactly this pose and scale.
        now_key_pos = key.transform().position();
        now_key_rot = key.transform().rotation();
        now_key_scal_size = key.transform().local_scale();
      } else {
        if (lib) scene().remove(*lib);
        // The delay leaves the key in the list for now, so the child indices stay steady while the
        // loop runs.
        scene().remove(key, 0.1f);
      }
    }
  }
  // Started last, because the coroutine relies on the chosen key's number, pose and scale found
  // above.
  start_routine(Init_Whole_Board());
  // Gives the Painter the sliders' colour from the start, before any of them is moved.
  Image_clr();
}

// Builds the board at its own size first, with the pivot placed on the spot of the key being
// painted. Moving and scaling the pivot at the end then carries the whole board so that this spot
// meets the large key.
Routine Painter_UI::Init_Whole_Board() {
  Transform* pivot = keyboard_obj_dele_trans ? &keyboard_obj_dele_trans->transform() : nullptr;
  if (now_key_num == kBodyKeyNumber) {
    if (Object* body = keyboard_obj.get()) {
      const float sx = body->transform().local_scale().x;
      // The ratio of the large key to its counterpart on the board: scales 3 and 1.5 give 2. A
      // zero scale falls back to 1 instead of dividing by it.
      keyboard_obj_scal_fac = sx != 0 ? now_key_scal_size.x / sx : 1;
      if (pivot) pivot->set_position_and_rotation(body->transform().position(), body->transform().rotation());
      // The large key stands in for the body, so the board's own one would overlap it.
      scene().remove(*body);
    }
  } else if (prefs().get_int(key_flag_key(kBodyKeyNumber, keyboard_num_str)) == 1) {
    if (Object* body = keyboard_obj.get()) {
      auto face = read_png_texture(key_face_file(kBodyKeyNumber, keyboard_num_str), face_file_limits());
      set_main_texture(*body, face ? face : stock_face(kBodyKeyNumber));
      // The case's dark tint is for the plain body; a face shows as painted.
      if (auto* r = body->get_component<MeshRenderer>()) r->material().set_color(Color(1));
    }
  }

  for (int n = 0; n < kKeysPerKeyboard; ++n) {
    // The first 72 keys share one template; from there on each has its own, so n = 75 takes entry
    // 3 of the list.
    Object* tpl = n < 72 ? key0_obj.get() : from_left_to_right_keys_objs[static_cast<size_t>(n - 72)].get();
    Object* root = keyboard_obj_root.get();
    Object* slot = keys_pos_obj && n < keys_pos_obj->transform().child_count()
                       ? &keys_pos_obj->transform().child(n)->object()
                       : nullptr;
    if (tpl && root) {
      Object* copy = scene().spawn(*tpl, root);
      copy->set_active(true);
      // A key without a slot keeps the position it was spawned with.
      if (slot) copy->transform().set_local_position(slot->transform().local_position());
      if (n == now_key_num) {
        const float sx = copy->transform().local_scale().x;
        keyboard_obj_scal_fac = sx != 0 ? now_key_scal_size.x / sx : 1;
        if (pivot) pivot->set_position_and_rotation(copy->transform().position(), copy->transform().rotation());
        // The pose and scale have to be read before the copy goes; the key being painted fills the
        // gap it leaves.
        scene().remove(*copy);
      } else {
        if (auto* body = copy->get_component<Rigidbody>()) {
          body->set_kinematic(true);
          scene().remove(*body);
        }
        std::shared_ptr<Mesh> mesh;
        if (auto* r = tpl->get_component<MeshRenderer>()) mesh = r->mesh;
        for (auto* c : copy->get_components<Collider>()) scene().remove(*c);
        // The copy's colliders give way to a single one made from the template's drawn mesh, so
        // rays meet the shape that is seen.
        copy->add_component<MeshCollider>()->mesh = mesh;
        // The name has to be set before GetTexture starts, as that coroutine reads the key's
        // number back from it.
        copy->set_name(std::to_string(n) + "_key" + keyboard_num_str);
        copy->set_tag("ref_key");
        if (prefs().get_int(key_flag_key(n, keyboard_num_str)) == 1) start_routine(GetTexture(copy));
      }
    }
    // One key per frame spreads the work out, so the board is complete only after as many frames
    // as it has keys.
    co_await wait_end_of_frame();
  }
  co_await wait_frame();

  Object* root = keyboard_obj_root.get();
  if (!root || !pivot) co_return;
  // Parenting comes before the pivot moves; the other way round, the board would be left behind.
  root->transform().set_parent(pivot, true);
  pivot->set_position_and_rotation(now_key_pos, now_key_rot);
  pivot->set_local_scale(Vec3(keyboard_obj_scal_fac));

  if (Camera* c = snap_cam.get()) {
    const Transform& rt = root->transform();
    c->orthographic = true;
    c->orthographic_size = keyboard_obj_scal_fac * 20;
    c->transform().set_rotation(angle_axis(90, kUp) * rt.rotation());
    c->transform().set_position(rt.position() - rt.right() * keyboard_obj_scal_fac -
                                rt.up() * 0.5f * keyboard_obj_scal_fac + Vec3(0, 5, 0));
    // The place above is a guess that cuts a long board off: frame what the
    // board really covers, centred, with a margin.
    const std::vector<Vec3> corners = board_corners(rt);
    const Transform& ct = c->transform();
    // The corners are taken after the pivot was scaled, and the camera's axes after it was turned,
    // so both describe the final board.
    const Board_Framing f = frame_board(corners, ct.position(), ct.right(), ct.up(),
                                        static_cast<float>(kSnapWidth) / kSnapHeight, kSnapMargin);
    // With no corners the size comes back as 0, and the camera keeps the first guess.
    if (f.orthographic_size > 0) {
      c->orthographic_size = f.orthographic_size;
      c->transform().set_position(f.position);
    }
  }
}

Routine Painter_UI::GetTexture(Ref<Object> key_obj) {
  if (!key_obj) co_return;
  const auto number = key_number_from_object_name(key_obj->name());
  if (!number) co_return;
  const std::string file = key_face_file(*number, keyboard_num_str);
  co_await wait_end_of_frame();
  // Checked again because the key may have been removed during the wait.
  if (!key_obj) co_return;
  auto face = read_png_texture(file, face_file_limits());
  // A face that cannot be read falls back to the stock one, so a flagged key is not left with the
  // bare template's texture.
  set_main_texture(*key_obj, face ? face : stock_face(*number));
}

void Painter_UI::Panel_Switch(bool open) {
  if (Painter* p = m_Painter.get()) {
    p->cannot_paint = open;
    // Clearing this also ends a colour pick in progress, since the picker's loop stops when it
    // sees the flag down.
    p->is_touch_btn = false;
  }
  if (Object* o = panel_obj.get()) o->set_active(open);
}

void Painter_UI::Image_size() {
  UIImage* dot = dot_image.get();
  const UISlider* s = size_slider.get();
  if (!dot || !s) return;
  dot->transform().set_local_scale(Vec3(s->value()));
  if (Painter* p = m_Painter.get())
    p->cube_sizeInPourcent = static_cast<int>(dot->transform().local_scale().x * 35);
}

void Painter_UI::Image_clr() {
  // Missing sliders count as hue, saturation and value 0 with full alpha, which makes opaque
  // black.
  const float h = clr_h_slider ? clr_h_slider->value() : 0;
  const float s = clr_s_slider ? clr_s_slider->value() : 0;
  const float v = clr_v_slider ? clr_v_slider->value() : 0;
  const float a = clr_a_slider ? clr_a_slider->value() : 1;
  Color c = hsv_to_rgb(h, s, v);
  c.a = a;
  if (UIImage* dot = dot_image.get()) dot->color = c;
  if (UIImage* pick = pick_up_clr_img.get()) pick->color = c;
  if (Painter* p = m_Painter.get()) {
    p->my_clr_1 = c;
    // Alpha serves twice, as the colour's own alpha and as the strength of each stamp.
    p->fade_fac = a;
  }
}

void Painter_UI::Pick_Color_Finished(Color clr) {
  float h = 0, s = 0, v = 0;
  rgb_to_hsv(clr, h, s, v);
  // Set without notifying, so that no change handler rebuilds the colour from sliders that are
  // only half updated. The Painter's colour needs no write here, since the picker has already
  // stored it.
  if (UISlider* x = clr_h_slider.get()) x->set_value_without_notify(h);
  if (UISlider* x = clr_s_slider.get()) x->set_value_without_notify(s);
  if (UISlider* x = clr_v_slider.get()) x->set_value_without_notify(v);
  if (UIImage* dot = dot_image.get()) dot->color = clr;
  // Picked colours are opaque, so the alpha slider and the fade both go back to full.
  if (UISlider* x = clr_a_slider.get()) x->set_value_without_notify(1);
  if (Painter* p = m_Painter.get()) p->fade_fac = 1;
}

void Painter_UI::Open_Ensure_UI() {
  // Zero stands for no answer yet. It is set before the callers turn to the store, so an earlier
  // answer cannot be taken for the new one.
  ensure_type = 0;
  if (Object* o = ensure_panel_obj.get()) o->set_active(true);
}

void Painter_UI::ReColor() {
  Open_Ensure_UI();
  // Without a dot image the colour is white.
  const Color c = dot_image ? dot_image->color : Color(1);
  if (Tex2D_Lib* lib = store()) lib->Recolor(c);
}

void Painter_UI::Save_img() {
  Open_Ensure_UI();
  if (Tex2D_Lib* lib = store()) lib->Save_Action();
  prefs().set_int(progress_key::draw_scene, 0);
  // Marks the open question as a save; without it, a yes to a recolour or a reset would also take
  // a snapshot.
  is_wait_judge_SAVE_action = true;
}

void Painter_UI::Reset_Old_Image() {
  Open_Ensure_UI();
  if (Tex2D_Lib* lib = store()) lib->Reset_Old_Image();
}

void Painter_UI::Ensure_UI_Action(int n) {
  ensure_type = n;
  if (Object* o = ensure_panel_obj.get()) o->set_active(false);
  // Only the answer 1 closes the painting panel and lets the Painter work again; with other
  // answers the panel stays as it was.
  if (n == 1) {
    Panel_Switch(false);
    // A snapshot still under way is not started twice, as two runs would share the one camera and
    // its target.
    if (is_wait_judge_SAVE_action && !snap_cor_.running()) snap_cor_ = start_routine(Do_Save_Snap());
  }
  // Any answer uses the mark up, so a declined save does not leak into the next question.
  is_wait_judge_SAVE_action = false;
}

void Painter_UI::set_board_label(bool shown) {
  // The label names what the next press will do, not the present state.
  if (UILabel* l = Show_Whole_Board_Text.get()) l->text = shown ? "隐藏键盘" : "显示键盘";
}

void Painter_UI::Show_All_Keyboard() {
  Object* pivot = keyboard_obj_dele_trans.get();
  if (!pivot) return;
  const bool shown = pivot->active_self();
  pivot->set_active(!shown);
  set_board_label(!shown);
}

Routine Painter_UI::Do_Save_Snap() {
  // The snapshot unlocks the board's hub picture: it follows only a face that
  // was really written. A failed save keeps the old files and says so.
  co_await wait_until([this] {
    Tex2D_Lib* lib = store();
    return !lib || lib->save_result() != 0;
  });
  if (Tex2D_Lib* lib = store(); !lib || lib->save_result() != 1) {
    if (Object* note = save_failed_obj.get()) {
      note->set_active(true);
      // The note is held by reference and checked when the timer fires, since it may be gone by
      // then.
      invoke([note = Ref<Object>(note)] {
        if (note) note->set_active(false);
      }, kSaveFailedSeconds);
    }
    co_return;
  }
  const std::string file = keyboard_snapshot_file(keyboard_num_str);
  std::fprintf(stderr, "%s//%s\n", files().root().string().c_str(), file.c_str());
  Camera* c = snap_cam.get();
  if (!c) co_return;
  auto target = Texture::make(kSnapWidth, kSnapHeight, false);
  // The camera gets its target before it is switched on, so the picture goes into the texture.
  c->target_texture = target;
  c->set_enabled(true);
  c->object().set_active(true);
  // A hidden board has to come back before the draw, or the snapshot would miss it. It stays shown
  // afterwards.
  if (Object* pivot = keyboard_obj_dele_trans.get()) pivot->set_active(true);
  set_board_label(true);  // the board is shown, so the button now hides it
  engine().request_draw();
  // The pixels can be read only after the requested frame has been drawn.
  co_await wait_end_of_frame();

  // The drawn target's pixels, bottom row first, copied out before the target goes.
  auto picture = Texture::make(kSnapWidth, kSnapHeight, false);
  picture->set_pixels(target->pixels());
  picture->apply();
  // The snapshot camera draws only for this picture: switch it off and let the target go.
  if ((c = snap_cam.get())) {
    c->set_enabled(false);
    c->target_texture.reset();
  }
  target->release_gpu();
  target.reset();
  write_png_texture(file, *picture);
  picture->release_gpu();
}

void Painter_UI::Back_Scene() { engine().load_scene("0"); }

KC_REFLECT(Painter_UI) {
  // The coroutines are not registered as operations: start, Init_Whole_Board and Ensure_UI_Action
  // launch them.
  c.field("is_paint_bug_key", &Painter_UI::is_paint_bug_key)
      .field("panel_obj", &Painter_UI::panel_obj)
      .field("ensure_panel_obj", &Painter_UI::ensure_panel_obj)
      .field("dot_image", &Painter_UI::dot_image)
      .field("pick_up_clr_img", &Painter_UI::pick_up_clr_img)
      .field("size_slider", &Painter_UI::size_slider)
      .field("clr_h_slider", &Painter_UI::clr_h_slider)
      .field("clr_s_slider", &Painter_UI::clr_s_slider)
      .field("clr_v_slider", &Painter_UI::clr_v_slider)
      .field("clr_a_slider", &Painter_UI::clr_a_slider)
      .field("m_Painter", &Painter_UI::m_Painter)
      .field("ensure_type", &Painter_UI::ensure_type)
      .field("keys_root", &Painter_UI::keys_root)
      .field("m_Tex_Collector", &Painter_UI::m_Tex_Collector)
      .field("ads_panel_obj", &Painter_UI::ads_panel_obj)
      .field("save_failed_obj", &Painter_UI::save_failed_obj)
      .field("key0_obj", &Painter_UI::key0_obj)
      .field("from_left_to_right_keys_objs", &Painter_UI::from_left_to_right_keys_objs)
      .field("keys_pos_obj", &Painter_UI::keys_pos_obj)
      .field("keyboard_obj", &Painter_UI::keyboard_obj)
      .field("keyboard_obj_root", &Painter_UI::keyboard_obj_root)
      .field("now_key_num", &Painter_UI::now_key_num)
      .field("now_key_scal_size", &Painter_UI::now_key_scal_size)
      .field("now_key_pos", &Painter_UI::now_key_pos)
      .field("now_key_rot", &Painter_UI::now_key_rot)
      .field("keyboard_obj_scal_fac", &Painter_UI::keyboard_obj_scal_fac)
      .field("keyboard_obj_dele_trans", &Painter_UI::keyboard_obj_dele_trans)
      .field("Show_Whole_Board_Text", &Painter_UI::Show_Whole_Board_Text)
      .field("keyboard_num_str", &Painter_UI::keyboard_num_str)
      .field("snap_cam", &Painter_UI::snap_cam)
      .field("is_wait_judge_SAVE_action", &Painter_UI::is_wait_judge_SAVE_action)
      .op("Panel_Switch", &Painter_UI::Panel_Switch)
      .op("Image_size", &Painter_UI::Image_size)
      .op("Image_clr", &Painter_UI::Image_clr)
      .op("ReColor", &Painter_UI::ReColor)
      .op("Save_img", &Painter_UI::Save_img)
      .op("Reset_Old_Image", &Painter_UI::Reset_Old_Image)
      .op("Ensure_UI_Action", &Painter_UI::Ensure_UI_Action)
      .op("Show_All_Keyboard", &Painter_UI::Show_All_Keyboard)
      .op("Back_Scene", &Painter_UI::Back_Scene)
      .op("Pick_Color_Finished", &Painter_UI::Pick_Color_Finished);
}

}  // namespace kc::game
