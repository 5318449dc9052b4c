/*
 * Turns a scene's components into draw lists and renders them to a window or an offscreen target.
 * Each frame, collect rebuilds scene_, views_, target_views_ and ui_; render_targets then draws
 * the cameras that paint into textures, and the remaining cameras and the UI go to the surface.
 * scene_ holds plain pointers to meshes and materials, some owned by the per-component cache, so
 * unused cache entries are pruned only after rendering. One of the two init functions must succeed
 * before draw or capture can do anything.
 */
#include "engine/render/render_module.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/font.hpp"
#include "engine/render/gl_context.hpp"
#include "engine/render/light.hpp"
#include "engine/geometry/mesh_builder.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"

namespace kc {

namespace {

ClearMode clear_mode(CameraClear c) {
  switch (c) {
    case CameraClear::Sky: return ClearMode::sky;
    case CameraClear::Color: return ClearMode::color;
    case CameraClear::Depth: return ClearMode::depth_only;
    case CameraClear::Nothing: return ClearMode::nothing;
  }
  // Reached only by a value outside the enumeration.
  return ClearMode::color;
}

// True when this one view repaints the full surface. The viewport is in fractions of it: x 0 with
// width 0.5 ends at 0.5, below 1, so half a screen does not count.
bool covers_surface(const CameraView& v) {
  return v.clear != ClearMode::nothing && v.clear != ClearMode::depth_only && v.viewport.x <= 0 && v.viewport.y <= 0 &&
         v.viewport.x + v.viewport.width >= 1 && v.viewport.y + v.viewport.height >= 1;
}

// Offsets of the copies that make a text outline, in units of its width.
constexpr Vec2 kOutlineOffsets[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};

}  // namespace

RenderModule::RenderModule() = default;
RenderModule::~RenderModule() {
  // GPU objects free themselves only while their context is alive; with the
  // shared headless context make sure it is the current one.
  if (headless_) headless_->make_current();
}

bool RenderModule::init_headless(std::string* error) {
  headless_ = GlContext::shared_headless(error);
  if (!headless_) return false;
  window_ = false;
  return renderer_.init(error);
}

// Uses the context the caller has already made current. With headless_ null, make_current has
// nothing to switch and reports success.
bool RenderModule::init_current_context(std::string* error) {
  headless_ = nullptr;
  window_ = true;
  return renderer_.init(error);
}

void RenderModule::set_window_size(int width, int height) {
  window_w_ = width;
  window_h_ = height;
}

bool RenderModule::make_current() { return headless_ ? headless_->make_current() : true; }

// Keeps the existing target while the size is unchanged, and resizes it otherwise. Sizes below 1
// become 1, so a 0 by 0 screen still gets a one-pixel target.
bool RenderModule::ensure_offscreen(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (offscreen_ && offscreen_->width() == width && offscreen_->height() == height) return true;
  if (offscreen_) return offscreen_->resize(width, height);
  offscreen_ = RenderTarget::create(width, height);
  return offscreen_ != nullptr;
}

void RenderModule::draw(Engine& engine, Scene& scene, bool needed) {
  if (!needed || !ready() || !make_current()) return;
  if (window_) {
    // Framebuffer 0 is the window's own.
    render_frame(engine, scene, RenderSurface{0, window_w_, window_h_});
    return;
  }
  const Screen& s = engine.screen();
  if (!ensure_offscreen(s.width, s.height)) return;
  render_frame(engine, scene, RenderSurface::of(*offscreen_));
  // A window's swap hands over a complete picture; off screen the frame ends
  // the same way, so nothing of it spills into the next frame's time.
  glFinish();
}

// Renders a complete new frame into the offscreen target, in window mode too, and reads it back.
// It therefore advances frame_ and prunes the caches just as draw does.
bool RenderModule::capture(Engine& engine, Scene& scene, std::vector<std::uint8_t>& rgba, int& width, int& height,
                           std::string* error) {
  if (!ready() || !make_current()) {
    if (error) *error = "the drawing layer has no GL context";
    return false;
  }
  const Screen& s = engine.screen();
  if (!ensure_offscreen(s.width, s.height)) {
    if (error) *error = "could not make an offscreen picture of " + std::to_string(s.width) + "x" + std::to_string(s.height);
    return false;
  }
  render_frame(engine, scene, RenderSurface::of(*offscreen_));
  rgba = offscreen_->read_rgba_top_first();
  width = offscreen_->width();
  height = offscreen_->height();
  return !rgba.empty();
}

void RenderModule::render_frame(Engine& engine, Scene& scene, const RenderSurface& surface) {
  // Must precede collect, which stamps the cache entries it uses with this number; prune drops
  // those with an older one.
  ++frame_;
  stats_ = {};
  collect(engine, scene);
  // Runs before the main views, so materials that show a target texture get this frame's picture.
  render_targets();
  const bool covered = std::any_of(views_.begin(), views_.end(), covers_surface);
  if (!covered) {
    // Nothing paints the whole screen: start from black, not last frame.
    glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
    // glClear obeys the scissor rectangle, so a leftover one would leave part of the old frame
    // standing.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, surface.width, surface.height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  renderer_.render(scene_, views_, surface, &ui_);
  // Added to, not assigned, because render_targets has already counted its cameras.
  stats_.cameras += static_cast<int>(views_.size());
  stats_.draw_calls += renderer_.last_stats().draw_calls;
  stats_.instances += renderer_.last_stats().instances;
  stats_.coarse += renderer_.last_stats().coarse;
  stats_.ui_quads = static_cast<int>(ui_.quads().size());
  prune();
}

void RenderModule::render_targets() {
  // Lower depth draws first; the stable sort keeps cameras of equal depth in the order they were
  // collected.
  std::stable_sort(target_views_.begin(), target_views_.end(),
                   [](const TargetCamera& a, const TargetCamera& b) { return a.view.depth < b.view.depth; });
  for (TargetCamera& t : target_views_) {
    // Not null here, as collect_camera adds only cameras with a target texture to this list.
    Texture& tex = *t.camera->target_texture;
    auto& rt = targets_[t.camera];
    // One render target is kept per camera and follows the size of its texture.
    if (!rt) rt = RenderTarget::create(tex.width(), tex.height());
    else if (rt->width() != tex.width() || rt->height() != tex.height()) rt->resize(tex.width(), tex.height());
    if (!rt) continue;
    t.view.target = rt.get();
    renderer_.render(scene_, std::span<const CameraView>(&t.view, 1), RenderSurface::of(*rt));
    ++stats_.cameras;
    stats_.draw_calls += renderer_.last_stats().draw_calls;
    stats_.instances += renderer_.last_stats().instances;
    stats_.coarse += renderer_.last_stats().coarse;
    // Back into the texture's pixels (bottom row first), so game code can
    // read them and materials showing the texture get the new picture.
    if (rt->read_pixels_into(readback_) && tex.set_pixels(readback_)) tex.apply();
  }
}

// Finds or creates the entry for a component and marks it as used this frame. Entries are keyed by
// address, and one that is not requested in a frame is erased at its end.
RenderModule::Cached& RenderModule::cached(const Component& c) {
  Cached& e = cache_[&c];
  e.seen = frame_;
  return e;
}

// Drops cache entries not stamped this frame and render targets whose camera was not collected. A
// component that was hidden for a frame gets its material or text meshes built anew when it
// returns.
void RenderModule::prune() {
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second.seen != frame_) it = cache_.erase(it);
    else ++it;
  }
  for (auto it = targets_.begin(); it != targets_.end();) {
    bool used = std::any_of(target_views_.begin(), target_views_.end(), [&](const TargetCamera& t) { return t.camera == it->first; });
    if (!used) it = targets_.erase(it);
    else ++it;
  }
}

