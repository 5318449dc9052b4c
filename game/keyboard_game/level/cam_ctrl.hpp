#pragma once
// The level's square view: its viewport, and during play the camera root
// following the cube, backing off a little while the cube rolls.
#include "engine/core/behaviour.hpp"
#include "engine/render/camera.hpp"

namespace kc::game {

class Touch_Ctrl;

// The square view's place on the screen, in fractions of it: a square as
// large as the screen's shorter side, centred (on a portrait screen as wide
// as the screen; on a landscape one as tall, rather than spilling off the
// top and bottom). It slides in from off the left to `home_x` and out to the
// right, then waits parked at `parked_x`.
struct Square_View {
  float width = 1, height = 1;  // of the screen
  float home_x = 0, y = 0;
  float parked_x() const { return -width; }
};
Square_View square_view(int screen_w, int screen_h);

class Cam_Ctrl : public Behaviour {
 public:
  Ref<Camera> cam;
  Ref<Transform> cam_trans_parent;
  Ref<Transform> cam_trans;
  float cam_pos_height = 1.0f;
  Ref<Transform> cube_trans;
  float cam_pos_forward = -10.0f;
  Ref<Touch_Ctrl> m_Touch_Ctrl;
  bool is_cam_forward_motion = false;
  float cam_forward_motion_finished_tim = 0;
  bool can_cam_action = false;

  void start() override;
  void update() override;
  void Do_Cam_Height_Pos_Action();

 private:
  Routine Cam_Height_Pos_Action();
};

}  // namespace kc::game
