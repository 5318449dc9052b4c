#pragma once
// Draws a frame from plain data: cameras (by depth), the scene's draw items
// (opaque first, then transparent back to front) and the screen-space list.
// Repeated meshes with the same texture and shader go out as one instanced
// draw, which matters on software GL where each call costs tens of µs.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/camera_view.hpp"
#include "engine/render/depth_of_field_pass.hpp"
#include "engine/render/render_scene.hpp"
#include "engine/render/screen_draw_list.hpp"
#include "engine/render/shader_program.hpp"

namespace kc {

class Material;
class Mesh;
class RenderTarget;

// Where a frame goes: a framebuffer (0 is a window's) and its size in pixels.
struct RenderSurface {
  unsigned framebuffer = 0;
  int width = 0, height = 0;
  static RenderSurface of(const RenderTarget& target);
};

struct RenderStats {
  int draw_calls = 0;
  int instances = 0;
  int culled = 0;
  int coarse = 0;  // instances drawn with their mesh's coarse stand-in
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Builds shaders and buffers in the current GL context.
  bool init(std::string* error = nullptr);
  bool ready() const { return ready_; }

  // Cameras with a target draw into it; the others into `surface`. The screen
  // list is drawn last, over the surface.
  void render(const RenderScene& scene, std::span<const CameraView> cameras, const RenderSurface& surface,
              const ScreenDrawList* screen = nullptr);
  // Only the screen list (menus without a 3D view); clears to `clear_color`
  // first when given.
  void render_screen(const ScreenDrawList& screen, const RenderSurface& surface, const Color* clear_color = nullptr);

  const RenderStats& last_stats() const { return stats_; }

 private:
  struct Instance {
    Mat4 model;
    Color tint;
    Color emission;
    Vec4 uv_st;
  };
  struct Visible {
    const DrawItem* item;
    float depth;  // view depth of the bounds' centre
    Mesh* mesh;   // the item's mesh or its coarse stand-in
  };

  void render_camera(const RenderScene& scene, const CameraView& camera, const RenderSurface& surface);
  void draw_items(const RenderScene& scene, const CameraView& camera, const Mat4& view, const Mat4& view_proj,
                  int viewport_height);
  void draw_run(const Visible* first, int count, int instance_base);
  void draw_sky(const CameraView& camera, float aspect);
  void set_mesh_uniforms(ShaderProgram& p, bool lit, const RenderScene& scene, const Mat4& view, const Mat4& view_proj);
  void draw_screen(const ScreenDrawList& screen, const RenderSurface& surface);
  unsigned texture_of(const Material& m);
  void apply_material_state(const Material& m);

  bool ready_ = false;
  // Mesh programs by lit, textured and the number of directional and point
  // lights, built on first use; null if the driver refuses one.
  ShaderProgram* mesh_program(bool lit, bool textured, int directional, int point);

  ShaderProgram sky_, screen_;
  std::unique_ptr<ShaderProgram> mesh_variants_[2][2][5][5];
  int directional_count_ = 0, point_count_ = 0;  // of the scene being drawn
  DepthOfFieldPass dof_;
  unsigned instance_vbo_ = 0;
  unsigned empty_vao_ = 0;
  unsigned screen_vao_ = 0, screen_vbo_ = 0;
  std::shared_ptr<Texture> white_;
  unsigned gl_context_ = 0;
  std::vector<Visible> opaque_, transparent_;
  std::vector<Instance> instances_;
  RenderStats stats_;
};

}  // namespace kc
