/*
 * Keeps a material's named colours, floats and vectors in separate maps and turns a shader kind
 * into queue, culling, blending and depth state. The drawn tint and uv transform are worked out on
 * each call, so a changed property shows at once.
 */
#include "engine/render/material.hpp"

namespace kc {

Material::Material(ShaderKind kind) {
  colors_[kColor] = Color(1, 1, 1, 1);
  colors_[kEmission] = Color(0, 0, 0, 1);
  set_kind(kind);
}

// Overwrites queue, culling, blending and depth writing, so custom values must be set after the
// kind. Textures and named properties stay.
void Material::set_kind(ShaderKind kind) {
  kind_ = kind;
  switch (kind) {
    case ShaderKind::lit:
    case ShaderKind::unlit:
      render_queue = render_queue::geometry;
      cull = CullMode::back;
      blend = false;
      depth_write = true;
      break;
    case ShaderKind::transparent:
      render_queue = render_queue::transparent;
      cull = CullMode::back;
      blend = true;
      // Blended surfaces leave depth untouched, so they do not hide what is drawn after them.
      depth_write = false;
      break;
    case ShaderKind::sprite:
    case ShaderKind::text:
      render_queue = render_queue::transparent;
      cull = CullMode::off;
      blend = true;
      depth_write = false;
      break;
    case ShaderKind::sky:
      render_queue = render_queue::background;
      cull = CullMode::off;
      blend = false;
      depth_write = false;
      // Defaults fill only missing properties, so sky values set earlier survive a repeated switch
      // to this kind.
      if (!has_color("_SkyColor")) set_color("_SkyColor", Color(0.38f, 0.6f, 0.9f, 1));
      if (!has_color("_HorizonColor")) set_color("_HorizonColor", Color(0.85f, 0.9f, 0.95f, 1));
      if (!has_color("_GroundColor")) set_color("_GroundColor", Color(0.45f, 0.43f, 0.4f, 1));
      if (!has_color("_DarkColor")) set_color("_DarkColor", Color(0.02f, 0.02f, 0.05f, 1));
      if (!has_float(kSkyBoardY)) set_float(kSkyBoardY, 0.95f);
      break;
  }
}

void Material::set_color(const std::string& name, const Color& c) { colors_[name] = c; }

Color Material::get_color(const std::string& name, const Color& fallback) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? fallback : it->second;
}

void Material::set_float(const std::string& name, float v) { floats_[name] = v; }

float Material::get_float(const std::string& name, float fallback) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : it->second;
}

void Material::set_vector(const std::string& name, const Vec4& v) { vectors_[name] = v; }

Vec4 Material::get_vector(const std::string& name, const Vec4& fallback) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? fallback : it->second;
}

Color Material::drawn_tint() const {
  // An alias naming a colour that is not set falls back to "_Color".
  if (!tint_property.empty()) {
    auto it = colors_.find(tint_property);
    if (it != colors_.end()) return it->second;
  }
  return color();
}

Vec4 Material::drawn_uv_transform() const {
  Vec2 offset = main_texture_offset;
  if (!uv_offset_property.empty()) {
    auto it = vectors_.find(uv_offset_property);
    // Added to the plain offset, not replacing it: offset (0.5, 0) with vector (0.25, 0, ...)
    // draws at (0.75, 0).
    if (it != vectors_.end()) offset += Vec2(it->second.x, it->second.y);
  }
  return Vec4(main_texture_scale, offset);
}

}  // namespace kc
