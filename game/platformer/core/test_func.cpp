/*
 * Plays an endless loop that builds a picture from cubes and takes it down again. Do_Icon_Wall
 * starts Icon_Wall, and each round calls load_picture to fill boss0_1_tex_cubes_trans_list with
 * inactive cubes, shows them in batches, moves them onto the children of bear_vox_trans0, hides
 * them and removes them. The list must be empty when a round begins, because load_picture only
 * appends to it.
 */
#include "game/platformer/core/test_func.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/assets.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace kc::game {

void Test_Func::Do_Icon_Wall() {
  // One wall at a time: a second call while it runs changes nothing.
  if (wall_.running()) return;
  wall_ = start_routine(Icon_Wall());
}

void Test_Func::load_picture() {
  boss0_1_pixel_count = 0;
  Texture* tex = boss0_1_tex.get();
  Transform* root = boss0_1_tex_root_trans.get();
  if (!tex || !root || !cube_prefab_obj) return;
  const int w = tex->width(), h = tex->height();
  const int k = std::max(1, read_tex_jump_step_boss0_1_tex);  // a step below 1 means every pixel
  const Vec3 centre = root->position();
  for (int i = 0; i < w * h; ++i) {
    const int x = i % w, y = i / w;
    if (x % k != 0 || y % k != 0) continue;
    // The wall lies in the Y-Z plane around the root. Dividing by k closes the gaps left by
    // skipped pixels: with k = 2 and size_fac = 1, pixels 0 and 2 of a 4-wide picture land at z
    // offsets -1 and 0, one size_fac apart.
    const Vec3 at = centre + Vec3(0, (y - h / 2.0f) * size_fac / k, (x - w / 2.0f) * size_fac / k);
    Object* cube = scene().spawn(*cube_prefab_obj, at, identity_quat(), &root->object());
    if (!cube) continue;
    cube->transform().set_position(at);
    cube->transform().set_local_scale(Vec3(size_fac));
    if (MeshRenderer* r = cube->get_component<MeshRenderer>()) r->material().set_color(tex->pixel_color(x, y));
    cube->set_active(false);
    boss0_1_tex_cubes_trans_list.emplace_back(&cube->transform());
    ++boss0_1_pixel_count;
  }
}

Routine Test_Func::Icon_Wall() {
  for (;;) {
    load_picture();
    auto& cubes = boss0_1_tex_cubes_trans_list;
    // Four cubes appear per physics step, with the min cutting the last batch short: 10 cubes come
    // as 4, 4 and 2.
    for (std::size_t i = 0; i < cubes.size(); i += 4) {
      for (std::size_t j = i; j < std::min(cubes.size(), i + 4); ++j)
        if (Transform* c = cubes[j].get()) c->object().set_active(true);
      co_await wait_physics_step();
    }
    const int points = bear_vox_trans0 ? bear_vox_trans0->child_count() : 0;
    float t = 0;
    while (points > 0 && t < 1) {
      co_await wait_physics_step();
      // Reaches 1 after about four seconds of fixed steps. The growing t is the fraction passed to
      // each move, so the cubes start gently and the last step uses 1.
      t += 0.25f * game_time().fixed_delta_time;
      for (std::size_t i = 0; i < cubes.size(); ++i) {
        Transform* c = cubes[i].get();
        // Cubes beyond the number of children wrap around: with 3 points, cubes 0, 3 and 6 share
        // child 0.
        Transform* target = bear_vox_trans0 ? bear_vox_trans0->child(static_cast<int>(i) % points) : nullptr;
        if (c && target) c->set_position(move_toward_fraction(c->position(), target->position(), std::min(1.0f, t)));
      }
    }
    for (std::size_t i = 0; i < cubes.size(); i += 10) {
      for (std::size_t j = i; j < std::min(cubes.size(), i + 10); ++j)
        if (Transform* c = cubes[j].get()) c->object().set_active(false);
      co_await wait_physics_step();
    }
    for (auto& c : cubes)
      if (Transform* tr = c.get()) scene().remove(tr->object(), 0.1f);
    cubes.clear();
    co_await wait_seconds(0.1);
  }
}

KC_REFLECT(Test_Func) {
  c.field("cube_prefab_obj", &Test_Func::cube_prefab_obj)
      .field("boss0_1_pixel_count", &Test_Func::boss0_1_pixel_count)
      .field("size_fac", &Test_Func::size_fac)
      .field("read_tex_jump_step_boss0_1_tex", &Test_Func::read_tex_jump_step_boss0_1_tex)
      .field("boss0_1_tex", &Test_Func::boss0_1_tex)
      .field("boss0_1_tex_root_trans", &Test_Func::boss0_1_tex_root_trans)
      .field("boss0_1_tex_cubes_trans_list", &Test_Func::boss0_1_tex_cubes_trans_list)
      .field("bear_vox_trans0", &Test_Func::bear_vox_trans0)
      .property<bool>("wall_running", [](const Test_Func& t) { return t.wall_running(); }, {})
      .op("Do_Icon_Wall", &Test_Func::Do_Icon_Wall);
}

}  // namespace kc::game
