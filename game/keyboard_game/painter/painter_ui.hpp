#pragma once
// The painter scene's controller: picks the key to paint, builds the whole
// keyboard around it one key per frame, owns the brush settings and the
// confirmation panel, and snapshots the board when a save is confirmed.
#include <array>
#include <memory>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui_elements.hpp"

namespace kc::game {

class Painter;
class Tex_Collector;

class Painter_UI : public Behaviour {
 public:
  static constexpr int kSnapWidth = 1080;
  static constexpr int kSnapHeight = 1920;
  static constexpr float kSaveFailedSeconds = 3.0f;

  bool is_paint_bug_key = false;
  Ref<Object> panel_obj;
  Ref<Object> ensure_panel_obj;
  Ref<UIImage> dot_image;
  Ref<UIImage> pick_up_clr_img;
  Ref<UISlider> size_slider;
  Ref<UISlider> clr_h_slider;
  Ref<UISlider> clr_s_slider;
  Ref<UISlider> clr_v_slider;
  Ref<UISlider> clr_a_slider;
  Ref<Painter> m_Painter;
  int ensure_type = -1;
  Ref<Object> keys_root;
  Ref<Tex_Collector> m_Tex_Collector;
  Ref<Object> ads_panel_obj;
  Ref<Object> save_failed_obj;  // shown for a while when a confirmed save did not reach the disk
  Ref<Object> key0_obj;
  std::array<Ref<Object>, 11> from_left_to_right_keys_objs;
  Ref<Object> keys_pos_obj;
  Ref<Object> keyboard_obj;
  Ref<Object> keyboard_obj_root;
  int now_key_num = 0;
  Vec3 now_key_scal_size{1, 1, 1};
  Vec3 now_key_pos{0, 0, 0};
  Quat now_key_rot{1, 0, 0, 0};
  float keyboard_obj_scal_fac = 1;
  Ref<Object> keyboard_obj_dele_trans;
  Ref<UILabel> Show_Whole_Board_Text;
  std::string keyboard_num_str;
  Ref<Camera> snap_cam;
  bool is_wait_judge_SAVE_action = false;

  void start() override;

  void Panel_Switch(bool open);
  void Image_size();
  void Image_clr();
  void ReColor();
  void Save_img();
  void Reset_Old_Image();
  void Ensure_UI_Action(int n);
  void Show_All_Keyboard();
  void Back_Scene();
  void Pick_Color_Finished(Color clr);

  Routine Init_Whole_Board();
  Routine GetTexture(Ref<Object> key_obj);
  Routine Do_Save_Snap();

  // The stock face of key n: the scene's list, or one made in code when the list has none.
  std::shared_ptr<class Texture> stock_face(int n) const;

  // True while the snapshot routine runs (its target is alive).
  bool snapshot_running() const { return snap_cor_.running(); }

 private:
  void Open_Ensure_UI();
  class Tex2D_Lib* store() const;
  void set_board_label(bool shown);
  RoutineHandle snap_cor_;
};

}  // namespace kc::game