Mesh* RenderModule::sprite_mesh(const Vec2& size, const Vec2& pivot) {
  // Quantised to 1/1024 so equal sprites share one mesh (and one instanced draw).
  auto q = [](float f) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::lround(f * 1024.0f)) & 0xffff); };
  // Four 16-bit fields: size (1, 2) with pivot (0.5, 0.5) gives 1024, 2048, 512 and 512. The mask
  // in q keeps the sign bits of a negative pivot out of the neighbouring fields.
  const std::uint64_t key = q(size.x) | q(size.y) << 16 | q(pivot.x) << 32 | q(pivot.y) << 48;
  auto& m = sprite_meshes_[key];
  if (!m) m = std::make_unique<Mesh>(make_sprite_quad(size, pivot));
  return m.get();
}

// Rebuilds the frame's lists from nothing, so changes to components show up without any
// notification. Inactive components and those waiting for removal are left out.
void RenderModule::collect(Engine& engine, Scene& scene) {
  scene_.clear();
  views_.clear();
  target_views_.clear();
  ui_.clear();
  if (RenderSettings* rs = RenderSettings::of(scene); rs && rs->is_active_and_enabled()) {
    scene_.ambient = rs->ambient;
    scene_.fog = {rs->fog, rs->fog_color, rs->fog_start, rs->fog_end};
  } else {
    // A default-constructed RenderSettings supplies the ambient light when the scene has no active
    // one.
    scene_.ambient = RenderSettings().ambient;
    scene_.fog = {};
  }
  for (Component* c : scene.components()) {
    if (!c || !c->is_active_and_enabled() || c->pending_removal()) continue;
    if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
      if (!mr->mesh) continue;
      // default_material_ is a member, so the pointer stays valid while the frame is drawn.
      const Material* m = mr->shared_material() ? mr->shared_material().get() : &default_material_;
      scene_.add(mr->mesh.get(), m, mr->transform().local_to_world(), mr->object().layer());
    } else if (auto* l = dynamic_cast<Light*>(c)) {
      LightData d;
      d.type = l->kind == LightKind::Point ? LightType::point : LightType::directional;
      d.position = l->transform().position();
      d.direction = l->transform().forward();
      d.color = l->color;
      d.intensity = l->intensity;
      d.range = l->range;
      scene_.lights.push_back(d);
    } else if (auto* cam = dynamic_cast<Camera*>(c)) {
      collect_camera(scene, *cam);
    } else if (dynamic_cast<SpriteRenderer*>(c)) {
      add_sprite(*c);
    } else if (dynamic_cast<TextMesh*>(c) || dynamic_cast<RichText3D*>(c)) {
      add_text(*c);
    }
  }
  // Screen UI over the cameras' pictures, from whoever paints it.
  if (screen_painter_) screen_painter_(scene, ui_);
  // Comes last so that the notice lands on top of what the painter added.
  add_notice(engine);
}

