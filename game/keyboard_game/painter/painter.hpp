#pragma once
// Turns finger strokes into paint on the chosen key's face: a ray through
// the finger finds the texture coordinate, the brush is stamped at even
// spacing between samples, two fingers pan and zoom the camera. Every
// finished change is one undo state and is saved at once.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/physics/physics_query.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/ui_elements.hpp"

namespace kc::game {

class Tex2D_Lib;

class Painter : public Behaviour {
 public:
  std::shared_ptr<Texture> Leave_Brush;
  RaycastHit raycastHit;
  Color my_clr_1{0, 0, 0, 1};
  int cube_sizeInPourcent = 5;
  float fade_fac = 1;
  bool cannot_paint = false;
  Ref<Camera> cam;
  float screen_size_fac = 0.001f;
  float two_touches_dis = 0;
  Vec2 last_hit_UV{0, 0};
  bool has_ray_hit_key = false;
  Ref<Transform> cam_dele_trans;
  float cam_orthographicSize = 5;
  Ref<Tex2D_Lib> m_Tex2D_Lib;
  std::vector<std::shared_ptr<Texture>> tex_temp_list;
  int ctrl_z_num = 0;
  int ctrl_z_max_num = 20;
  int shift_ctrl_z_num = 0;
  bool is_touch_btn = false;
  bool is_drawing_key = false;
  int is_drawing_key_check_num = 0;
  int is_drawing_key_cor_num = 0;
  bool has_to_wait_draw_action_finished = false;
  Ref<UILabel> ctrl_z_num_text;
  Ref<UILabel> shift_ctrl_z_num_text;
  Ref<UIImage> pick_up_clr_img;
  Ref<UILabel> pick_up_clr_txt;
  bool is_flip_x = false;
  std::shared_ptr<Texture> temp_tx2;

  void awake() override;
  void start() override;
  void update() override;
  void on_destroy() override;

  void Finish_Draw_Action();
  void Flip_Texture();
  void Do_Painter_hand(Vec2 pixelUV, Texture& MaskTex);
  void Is_Touch_Button(bool is_touch);
  void Ctrl_Z(bool is_shift_ctrl_z);
  void Pick_Color();

  Routine Inset_Draw_Action(int insert_draw_point_num0, Vec2 last_hit_UV0, Vec2 insert_UV0,
                            int is_drawing_key_check_num0, std::shared_ptr<Texture> MaskTex);
  Routine Do_Pick_Color();

 private:
  void Touch_Act();
  void camera_gestures();
  void keep_under_fingers(Transform& target, const Transform& cam_t, float size_before);
  void stroke_input();
  void ease_camera();
  bool ray_to_key(const Vec2& pixel, Vec2& uv);
  Tex2D_Lib* store();
  void drop_redo_states();
  void push_state(std::shared_ptr<Texture> state);
  void refresh_labels();
  void release_all();
  // The brush's alpha mask for the current size, rebuilt when the size changes.
  const std::vector<float>& brush_mask(int s);

  std::vector<float> mask_;
  int mask_size_ = -1;
  const Texture* mask_brush_ = nullptr;
  std::uint64_t mask_brush_version_ = 0;
};

// The colour under a pick ray's hit: the pixel of the hit object's main
// texture at the texture coordinate, clamped to the texture (u or v = 1 is
// the last pixel); nothing when the object shows no texture.
std::optional<Color> picked_color(const RaycastHit& hit);

}  // namespace kc::game
