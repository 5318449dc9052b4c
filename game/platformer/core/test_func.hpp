#pragma once
// The picture wall: a picture rebuilt as coloured cubes that appear, morph
// into a figure of points, vanish, and start again.
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/render/texture.hpp"

namespace kc::game {

class Test_Func : public Behaviour {
 public:
  Ref<Object> cube_prefab_obj;
  int boss0_1_pixel_count = 41;
  float size_fac = 1;
  int read_tex_jump_step_boss0_1_tex = 1;
  std::shared_ptr<Texture> boss0_1_tex;
  Ref<Transform> boss0_1_tex_root_trans;
  std::vector<Ref<Transform>> boss0_1_tex_cubes_trans_list;
  Ref<Transform> bear_vox_trans0;

  void Do_Icon_Wall();
  bool wall_running() const { return wall_.running(); }

 private:
  Routine Icon_Wall();
  void load_picture();
  RoutineHandle wall_;
};

}  // namespace kc::game
