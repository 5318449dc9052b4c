#pragma once
// The drawing layer's share of the frame: turns the scene's cameras, lights,
// mesh, sprite and text renderers and its screen UI into one Renderer call.
// Headless it draws into an offscreen picture of the screen's size; with a
// window it draws into the window's framebuffer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine_module.hpp"
#include "engine/render/camera_view.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_scene.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screen_draw_list.hpp"
#include "engine/render/text_mesh_builder.hpp"

namespace kc {

class Camera;
class Component;
class Font;
class GlContext;

struct FrameStats {
  int cameras = 0;
  int draw_calls = 0;
  int instances = 0;
  int coarse = 0;
  int ui_quads = 0;
};

class RenderModule : public EngineModule {
 public:
  RenderModule();
  ~RenderModule() override;

  // Draws on the process's headless EGL context into offscreen pictures.
  bool init_headless(std::string* error = nullptr);
  // Draws with the GL context current now (a window's) into framebuffer 0;
  // set_window_size tells the drawable size before each frame.
  bool init_current_context(std::string* error = nullptr);
  void set_window_size(int width, int height);
  bool ready() const { return renderer_.ready(); }

  void draw(Engine& engine, Scene& scene, bool needed) override;

  // Fills the screen list drawn over every camera (the screen UI); set once
  // where the engine is put together.
  using ScreenPainter = std::function<void(Scene&, ScreenDrawList&)>;
  void set_screen_painter(ScreenPainter painter) { screen_painter_ = std::move(painter); }

  // The scene as it stands, drawn at the screen's size; rows top first.
  bool capture(Engine& engine, Scene& scene, std::vector<std::uint8_t>& rgba, int& width, int& height,
               std::string* error = nullptr);
  // The last picture drawn headless (null with a window).
  const RenderTarget* offscreen() const { return offscreen_.get(); }
  const FrameStats& last_stats() const { return stats_; }

 private:
  struct TextEntry {
    std::string key;
    std::vector<TextMeshPart> parts;
    std::vector<std::unique_ptr<Material>> materials;
  };
  struct Cached {
    std::uint64_t seen = 0;
    std::unique_ptr<Material> material;  // sprites
    TextEntry text;
  };
  struct TargetCamera {
    CameraView view;
    Camera* camera;
  };

  bool make_current();
  bool ensure_offscreen(int width, int height);
  void render_frame(Engine& engine, Scene& scene, const RenderSurface& surface);
  void collect(Engine& engine, Scene& scene);
  void collect_camera(Scene& scene, Camera& camera);
  void add_sprite(Component& c);
  void add_text(Component& c);
  void add_notice(Engine& engine);
  Mesh* sprite_mesh(const Vec2& size, const Vec2& pivot);
  Cached& cached(const Component& c);
  void prune();
  void render_targets();

  GlContext* headless_ = nullptr;
  bool window_ = false;
  int window_w_ = 0, window_h_ = 0;
  Renderer renderer_;
  std::unique_ptr<RenderTarget> offscreen_;
  RenderScene scene_;
  std::vector<CameraView> views_;
  std::vector<TargetCamera> target_views_;
  ScreenDrawList ui_;
  ScreenPainter screen_painter_;
  std::shared_ptr<Font> font_;
  bool font_tried_ = false;
  Material default_material_{ShaderKind::lit};
  std::unordered_map<const Component*, Cached> cache_;
  std::unordered_map<std::uint64_t, std::unique_ptr<Mesh>> sprite_meshes_;
  std::unordered_map<const Camera*, std::unique_ptr<RenderTarget>> targets_;
  std::vector<Color32> readback_;
  std::uint64_t frame_ = 0;
  FrameStats stats_;
};

}  // namespace kc