// The engine's notice to the player: a dark band across the top with the
// text, over everything the scene draws.
void RenderModule::add_notice(Engine& engine) {
  const std::string* text = engine.notice();
  if (!text) return;
  // The font is looked up once; a failed attempt is remembered too, so it is not repeated every
  // frame. add_text shares this flag.
  if (!font_tried_) {
    font_ = Font::default_font();
    font_tried_ = true;
  }
  const Screen& screen = engine.screen();
  const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  // 9% of the shorter side, but at least 48: 1920x1080 gives 97.2, while 1280x480 would give 43.2
  // and gets 48.
  const float band = std::max(48.0f, std::min(w, h) * 0.09f);
  // y counts up from the bottom edge, so h - band puts the rectangle at the top.
  const Vec4 rect(0, h - band, w, band);
  ui_.add_rect(rect, Color(0.08f, 0.08f, 0.1f, 0.95f));
  // Without a font the band is still shown, just without its text.
  if (!font_) return;
  TextStyle style;
  style.size = std::min(band * 0.4f, static_cast<float>(Font::kMaxPixelSize));
  style.h_align = HAlign::center;
  style.v_align = VAlign::middle;
  // Leaves a quarter of the band's height free on the left and right.
  ui_.add_text(*font_, *text, style, Vec4(band * 0.25f, rect.y, w - band * 0.5f, band), Color(1));
}

void RenderModule::collect_camera(Scene& scene, Camera& cam) {
  CameraView v;
  v.position = cam.transform().position();
  v.rotation = cam.transform().rotation();
  v.orthographic = cam.orthographic;
  v.field_of_view = cam.field_of_view;
  v.orthographic_size = cam.orthographic_size;
  v.near_clip = cam.near_clip;
  v.far_clip = cam.far_clip;
  v.viewport = {cam.viewport.x, cam.viewport.y, cam.viewport.z, cam.viewport.w};
  v.clear = clear_mode(cam.clear);
  v.background = cam.background;
  RenderSettings* rs = RenderSettings::of(scene);
  v.sky = rs && rs->sky ? rs->sky.get() : nullptr;
  v.depth = cam.depth;
  v.culling_mask = static_cast<std::uint32_t>(cam.culling_mask);
  const PostEffects* fx = cam.object().get_component<PostEffects>();
  // Effects on the camera's own object win; only the main camera falls back to an instance found
  // elsewhere in the scene.
  if (!fx && &cam == Camera::main(scene)) fx = scene.find_instance<PostEffects>();
  if (fx && fx->is_active_and_enabled() && fx->depth_of_field)
    v.depth_of_field = {true, fx->focus_distance, fx->focus_range, fx->blur_radius};
  // Cameras with a target texture are kept apart, with their pointer, because the picture is
  // written back to that texture.
  if (cam.target_texture) target_views_.push_back({v, &cam});
  else views_.push_back(v);
}

