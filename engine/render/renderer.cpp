/*
 * Draws frames with OpenGL: camera views in ascending depth order, each into its own target or the
 * shared surface, then the screen quads on top. Nothing is drawn until init has succeeded with a
 * GL context current. For a camera, control runs from viewport and clear (or sky) to a pass that
 * culls the scene's items, sorts them, uploads their instance data in one buffer and issues one
 * instanced draw per run of compatible neighbours. The passes share GL's global state, so they
 * depend on masks, blending and scissor being set or put back in the order shown.
 */
#include "engine/render/renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/gl_context.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_gpu.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/shader_sources.hpp"

namespace kc {

RenderSurface RenderSurface::of(const RenderTarget& t) { return {t.framebuffer(), t.width(), t.height()}; }

Renderer::Renderer() = default;

// GL names mean something only in the context that made them, so they are deleted only while that
// context is still the live one. In another context the same numbers could belong to unrelated
// objects.
Renderer::~Renderer() {
  if (gl_context_ != 0 && gl_context_ == gl_live_context_id()) {
    glDeleteBuffers(1, &instance_vbo_);
    glDeleteBuffers(1, &screen_vbo_);
    glDeleteVertexArrays(1, &empty_vao_);
    glDeleteVertexArrays(1, &screen_vao_);
  }
}

bool Renderer::init(std::string* error) {
  if (gl_live_context_id() == 0) {
    if (error) *error = "no GL context";
    return false;
  }
  std::string e;
  // Two mesh variants are built up front, one textured without lighting and one lit by a single
  // directional light, so a driver that refuses either makes init fail. Other light counts are
  // compiled when first drawn.
  if (!mesh_program(false, true, 0, 0) || !mesh_program(true, false, 1, 0) ||
      !sky_.build(shader_sources::sky_vertex, shader_sources::sky_fragment, "", &e) ||
      !screen_.build(shader_sources::screen_vertex, shader_sources::screen_fragment, "", &e) || !dof_.init(&e)) {
    if (error) *error = e;
    return false;
  }
  // Recorded only after the shaders have built: a failure above leaves it at 0, and the destructor
  // then deletes nothing.
  gl_context_ = gl_live_context_id();
  glGenBuffers(1, &instance_vbo_);
  glGenVertexArrays(1, &empty_vao_);
  glGenVertexArrays(1, &screen_vao_);
  glGenBuffers(1, &screen_vbo_);
  // The vertex array remembers the buffer and layout set here, so draw_screen only binds it and
  // refills the buffer.
  glBindVertexArray(screen_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, screen_vbo_);
  // 20 bytes per vertex: position at 0, texture coordinates at 8 and four colour bytes at 16,
  // which GL scales to 0..1. This must match the Vertex struct in draw_screen.
  const GLsizei stride = 5 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  white_ = Texture::make(1, 1, false);
  white_->fill(Color32{255, 255, 255, 255});
  white_->apply();
  ready_ = true;
  return true;
}

// Returns the cached program for this combination, compiling it on first use; the cache keeps
// ownership. Unlit requests drop their light counts, so they share one program per textured flag.
// The clamped counts are also array indices, and mesh_variants_ has five places per light type, so
// neither limit may exceed 4 unless the array grows. A failed build leaves the slot empty, and the
// next call tries again.
ShaderProgram* Renderer::mesh_program(bool lit, bool textured, int directional, int point) {
  directional = lit ? std::clamp(directional, 0, shader_sources::kMaxDirectionalLights) : 0;
  point = lit ? std::clamp(point, 0, shader_sources::kMaxPointLights) : 0;
  auto& slot = mesh_variants_[lit][textured][directional][point];
  if (!slot) {
    auto p = std::make_unique<ShaderProgram>();
    std::string defines = "#define DIR_LIGHTS " + std::to_string(directional) + "\n#define POINT_LIGHTS " +
                          std::to_string(point) + "\n";
    if (lit) defines += "#define LIT 1\n";
    if (textured) defines += "#define TEXTURED 1\n";
    std::string error;
    if (!p->build(shader_sources::mesh_vertex, shader_sources::mesh_fragment, defines, &error)) return nullptr;
    slot = std::move(p);
  }
  return slot.get();
}

namespace {
bool is_lit(ShaderKind k) { return k == ShaderKind::lit || k == ShaderKind::transparent; }

// Frustum planes (a, b, c, d) with inside where dot(abc, p) + d >= 0.
struct Frustum {
  Vec4 planes[6];
  // Each plane is a sum or difference of matrix rows: clip space requires x >= -w, which for a
  // world point is dot(row 3 + row 0, p) >= 0. Dividing by the normal's length turns the result
  // into a distance in world units, which sphere_outside needs to compare with a radius.
  explicit Frustum(const Mat4& m) {
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    planes[0] = row(3) + row(0);
    planes[1] = row(3) - row(0);
    planes[2] = row(3) + row(1);
    planes[3] = row(3) - row(1);
    planes[4] = row(3) + row(2);
    planes[5] = row(3) - row(2);
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
  }
  // True only when the sphere lies wholly behind one plane: with r = 2, a distance of -3 rejects
  // it and -1 keeps it. A sphere beyond a corner can still pass, which costs a draw but never
  // hides something visible.
  bool sphere_outside(const Vec3& c, float r) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), c) + p.w < -r) return true;
    return false;
  }
};

