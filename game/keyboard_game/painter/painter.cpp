/*
 * Paints on the live face texture held by Tex2D_Lib and keeps copies of it as undo states. Each
 * frame touches go either to the camera, which eases toward a target place and size, or to a
 * stroke, whose segments are stamped by one coroutine each. The coroutine of the last segment
 * notices the lift and closes the stroke: redo states are dropped, a copy is pushed, and the face
 * is saved. The flags is_touch_btn, cannot_paint and has_to_wait_draw_action_finished decide
 * whether touches are taken at all, and the colour picker borrows the first of them while it runs.
 */
#include "game/keyboard_game/painter/painter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/render/assets.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/keyboard_game/painter/brush_math.hpp"
#include "game/keyboard_game/painter/painter_ui.hpp"
#include "game/keyboard_game/painter/stock_face.hpp"
#include "game/keyboard_game/painter/tex2d_lib.hpp"
#include "game/shared/two_finger_gesture.hpp"

namespace kc::game {
namespace {

constexpr int kKeyLayerMask = 128;  // layer 7, the paintable key
constexpr float kStrokeRayLength = 100.0f;

std::string count_label(const char* word, int n) { return std::string(word) + "\n" + std::to_string(n); }

}  // namespace

void Painter::awake() { game_time().target_frame_rate = 60; }

void Painter::start() {
  // Finger travel is scaled by the screen's width, so a gesture has the same effect at any
  // resolution.
  screen_size_fac = 1.0f / static_cast<float>(std::max(1, screen().width));
  if (!Leave_Brush) Leave_Brush = generated_round_brush();
  if (Camera* c = cam.get()) {
    // The easing target starts at the camera's own place and size; otherwise the view would drift
    // as soon as the first update runs.
    if (Transform* t = cam_dele_trans.get()) t->set_position(c->transform().position());
    cam_orthographicSize = c->orthographic_size;
  }
}

void Painter::on_destroy() { release_all(); }

void Painter::release_all() {
  // temp_tx2 shares its texture with a pushed state, so it is only let go here and not released a
  // second time.
  for (auto& t : tex_temp_list)
    if (t) t->release_gpu();
  tex_temp_list.clear();
  temp_tx2.reset();
}

Tex2D_Lib* Painter::store() {
  // The lookup is repeated while the reference is empty, so callers must still expect null when
  // the scene has no such component.
  if (!m_Tex2D_Lib) m_Tex2D_Lib = scene().find_instance<Tex2D_Lib>();
  return m_Tex2D_Lib.get();
}

void Painter::update() {
  // Returning here stops the camera's easing as well as painting; both go on from where they were
  // once the flag is cleared.
  if (cannot_paint) return;
  Touch_Act();
}

void Painter::Touch_Act() {
  if (input().touch_count() > 0 && !is_touch_btn) {
    // Two fingers go to the camera even while a finished stroke waits to be stored; only new
    // stroke input is held back by that wait.
    if (input().touch_count() >= 2)
      camera_gestures();
    else if (!has_to_wait_draw_action_finished)
      stroke_input();
  }
  ease_camera();
}

void Painter::ease_camera() {
  Camera* c = cam.get();
  if (!c) return;
  // At 60 frames a second this covers about a twelfth of the remaining way per frame. The cap at 1
  // keeps a frame longer than 0.2 seconds from overshooting the target.
  const float f = std::min(1.0f, 5 * dt());
  if (Transform* t = cam_dele_trans.get())
    c->transform().set_position(move_toward_fraction(c->transform().position(), t->position(), f));
  c->orthographic_size = move_toward_fraction(c->orthographic_size, cam_orthographicSize, f);
}

void Painter::camera_gestures() {
  Camera* c = cam.get();
  Transform* target = cam_dele_trans.get();
  if (!c || !target) return;
  const Two_Finger_Step g = two_finger_step(input().touch(0), input().touch(1), two_touches_dis);
  const float f = screen_size_fac;
  // A new gesture starts from what is on the screen now, dropping any easing that was still under
  // way.
  if (g.began) {
    target->set_position(c->transform().position());
    cam_orthographicSize = c->orthographic_size;
  }
  // Panning speeds up as the view widens: the factor is 2.5 at size 5 and 5.5 at size 20. Only x
  // and z move, so the camera keeps its height.
  const float k = cam_orthographicSize * 0.2f + 1.5f;
  Vec3 p = target->position();
  p.x -= g.pan.x * f * k;
  p.z -= g.pan.y * f * k;
  target->set_position(p);

  const float size_before = cam_orthographicSize;
  cam_orthographicSize -= (cam_orthographicSize * 0.2f + 2) * g.gap_change * f;
  // The clamp must come before keep_under_fingers, which works from the real change in size: at
  // either limit that change is zero, and the view does not slide.
  cam_orthographicSize = std::clamp(cam_orthographicSize, 0.2f, 100.0f);
  keep_under_fingers(*target, c->transform(), size_before);
}

// The zoom keeps the point between the fingers (under the cursor for the
// wheel) where it is on the screen: the view grows or shrinks around it,
// not around the screen's centre. The camera eases toward its target place
// and size by the same fraction, so the point stays put all the way.
void Painter::keep_under_fingers(Transform& target, const Transform& cam_t, float size_before) {
  const float h = static_cast<float>(std::max(1, screen().height));
  const Vec2 mid = (input().touch(0).position + input().touch(1).position) * 0.5f;
  const Vec2 off = mid - Vec2(static_cast<float>(screen().width), h) * 0.5f;
  // The size is half the view's height, so one pixel spans 2 * size / h. With h = 1000 and the
  // size going from 5 to 4, a point 100 pixels right of centre moves from 1.0 to 0.8 units away,
  // and the shift of 0.2 makes up the difference.
  const float world_per_pixel_change = 2.0f * (size_before - cam_orthographicSize) / h;
  target.set_position(target.position() + (cam_t.right() * off.x + cam_t.up() * off.y) * world_per_pixel_change);
}

// Writes uv only on a hit; on a miss the caller's value is left alone. The hit also stays in the
// raycastHit field until the next query.
bool Painter::ray_to_key(const Vec2& pixel, Vec2& uv) {
  Camera* c = cam.get();
  if (!c) return false;
  const WorldRay ray = c->screen_point_to_ray(pixel);
  if (!raycast(scene(), RayQuery{ray.origin, ray.direction, kStrokeRayLength, kKeyLayerMask}, raycastHit))
    return false;
  uv = raycastHit.texture_coord;
  return true;
}

void Painter::stroke_input() {
  const Touch& touch = input().touch(0);
  Vec2 uv;
  switch (touch.phase) {
    case TouchPhase::Began:
      // A touch that begins off the key starts nothing yet; the stroke opens when a later move
      // reaches the key. Began itself puts down no paint, so a tap without movement leaves the
      // face as it is.
      if (!ray_to_key(touch.position, uv)) return;
      // A stroke whose lift was never seen (it ended under two fingers) is
      // finished now, so it is kept and saved and cannot block painting.
      if (is_drawing_key) {
        is_drawing_key = false;
        Finish_Draw_Action();
      }
      has_ray_hit_key = true;
      is_drawing_key_check_num = 0;
      is_drawing_key_cor_num = 0;
      last_hit_UV = uv;
      return;
    case TouchPhase::Moved: {
      if (!ray_to_key(touch.position, uv)) {
        // Forgetting the hit makes a finger that comes back start afresh from its point of return,
        // instead of drawing a line across the gap.
        has_ray_hit_key = false;
        return;
      }
      Tex2D_Lib* lib = store();
      if (!has_ray_hit_key) {
        is_drawing_key_cor_num = 0;
        has_ray_hit_key = true;
        last_hit_UV = uv;
        is_drawing_key_check_num = 0;
      }
      if (!lib || !lib->map_tex_2d) return;
      is_drawing_key = true;
      // Numbers this segment within the stroke. Its coroutine keeps the number and compares it
      // with the field to learn whether a newer segment has followed.
      is_drawing_key_check_num += 1;
      const auto& face = lib->map_tex_2d;
      const int n = segment_stamp_count(last_hit_UV, uv, face->width(), face->height(), cube_sizeInPourcent);
      // The step is the way divided by n, and n is at least 1, so the division holds even when the
      // finger has not moved.
      start_routine(Inset_Draw_Action(n, last_hit_UV, (uv - last_hit_UV) / static_cast<float>(n),
                                      is_drawing_key_check_num, face));
      last_hit_UV = uv;
      return;
    }
    case TouchPhase::Ended:
      if (is_drawing_key && store()) {
        is_drawing_key = false;
        // Blocks further strokes until the waiting coroutine has stored this one; push_state
        // clears the flag, as do Ctrl_Z and the early way out of Finish_Draw_Action.
        has_to_wait_draw_action_finished = true;
      }
      has_ray_hit_key = false;
      return;
    // Neither phase closes the stroke. After a cancel, is_drawing_key stays set and the next touch
    // that begins on the key finishes the stroke.
    case TouchPhase::Stationary:
    case TouchPhase::Canceled:
      return;
  }
}

// Stamps one segment, then waits to see whether it was the stroke's last. The arguments are copies
// because the coroutine outlives the call, and the shared pointer keeps the texture alive even if
// another face is shown meanwhile.
Routine Painter::Inset_Draw_Action(int insert_draw_point_num0, Vec2 last_hit_UV0, Vec2 insert_UV0,
                                   int is_drawing_key_check_num0, std::shared_ptr<Texture> MaskTex) {
  // Runs from the new end back to one step past the old end. The old end itself is left out, since
  // the previous segment has already stamped it.
  for (int a = insert_draw_point_num0; a >= 1; --a)
    Do_Painter_hand(last_hit_UV0 + insert_UV0 * static_cast<float>(a), *MaskTex);
  MaskTex->apply();
  is_drawing_key_cor_num += 1;
  int number = is_drawing_key_check_num0;
  // A newer segment raises the check number and ends this loop, so in a stroke of three segments
  // the first two leave and the third stays. It closes the stroke once the finger is up and three
  // segments have been stamped; the number -1 then ends its own loop.
  while (number == is_drawing_key_check_num) {
    if (!is_drawing_key && is_drawing_key_cor_num == number) {
      number = -1;
      Finish_Draw_Action();
    }
    co_await wait_physics_step();
  }
  co_await wait_frame();
}

const std::vector<float>& Painter::brush_mask(int s) {
  const Texture* brush = Leave_Brush.get();
  const std::uint64_t version = brush ? brush->version() : 0;
  // Besides the size, the brush's identity and version are compared, so a swapped or edited brush
  // rebuilds the mask too. Without a brush the mask is all ones, a solid square. Callers pass a
  // size of at least 1.
  if (s != mask_size_ || brush != mask_brush_ || version != mask_brush_version_) {
    mask_.assign(static_cast<size_t>(s) * static_cast<size_t>(s), 1.0f);
    if (brush)
      for (int j = 0; j < s; ++j)
        for (int i = 0; i < s; ++i)
          mask_[static_cast<size_t>(i + j * s)] =
              brush->sample_bilinear(static_cast<float>(i) / s, static_cast<float>(j) / s).a;
    mask_size_ = s;
    mask_brush_ = brush;
    mask_brush_version_ = version;
  }
  return mask_;
}

// Changes the pixels without calling apply(), so the caller does that once after a run of stamps.
// Stamps overlap and each reads what the last one left: at full mask and fade 0.5, two of them
// leave a quarter of the old colour.
void Painter::Do_Painter_hand(Vec2 pixelUV, Texture& MaskTex) {
  const int s = cube_sizeInPourcent;
  const Stamp_Block b = stamp_block(pixelUV, s, MaskTex.width(), MaskTex.height());
  if (b.empty()) return;  // no brush, or the block is off the face
  const int bw = b.width(), bh = b.height();
  std::vector<Color32> block = MaskTex.get_block(b.x0, b.y0, bw, bh);
  if (block.empty()) return;
  const std::vector<float>& mask = brush_mask(s);
  for (int y = b.y0; y < b.y1; ++y) {
    for (int x = b.x0; x < b.x1; ++x) {
      const float m = mask[static_cast<size_t>(stamp_mask_index(b, x, y, s))];
      Color32& p = block[static_cast<size_t>((x - b.x0) + (y - b.y0) * bw)];
      p = to_color32(stamp_pixel(to_color(p), my_clr_1, m, fade_fac));
    }
  }
  MaskTex.set_block(b.x0, b.y0, bw, bh, block);
}

void Painter::drop_redo_states() {
  const size_t keep = undo_states_kept(ctrl_z_num);
  // With ctrl_z_num at 2 and five states, indices 0 to 2 stay and the last two are released.
  while (tex_temp_list.size() > keep) {
    if (tex_temp_list.back()) tex_temp_list.back()->release_gpu();
    tex_temp_list.pop_back();
  }
}

// Expects drop_redo_states to have run, so that the new state lands right after the one shown. At
// the limit of 20 undos the list holds 21 states; one more push drops the front, and index 20 then
// names the new state.
void Painter::push_state(std::shared_ptr<Texture> state) {
  temp_tx2 = state;
  tex_temp_list.push_back(std::move(state));
  const Undo_Push u = undo_after_push(ctrl_z_num, ctrl_z_max_num);
  ctrl_z_num = u.ctrl_z_num;
  if (u.drop_oldest) {
    if (tex_temp_list.front()) tex_temp_list.front()->release_gpu();
    tex_temp_list.erase(tex_temp_list.begin());
  }
  shift_ctrl_z_num = 0;
  refresh_labels();
  has_to_wait_draw_action_finished = false;
}

void Painter::refresh_labels() {
  if (UILabel* l = ctrl_z_num_text.get()) l->text = count_label("撤回", ctrl_z_num);
  if (UILabel* l = shift_ctrl_z_num_text.get()) l->text = count_label("重做", shift_ctrl_z_num);
}

void Painter::Finish_Draw_Action() {
  Tex2D_Lib* lib = store();
  // Before the face has loaded there is no state to add to.
  if (!lib || !lib->map_tex_2d || tex_temp_list.empty()) {
    has_to_wait_draw_action_finished = false;
    return;
  }
  drop_redo_states();
  // The history gets its own copy, because the next stroke paints straight into the live face.
  auto copy = lib->map_tex_2d->clone();
  copy->apply();
  push_state(std::move(copy));
  lib->Auto_Save();
}

void Painter::Ctrl_Z(bool is_shift_ctrl_z) {
  has_to_wait_draw_action_finished = false;
  Tex2D_Lib* lib = store();
  if (!lib || tex_temp_list.empty()) return;  // no state loaded yet
  undo_step(is_shift_ctrl_z, ctrl_z_num, shift_ctrl_z_num);
  refresh_labels();
  const int i = undo_shown_index(ctrl_z_num, tex_temp_list.size());
  // The state is shown as a clone; painting on the stored texture itself would change the history.
  auto face = tex_temp_list[static_cast<size_t>(i)]->clone();
  face->apply();
  lib->show_face(std::move(face));
}

void Painter::Flip_Texture() {
  Tex2D_Lib* lib = store();
  // No state loaded yet: nothing flips, and the next flip keeps its direction.
  if (!lib || !lib->map_tex_2d || tex_temp_list.empty()) return;
  // Flips alternate: the first turns the face upside down and the second mirrors it left to right,
  // so two make a half turn and four restore the face.
  is_flip_x = !is_flip_x;
  drop_redo_states();
  Texture& face = *lib->map_tex_2d;
  const int W = face.width(), H = face.height();
  auto mirrored = Texture::make(W, H, true);
  std::vector<Color32> px(face.pixels().size());
  const auto& src = face.pixels();
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int sx = is_flip_x ? x : W - 1 - x, sy = is_flip_x ? H - 1 - y : y;
      px[static_cast<size_t>(x + y * W)] = src[static_cast<size_t>(sx + sy * W)];
    }
  mirrored->set_pixels(px);
  mirrored->apply();
  // The live face is overwritten in place, while the separate mirrored texture goes into the
  // history. The buffer px is needed because src reads from the same face.
  face.set_pixels(px);
  face.apply();
  push_state(std::move(mirrored));
}

