#pragma once
// A hero's trail: a band of rings of 8 points grown every few physics steps
// with its head on the hero, a solid collider refreshed on every second ring,
// cut back while time is wound back and started afresh at step 0.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc {
class Mesh;
class GrowingMeshCollider;
}  // namespace kc

namespace kc::game {

class Record_And_Replay;

class Trail_Ctrl : public Behaviour {
 public:
  Ref<Record_And_Replay> m_Record_And_Replay;
  std::array<Ref<Transform>, 8> circle_node_trans;
  Ref<Transform> hero_trans;
  Vec3 hero_trans_pos_rem{0};
  Quat hero_trans_rot_rem{1, 0, 0, 0};
  std::shared_ptr<Mesh> mesh;
  std::vector<Vec3> new_verts;
  std::vector<int> new_trig;
  std::vector<Vec3> new_normals;
  std::vector<Vec2> new_uv;
  int uv_h = 0;
  std::vector<Vec3> temp_verts;
  int tube_vertices_Length = 0;
  Ref<GrowingMeshCollider> m_MeshCollider;
  int step = 0;
  int m_Record_And_Replay_step_rem = 0;
  bool is_finish_Back_Act = false;
  int trail_type_num = 0;
  int frame_fix_factor = 3;
  int new_trail_frame_num = 15;
  int rebounds_frame_num = 30;
  bool already_over_trail_length = false;

  void start() override;
  void fixed_update() override;
  void update() override;

  void New_Mesh();
  void Mesh_Hide();
  void Over_End_Length_Action();
  void End_Trail_Mesh();
  void Mesh_End_Close(bool ii);
  void Init_action();

  // Triangles the collider holds (what other craft can crash into).
  int collider_triangles() const { return collider_tris_; }
  // Collider refreshes so far (each one a hand-over of the mesh's new end).
  int collider_refreshes() const { return refreshes_; }
  // The collider takes the mesh afresh (done on every second ring).
  void refresh_collider();

 private:
  void append_ring();
  void hand_full_mesh();
  void hand_cut_mesh(const std::vector<Vec3>& normals, const std::vector<Vec2>& uvs, const std::vector<int>& trig);
  void grow_bounds(const Vec3& p);
  void reset_bounds();
  void rewind_frame();
  int collider_tris_ = 0;
  int refreshes_ = 0;
  bool mesh_full_ = false;  // the mesh shows new_verts (not the cut-back points)
  Vec3 lo_{0}, hi_{0};      // bounds of every point the full mesh has held
  bool has_bounds_ = false;
};

}  // namespace kc::game
