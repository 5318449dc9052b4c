#pragma once
// What a mesh is drawn with: a shader kind, a main texture and named
// properties. Plain value type: copying gives a per-object instance that can
// be recoloured without touching the shared one.
#include <map>
#include <memory>
#include <string>

#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"

namespace kc {

enum class ShaderKind {
  lit,          // diffuse lighting, fog, emission
  unlit,        // texture x colour, fog
  transparent,  // lit with alpha blending
  sprite,       // unlit, alpha blended, two-sided, vertex colours
  sky,          // drawn behind everything as a camera's background
  text,         // unlit alpha-blended glyphs from a font atlas, two-sided
};

// Draw order: lower first. Opaque up to 2500, transparent from 2501 (drawn
// back to front).
namespace render_queue {
inline constexpr int background = 1000;
inline constexpr int geometry = 2000;
inline constexpr int alpha_test = 2450;
inline constexpr int transparent = 3000;
inline constexpr int overlay = 4000;
}  // namespace render_queue

enum class CullMode { back, front, off };

class Material {
 public:
  explicit Material(ShaderKind kind = ShaderKind::lit);

  ShaderKind kind() const { return kind_; }
  // Changing the kind also resets the queue, culling and blending to its defaults.
  void set_kind(ShaderKind kind);

  std::shared_ptr<Texture> main_texture;
  // uv = uv * scale + offset for the main texture.
  Vec2 main_texture_scale{1, 1};
  Vec2 main_texture_offset{0, 0};

  // The tint, property "_Color".
  Color color() const { return get_color(kColor); }
  void set_color(const Color& c) { set_color(kColor, c); }
  // "_EmissionColor", added after lighting; may exceed 1 (clamped on screen).
  Color emission() const { return get_color(kEmission); }
  void set_emission(const Color& c) { set_color(kEmission, c); }

  // Named properties. Reading a missing one gives the fallback.
  void set_color(const std::string& name, const Color& c);
  Color get_color(const std::string& name, const Color& fallback = Color(0, 0, 0, 0)) const;
  bool has_color(const std::string& name) const { return colors_.count(name) != 0; }
  void set_float(const std::string& name, float v);
  float get_float(const std::string& name, float fallback = 0.0f) const;
  bool has_float(const std::string& name) const { return floats_.count(name) != 0; }
  void set_vector(const std::string& name, const Vec4& v);
  Vec4 get_vector(const std::string& name, const Vec4& fallback = Vec4(0)) const;
  bool has_vector(const std::string& name) const { return vectors_.count(name) != 0; }

  // A shader of a scene may read its tint from a property of its own name
  // (a platform's "Color_51AC160A") and its uv offset from a vector's x, y
  // (a bar's fill "Vector2_70F5761C"). Empty names mean "_Color" / none.
  std::string tint_property;
  std::string uv_offset_property;

  // Tint and uv transform as drawn, with the aliases above resolved.
  Color drawn_tint() const;
  Vec4 drawn_uv_transform() const;  // (scale x, scale y, offset x, offset y)

  int render_queue = render_queue::geometry;
  CullMode cull = CullMode::back;
  bool blend = false;       // alpha blending (transparent queue)
  bool depth_write = true;

  bool is_transparent() const { return render_queue > 2500; }

  inline static const std::string kColor = "_Color";
  inline static const std::string kEmission = "_EmissionColor";
  inline static const std::string kSkyBoardY = "_sky_board_y";

 private:
  ShaderKind kind_ = ShaderKind::lit;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vec4, std::less<>> vectors_;
};

}  // namespace kc