void Painter::Is_Touch_Button(bool is_touch) { is_touch_btn = is_touch; }

void Painter::Pick_Color() {
  // Keeps strokes and camera gestures off while the picker uses the touches.
  is_touch_btn = true;
  start_routine(Do_Pick_Color());
}

Routine Painter::Do_Pick_Color() {
  // No touch is read until three frame ends have passed.
  for (int i = 0; i < 3; ++i) co_await wait_end_of_frame();
  if (UILabel* l = pick_up_clr_txt.get()) l->text = "按住          取色";
  for (;;) {
    // The cleared flag is the picker's end signal, whether set by the lift below or from outside
    // through Is_Touch_Button. If nothing was hit, the earlier colour is handed over unchanged.
    if (!is_touch_btn) {
      if (UILabel* l = pick_up_clr_txt.get()) l->text = "取          色";
      if (Painter_UI* ui = scene().find_instance<Painter_UI>()) ui->Pick_Color_Finished(my_clr_1);
      co_return;
    }
    if (input().touch_count() > 0) {
      const Touch& touch = input().touch(0);
      if (touch.phase == TouchPhase::Began || touch.phase == TouchPhase::Moved) {
        Camera* c = cam.get();
        RaycastHit hit;
        if (c) {
          const WorldRay ray = c->screen_point_to_ray(touch.position);
          // Unlike a stroke's ray, this one names no length or layer, so it is not tied to the
          // key's layer.
          if (raycast(scene(), RayQuery{ray.origin, ray.direction}, hit)) {
            if (auto picked = picked_color(hit)) {
              my_clr_1 = *picked;
              if (UIImage* img = pick_up_clr_img.get()) img->color = my_clr_1;
            }
          }
        }
      } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        is_touch_btn = false;
      }
    }
    co_await wait_end_of_frame();
  }
}