// Length of the longest transformed axis. A scale of (1, 3, 2) gives 3, so a bounding sphere still
// encloses a mesh that is stretched unevenly.
float max_scale(const Mat4& m) {
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}
}  // namespace

void Renderer::render(const RenderScene& scene, std::span<const CameraView> cameras, const RenderSurface& surface,
                      const ScreenDrawList* screen) {
  stats_ = {};
  if (!ready_) return;
  std::vector<const CameraView*> order;
  order.reserve(cameras.size());
  for (const CameraView& c : cameras) order.push_back(&c);
  // The stable sort keeps cameras of equal depth in the order the caller gave them.
  std::stable_sort(order.begin(), order.end(), [](const CameraView* a, const CameraView* b) { return a->depth < b->depth; });
  for (const CameraView* c : order) {
    RenderSurface s = surface;
    if (c->target) s = RenderSurface::of(*c->target);
    render_camera(scene, *c, s);
  }
  // The screen list goes to the caller's surface even if every camera drew into a target of its
  // own.
  if (screen && !screen->empty()) draw_screen(*screen, surface);
  glBindVertexArray(0);
  // A scissor left on would also clip clears and draws made after this call.
  glDisable(GL_SCISSOR_TEST);
}

void Renderer::render_screen(const ScreenDrawList& screen, const RenderSurface& surface, const Color* clear_color) {
  stats_ = {};
  if (!ready_) return;
  if (clear_color) {
    glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
    // glClear obeys the scissor, so it must be off for the whole surface to be cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear_color->r, clear_color->g, clear_color->b, clear_color->a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  draw_screen(screen, surface);
  glBindVertexArray(0);
}

void Renderer::render_camera(const RenderScene& scene, const CameraView& camera, const RenderSurface& surface) {
  // The viewport and aspect use the full rectangle while the scissor uses its visible part, so a
  // camera hanging over the edge is cropped, not squeezed. With x = -100 and width 400 on a
  // surface 800 wide, the viewport spans -100..300 and the scissor 0..300.
  const PixelRect rect = camera.pixel_rect(surface.width, surface.height);
  const PixelRect visible = rect.intersect({0, 0, surface.width, surface.height});
  if (visible.empty()) return;
  const float aspect = camera.aspect(surface.width, surface.height);
  const Mat4 view = camera.view_matrix();
  const Mat4 view_proj = camera.projection_matrix(aspect) * view;

  // If the effect cannot begin, the camera is drawn straight to the surface without it.
  const bool dof = camera.depth_of_field.enabled && dof_.begin(rect.width, rect.height);
  glEnable(GL_SCISSOR_TEST);
  if (!dof) {
    glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
    // GL accepts a viewport partly off the surface; the scissor keeps the
    // clear inside it.
    glViewport(rect.x, rect.y, rect.width, rect.height);
    glScissor(visible.x, visible.y, visible.width, visible.height);
  }
  // glClear also obeys the write masks: with depth writes left off, the depth clears below would
  // do nothing.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  switch (camera.clear) {
    case ClearMode::color:
      glClearColor(camera.background.r, camera.background.g, camera.background.b, camera.background.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      break;
    case ClearMode::sky:
      // Colour is not cleared when a sky material is present, because the sky is drawn over it;
      // without one the background colour takes its place.
      glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      if (camera.sky) {
        draw_sky(camera, aspect);
      } else {
        glClearColor(camera.background.r, camera.background.g, camera.background.b, camera.background.a);
        glClear(GL_COLOR_BUFFER_BIT);
      }
      break;
    case ClearMode::depth_only:
      glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      break;
    // Depth stays as well, so new items are still tested against what was drawn before.
    case ClearMode::nothing:
      break;
  }
  draw_items(scene, camera, view, view_proj);
  if (dof) {
    // Limits the effect's output to the visible part of the camera's rectangle on the surface.
    glScissor(visible.x, visible.y, visible.width, visible.height);
    dof_.finish(surface.framebuffer, rect, camera, empty_vao_);
    ++stats_.draw_calls;
  }
}

void Renderer::draw_sky(const CameraView& camera, float aspect) {
  const Material& m = *camera.sky;
  // Half the view's height at distance 1, used to scale the up and right vectors. A field of view
  // of 90 degrees gives 1, so at aspect 2 the right vector has length 2. Orthographic cameras have
  // no angle of their own, so 60 degrees is used.
  const float t = std::tan((camera.orthographic ? 60.0f : camera.field_of_view) * 0.5f * kDeg2Rad);
  const Quat r = glm::normalize(camera.rotation);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  // The sky leaves the depth buffer untouched, so items drawn later cannot be hidden by it.
  glDepthMask(GL_FALSE);
  sky_.use();
  sky_.set("u_forward", r * Vec3(0, 0, 1));
  sky_.set("u_right", r * Vec3(t * aspect, 0, 0));
  sky_.set("u_up", r * Vec3(0, t, 0));
  sky_.set("u_sky_color", m.get_color("_SkyColor", Color(0.38f, 0.6f, 0.9f, 1)));
  sky_.set("u_horizon_color", m.get_color("_HorizonColor", Color(0.85f, 0.9f, 0.95f, 1)));
  sky_.set("u_ground_color", m.get_color("_GroundColor", Color(0.45f, 0.43f, 0.4f, 1)));
  sky_.set("u_dark_color", m.get_color("_DarkColor", Color(0.02f, 0.02f, 0.05f, 1)));
  sky_.set("u_board_y", m.get_float(Material::kSkyBoardY, 0.95f));
  sky_.set("u_tint", m.color());
  sky_.set("u_grid", shader_sources::kSkyGrid);
  // The core profile refuses to draw without a vertex array, even though this draw reads no
  // attributes.
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, shader_sources::kSkyGrid * shader_sources::kSkyGrid * 6);
  glDepthMask(GL_TRUE);
  ++stats_.draw_calls;
}

