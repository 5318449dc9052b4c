#pragma once
// The trail game's title: a start page, then a six-shot camera sequence
// between five anchors with title texts fading in while the host character
// grows into view; from the second run on the player may skip it.
#include <array>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/ui/ui_elements.hpp"

namespace kc {
class Camera;
}

namespace kc::game {

class Title_Scene : public Behaviour {
 public:
  bool is_can_hit_start_page = false;
  Ref<Object> can_start_text_obj;
  Ref<Object> start_page_btn_obj;
  Ref<Transform> cam_trans;
  Ref<Camera> cam;
  Ref<Transform> mr_oro_trans;
  Ref<Transform> c1_anchor_trans, c2_anchor_trans, c3_anchor_trans, c4_anchor_trans, c5_anchor_trans;
  Ref<Object> load_main_scene_btn;
  std::array<Ref<UILabel>, 8> text_sprite_rends;
  float tim_length = 0;

  static constexpr const char* kSkipKey = "can_skip_title_scene";

  void awake() override;
  void start() override;

  void Start_Page();
  void Load_Scene(std::string scene_name);
  void Can_Hit_Start_Page();
  Routine New_Monster();
  Routine Sprite_Lerp_In(Ref<UILabel> sr, float in_tim_length);

 private:
  void fade_in(int i, float seconds);
  void show_text(int i, bool on);
  void move_forward(float v, float dt);
  void place_camera(const Transform* anchor);
};

}  // namespace kc::game