std::optional<Color> picked_color(const RaycastHit& hit) {
  Object* o = hit.object.get();
  if (!o) return std::nullopt;
  auto* r = o->get_component<MeshRenderer>();
  const Texture* tex = r && r->shared_material() ? r->shared_material()->main_texture.get() : nullptr;
  if (!tex) return std::nullopt;
  const int x = std::clamp(static_cast<int>(hit.texture_coord.x * tex->width()), 0, tex->width() - 1);
  const int y = std::clamp(static_cast<int>(hit.texture_coord.y * tex->height()), 0, tex->height() - 1);
  const Color p = tex->pixel_color(x, y);
  // The pixel's own alpha is dropped, so picking from a see-through spot still gives opaque paint.
  return Color(p.r, p.g, p.b, 1);
}

KC_REFLECT(Painter) {
  // The names are plain text and do not follow when a member is renamed. The brush mask cache and
  // raycastHit are left out.
  c.field("Leave_Brush", &Painter::Leave_Brush)
      .field("my_clr_1", &Painter::my_clr_1)
      .field("cube_sizeInPourcent", &Painter::cube_sizeInPourcent)
      .field("fade_fac", &Painter::fade_fac)
      .field("cannot_paint", &Painter::cannot_paint)
      .field("cam", &Painter::cam)
      .field("screen_size_fac", &Painter::screen_size_fac)
      .field("two_touches_dis", &Painter::two_touches_dis)
      .field("last_hit_UV", &Painter::last_hit_UV)
      .field("has_ray_hit_key", &Painter::has_ray_hit_key)
      .field("cam_dele_trans", &Painter::cam_dele_trans)
      .field("cam_orthographicSize", &Painter::cam_orthographicSize)
      .field("m_Tex2D_Lib", &Painter::m_Tex2D_Lib)
      .field("tex_temp_list", &Painter::tex_temp_list)
      .field("ctrl_z_num", &Painter::ctrl_z_num)
      .field("ctrl_z_max_num", &Painter::ctrl_z_max_num)
      .field("shift_ctrl_z_num", &Painter::shift_ctrl_z_num)
      .field("is_touch_btn", &Painter::is_touch_btn)
      .field("is_drawing_key", &Painter::is_drawing_key)
      .field("is_drawing_key_check_num", &Painter::is_drawing_key_check_num)
      .field("is_drawing_key_cor_num", &Painter::is_drawing_key_cor_num)
      .field("has_to_wait_draw_action_finished", &Painter::has_to_wait_draw_action_finished)
      .field("ctrl_z_num_text", &Painter::ctrl_z_num_text)
      .field("shift_ctrl_z_num_text", &Painter::shift_ctrl_z_num_text)
      .field("pick_up_clr_img", &Painter::pick_up_clr_img)
      .field("pick_up_clr_txt", &Painter::pick_up_clr_txt)
      .field("is_flip_x", &Painter::is_flip_x)
      .field("temp_tx2", &Painter::temp_tx2)
      .op("Finish_Draw_Action", &Painter::Finish_Draw_Action)
      .op("Flip_Texture", &Painter::Flip_Texture)
      .op("Is_Touch_Button", &Painter::Is_Touch_Button)
      .op("Ctrl_Z", &Painter::Ctrl_Z)
      .op("Pick_Color", &Painter::Pick_Color);
}

}  // namespace kc::game