// Falls back to the white texture both when the material has none and when its texture yields no
// GPU id.
unsigned Renderer::texture_of(const Material& m) {
  Texture* t = m.main_texture ? m.main_texture.get() : white_.get();
  const unsigned id = t->gpu_texture();
  return id != 0 ? id : white_->gpu_texture();
}

void Renderer::apply_material_state(const Material& m) {
  if (m.cull == CullMode::off) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(m.cull == CullMode::back ? GL_BACK : GL_FRONT);
  }
  if (m.blend) {
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE as its source factor so that coverage adds up properly: alpha 0.5 over an
    // opaque pixel gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  glDepthMask(m.depth_write ? GL_TRUE : GL_FALSE);
}

// Uploads what stays the same for a whole draw_items call: matrices, fog and, for lit programs,
// the lights. The program must be in use first, since glUniform calls act on the current one.
void Renderer::set_mesh_uniforms(ShaderProgram& p, bool lit, const RenderScene& scene, const Mat4& view,
                                 const Mat4& view_proj) {
  p.use();
  p.set("u_view_proj", view_proj);
  p.set("u_view", view);
  p.set("u_texture", 0);
  const FogSettings& fog = scene.fog;
  p.set("u_fog_color", fog.color);
  p.set("u_fog", Vec3(fog.enabled ? 1.0f : 0.0f, fog.start, fog.end));
  if (!lit) return;
  Vec3 dir_to[shader_sources::kMaxDirectionalLights], dir_col[shader_sources::kMaxDirectionalLights];
  Vec4 point_pos[shader_sources::kMaxPointLights];
  Vec3 point_col[shader_sources::kMaxPointLights];
  int nd = 0, np = 0;
  // Lights are taken in scene order and those past a limit are dropped. The tests here must agree
  // with count_lights, whose totals choose the program; otherwise its light count would not match
  // the arrays filled below.
  for (const LightData& l : scene.lights) {
    if (l.intensity <= 0) continue;
    const Vec3 c = Vec3(l.color) * l.intensity;
    if (l.type == LightType::directional && nd < shader_sources::kMaxDirectionalLights) {
      // Negated because the shader is given the direction towards the light, not the way it
      // travels.
      dir_to[nd] = -normalize_or_zero(l.direction);
      dir_col[nd++] = c;
    } else if (l.type == LightType::point && np < shader_sources::kMaxPointLights && l.range > 0) {
      // The fourth component holds the inverse squared range, so a range of 10 is stored as 0.01.
      // The range check above keeps the division finite.
      point_pos[np] = Vec4(l.position, 1.0f / (l.range * l.range));
      point_col[np++] = c;
    }
  }
  p.set("u_ambient", scene.ambient);
  if (nd > 0) {
    glUniform3fv(p.location("u_dir_to_light"), nd, glm::value_ptr(dir_to[0]));
    glUniform3fv(p.location("u_dir_color"), nd, glm::value_ptr(dir_col[0]));
  }
  if (np > 0) {
    glUniform4fv(p.location("u_point_position"), np, glm::value_ptr(point_pos[0]));
    glUniform3fv(p.location("u_point_color"), np, glm::value_ptr(point_col[0]));
  }
}

