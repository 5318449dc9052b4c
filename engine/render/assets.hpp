#pragma once
// Assets a scene description names: textures by file name under the asset
// folders and materials by a small description, loaded once and shared; the
// primitive meshes and the asset folders come with it.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflection.hpp"
#include "engine/render/material.hpp"
#include "engine/geometry/mesh_assets.hpp"
#include "engine/io/asset_paths.hpp"
#include "engine/render/texture.hpp"

namespace kc {

// A texture asset ("faces/5.png"), or null when missing or unreadable. One
// texture per file while anything holds it.
std::shared_ptr<Texture> load_texture_asset(std::string_view name);
// The name a texture was loaded under ("" for textures made at run time).
std::string texture_asset_name(const Texture* t);
void forget_texture_assets();
// Bytes of decoded pictures kept for textures no scene holds any more.
inline constexpr std::size_t kTextureCacheBudgetBytes = 48u << 20;
void set_texture_cache_budget(std::size_t bytes);

// {"shader": "lit", "color": [r,g,b,a], "texture": "faces/5.png", "emission": [..],
//  "colors": {"Color_5B0A4C84": [..]}, "floats": {"_sky_board_y": 0.5}, "vectors": {..},
//  "queue": 3000, "cull": "off", "blend": true}
std::shared_ptr<Material> material_from_json(const Json& j);  // throws FieldError
Json material_to_json(const Material& m);

template <>
struct Codec<std::shared_ptr<Texture>> {
  static std::string type_name() { return "texture"; }
  static Json to_json(const std::shared_ptr<Texture>& t);
  static void from_json(std::shared_ptr<Texture>& t, const Json& j, const RefResolver*);
  static void copy(const std::shared_ptr<Texture>& s, std::shared_ptr<Texture>& d, const RemapTable&) { d = s; }
};

template <>
struct Codec<std::shared_ptr<Material>> {
  static std::string type_name() { return "material"; }
  static Json to_json(const std::shared_ptr<Material>& m) { return m ? material_to_json(*m) : Json(nullptr); }
  static void from_json(std::shared_ptr<Material>& m, const Json& j, const RefResolver*) {
    m = j.is_null() ? nullptr : material_from_json(j);
  }
  static void copy(const std::shared_ptr<Material>& s, std::shared_ptr<Material>& d, const RemapTable&) { d = s; }
};

}  // namespace kc
