#pragma once
// Text as meshes for the 3D world: glyph quads in the x-y plane facing -z,
// one mesh per atlas page, each to be drawn with a text material whose main
// texture is that page.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/geometry/mesh.hpp"
#include "engine/render/text_layout.hpp"

namespace kc {

struct TextMeshPart {
  Mesh mesh;
  std::shared_ptr<Texture> page;
};

// `world_per_pixel` scales the layout's pixels to world units; the text
// block is aligned around the origin by the style's alignment.
std::vector<TextMeshPart> build_text_meshes(Font& font, std::string_view utf8, const TextStyle& style,
                                            float world_per_pixel, const Color& color = Color(1));

}  // namespace kc