namespace {
int count_lights(const RenderScene& scene, LightType type) {
  int n = 0;
  for (const LightData& l : scene.lights)
    n += l.type == type && l.intensity > 0 && (type == LightType::directional || l.range > 0);
  return n;
}
}  // namespace

void Renderer::draw_items(const RenderScene& scene, const CameraView& camera, const Mat4& view, const Mat4& view_proj) {
  opaque_.clear();
  transparent_.clear();
  directional_count_ = count_lights(scene, LightType::directional);
  point_count_ = count_lights(scene, LightType::point);
  const Frustum frustum(view_proj);
  for (const DrawItem& item : scene.items) {
    if (!item.mesh || !item.material || item.mesh->indices.empty()) continue;
    if (item.material->kind() == ShaderKind::sky) continue;
    // Masking with 31 keeps the shift within 32 bits; layer 33 is therefore tested as layer 1.
    if (!(camera.culling_mask & (1u << (static_cast<unsigned>(item.layer) & 31u)))) continue;
    const Bounds& b = item.mesh->bounds();
    // The culling sphere surrounds the mesh's bounds in world space: extents of (3, 4, 0) give 5,
    // and a model scaled by 2 makes that 10.
    const Vec3 center = Vec3(item.model * Vec4(b.center, 1));
    const float radius = glm::length(b.extents) * max_scale(item.model);
    if (frustum.sphere_outside(center, radius)) {
      ++stats_.culled;
      continue;
    }
    const float depth = (view * Vec4(center, 1)).z;
    (item.material->is_transparent() ? transparent_ : opaque_).push_back({&item, depth});
  }
  // Opaque: grouped by state, texture and mesh so equal ones become one draw.
  std::sort(opaque_.begin(), opaque_.end(), [](const Visible& a, const Visible& b) {
    const Material& ma = *a.item->material;
    const Material& mb = *b.item->material;
    // The queue comes first because it is an explicit drawing order. The keys after it only bring
    // equal state together; comparing pointers groups textures and meshes, and the order between
    // groups carries no meaning.
    if (ma.render_queue != mb.render_queue) return ma.render_queue < mb.render_queue;
    if (is_lit(ma.kind()) != is_lit(mb.kind())) return is_lit(ma.kind());
    if (ma.cull != mb.cull) return ma.cull < mb.cull;
    if (ma.main_texture.get() != mb.main_texture.get()) return ma.main_texture.get() < mb.main_texture.get();
    if (a.item->mesh != b.item->mesh) return a.item->mesh < b.item->mesh;
    return a.depth < b.depth;  // front to back within a run
  });
  // Blending needs far surfaces first, so within a queue depth alone decides and state is not
  // grouped. Stability keeps items of equal depth in scene order instead of letting them flicker
  // between frames.
  std::stable_sort(transparent_.begin(), transparent_.end(), [](const Visible& a, const Visible& b) {
    const int qa = a.item->material->render_queue, qb = b.item->material->render_queue;
    if (qa != qb) return qa < qb;
    return a.depth > b.depth;
  });

  // Instance data follows the sorted lists exactly, opaque then transparent. The draw loop finds
  // it by position, so neither list may be reordered after this.
  instances_.clear();
  instances_.reserve(opaque_.size() + transparent_.size());
  for (const auto* list : {&opaque_, &transparent_}) {
    for (const Visible& v : *list) {
      const Material& m = *v.item->material;
      instances_.push_back({v.item->model, m.drawn_tint(), m.emission(), m.drawn_uv_transform()});
    }
  }
  if (instances_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(),
               GL_STREAM_DRAW);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // clockwise front faces in the left-handed world
  glActiveTexture(GL_TEXTURE0);

  // Compares everything that is set once per run. Tint, emission and texture transform may differ
  // within a run because they travel with each instance.
  auto same_run = [](const Visible& a, const Visible& b) {
    const Material& ma = *a.item->material;
    const Material& mb = *b.item->material;
    return a.item->mesh == b.item->mesh && ma.main_texture.get() == mb.main_texture.get() &&
           is_lit(ma.kind()) == is_lit(mb.kind()) && ma.cull == mb.cull && ma.blend == mb.blend &&
           ma.depth_write == mb.depth_write && ma.render_queue == mb.render_queue;
  };
  ShaderProgram* bound = nullptr;
  // Index in instances_ where the current list begins. After 5 opaque items, a transparent run
  // starting at i = 2 reads from instance 7.
  int base = 0;
  for (auto* list : {&opaque_, &transparent_}) {
    const bool opaque_list = list == &opaque_;
    std::size_t i = 0;
    while (i < list->size()) {
      std::size_t j = i + 1;
      while (j < list->size() && same_run((*list)[i], (*list)[j])) ++j;
      const Material& m = *(*list)[i].item->material;
      const bool lit = is_lit(m.kind()), textured = m.main_texture != nullptr;
      ShaderProgram* p = mesh_program(lit, textured, directional_count_, point_count_);
      // If the lit variant does not build, the run is drawn unlit; if that fails too, the run is
      // skipped.
      if (!p) p = mesh_program(false, textured, 0, 0);
      if (!p) {
        i = j;
        continue;
      }
      if (p != bound) {
        set_mesh_uniforms(*p, lit, scene, view, view_proj);
        bound = p;
      }
      // Set for every run, since two runs can share a program and still differ in this value.
      p->set("u_opaque", opaque_list && !m.blend ? 1.0f : 0.0f);
      apply_material_state(m);
      if (textured) glBindTexture(GL_TEXTURE_2D, texture_of(m));
      draw_run(list->data() + i, static_cast<int>(j - i), base + static_cast<int>(i));
      i = j;
    }
    base += static_cast<int>(list->size());
  }
  // Undoes the last material's state, so a later depth clear, such as the one in render_screen, is
  // not blocked by a disabled depth mask.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Renderer::draw_run(const Visible* first, int count, int instance_base) {
  Mesh* mesh = first->item->mesh;
  if (!bind_mesh_for_draw(*mesh)) return;
  // glVertexAttribPointer captures whichever array buffer is bound at the call, so the instance
  // buffer must be bound again after the mesh has been set up.
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  const GLsizei stride = sizeof(Instance);
  // The run's start is put into the attribute offsets because GL 3.3 has no draw call that takes a
  // first instance. They must therefore be set again for each run.
  const std::size_t base = static_cast<std::size_t>(instance_base) * sizeof(Instance);
  // Locations 4 to 10 cover one Instance as seven Vec4s: four matrix columns, tint, emission and
  // texture transform. Tint, at k = 4, sits 64 bytes in. The divisor of 1 advances them once per
  // instance instead of once per vertex.
  for (int k = 0; k < 7; ++k) {
    const GLuint loc = 4 + k;
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + k * sizeof(Vec4)));
    glVertexAttribDivisor(loc, 1);
  }
  glDrawElementsInstanced(GL_TRIANGLES, mesh_index_count(*mesh), GL_UNSIGNED_INT, nullptr, count);
  ++stats_.draw_calls;
  stats_.instances += count;
}