// The mesh is shared between sprites of equal size and pivot, while the material belongs to the
// component because texture and colour are its own. Both are set again each frame, so edits take
// effect at once.
void RenderModule::add_sprite(Component& c) {
  auto& s = static_cast<SpriteRenderer&>(c);
  Cached& e = cached(c);
  if (!e.material) e.material = std::make_unique<Material>(ShaderKind::sprite);
  e.material->main_texture = s.sprite;
  e.material->set_color(s.color);
  scene_.add(sprite_mesh(s.size, s.pivot), e.material.get(), s.transform().local_to_world(), s.object().layer());
}

// Reads either text component into common variables, rebuilds the glyph meshes only when something
// that shapes them has changed, and then queues the outline copies and the face. The component
// must be a TextMesh or a RichText3D, since the second cast is unchecked.
void RenderModule::add_text(Component& c) {
  if (!font_tried_) {
    font_ = Font::default_font();
    font_tried_ = true;
  }
  if (!font_) return;
  std::string text;
  Color face, outline;
  float outline_width = 0, world_per_pixel = 0;
  TextStyle style;
  TextAnchor anchor;
  if (auto* t = dynamic_cast<TextMesh*>(&c)) {
    text = t->text;
    face = t->color;
    style.size = static_cast<float>(std::clamp(t->font_size, Font::kMinPixelSize, Font::kMaxPixelSize));
    style.line_spacing = t->line_spacing;
    anchor = t->anchor;
    world_per_pixel = t->character_size / 10.0f;
  } else {
    auto& r = static_cast<RichText3D&>(c);
    text = r.text;
    face = r.face_color;
    outline = r.outline_color;
    style.size = 64;
    anchor = r.anchor;
    const float line = font_->metrics(64).line_height;
    // Scales the 64-pixel layout so that one line is font_size units high: with a line height of
    // 80 and font_size 2, a pixel is 0.025 units. A line height of 0 gives 0, which ends the
    // function below.
    world_per_pixel = line > 0 ? r.font_size / line : 0;
    // The outline's width is a fraction of the line height.
    outline_width = std::max(0.0f, r.outline_width) * r.font_size * 0.1f;
  }
  // Returns before cached is called, so the entry of a text that became empty is pruned this
  // frame.
  if (text.empty() || world_per_pixel <= 0) return;
  text_alignment(anchor, style.h_align, style.v_align);
  Cached& e = cached(c);
  char buf[96];
  // The key holds what the layout depends on. Colours and outline width are left out because they
  // are applied each frame below, so animating them rebuilds no mesh.
  std::snprintf(buf, sizeof buf, "|%g|%g|%d|%g", style.size, style.line_spacing, static_cast<int>(anchor), world_per_pixel);
  std::string key = text + buf;
  if (e.text.key != key) {
    e.text.key = std::move(key);
    // Built in white, leaving the colour to the materials, which lets face and outline share the
    // same meshes.
    e.text.parts = build_text_meshes(*font_, text, style, world_per_pixel, Color(1));
    e.text.materials.clear();
    // Two materials per part, faces first: with two parts, 0 and 1 are the faces and 2 and 3 the
    // outlines. The n + i index below depends on this order.
    for (int pass = 0; pass < 2; ++pass)
      for (auto& p : e.text.parts) {
        auto m = std::make_unique<Material>(ShaderKind::text);
        m->main_texture = p.page;
        e.text.materials.push_back(std::move(m));
      }
  }
  const Mat4 model = c.transform().local_to_world();
  const int layer = c.object().layer();
  const std::size_t n = e.text.parts.size();
  if (outline_width > 0 && outline.a > 0) {
    for (std::size_t i = 0; i < n; ++i) {
      Material& m = *e.text.materials[n + i];
      m.set_color(outline);
      m.render_queue = render_queue::transparent;
      // Eight copies around the face form the outline. At width 0.04 a straight copy moves by 0.04
      // and a diagonal one by 0.028 on both axes, which is nearly the same distance.
      for (const Vec2& o : kOutlineOffsets) {
        // Slightly behind the face (the text faces -z) so the face draws over it.
        const Mat4 shifted = model * glm::translate(Mat4(1), Vec3(o * outline_width, outline_width * 0.05f));
        scene_.add(&e.text.parts[i].mesh, &m, shifted, layer);
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    Material& m = *e.text.materials[i];
    m.set_color(face);
    m.render_queue = render_queue::transparent + 1;  // after its outline
    scene_.add(&e.text.parts[i].mesh, &m, model, layer);
  }
}

}  // namespace kc