void Renderer::draw_screen(const ScreenDrawList& screen, const RenderSurface& surface) {
  struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
  };
  static_assert(sizeof(Vertex) == 20);
  const auto& quads = screen.quads();
  std::vector<Vertex> verts;
  verts.reserve(quads.size() * 6);
  // Clamps, then rounds to the nearest byte: 0.5 becomes 128, and colours above 1 stay at 255
  // instead of wrapping.
  auto byte = [](float f) { return static_cast<std::uint8_t>(clamp01(f) * 255.0f + 0.5f); };
  for (const ScreenQuad& q : quads) {
    // Listed in the same order as the quad's corners, from bottom left anticlockwise, so that one
    // index serves both.
    const Vec2 uvs[4] = {{q.uv.x, q.uv.y}, {q.uv.z, q.uv.y}, {q.uv.z, q.uv.w}, {q.uv.x, q.uv.w}};
    const std::uint8_t r = byte(q.color.r), g = byte(q.color.g), b = byte(q.color.b), a = byte(q.color.a);
    for (int k : {0, 1, 2, 0, 2, 3}) verts.push_back({q.corners[k].x, q.corners[k].y, uvs[k].x, uvs[k].y, r, g, b, a});
  }
  // Bound again because the last camera may have drawn into its own target, with its own viewport
  // and scissor.
  glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
  glViewport(0, 0, surface.width, surface.height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  screen_.use();
  screen_.set("u_screen_size", Vec2(surface.width, surface.height));
  screen_.set("u_texture", 0);
  glBindVertexArray(screen_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, screen_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  std::size_t i = 0;
  // Only neighbours with the same texture are merged, which preserves the order quads were added
  // and so what covers what. Textures A, A, B, A make three draws, covering vertices 0..11, 12..17
  // and 18..23.
  while (i < quads.size()) {
    std::size_t j = i + 1;
    while (j < quads.size() && quads[j].texture == quads[i].texture) ++j;
    Texture* t = quads[i].texture ? quads[i].texture : white_.get();
    const unsigned id = t->gpu_texture();
    glBindTexture(GL_TEXTURE_2D, id ? id : white_->gpu_texture());
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(i * 6), static_cast<GLsizei>((j - i) * 6));
    ++stats_.draw_calls;
    i = j;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace kc
