#pragma once
// A FreeType font with a glyph cache in atlas textures. Glyphs are
// rasterised once per pixel size on first use; a character no loaded face
// has shows as a hollow box. Faces for characters the main face lacks are
// found through fontconfig and kept.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/font_locator.hpp"
#include "engine/render/texture.hpp"

namespace kc {

struct Glyph {
  Texture* page = nullptr;  // null for glyphs with no ink (space)
  int atlas_x = 0, atlas_y = 0;  // bottom-left texel of the bitmap in the page
  int width = 0, height = 0;     // bitmap size in pixels
  float bearing_x = 0;  // pen position to the bitmap's left edge
  float bearing_y = 0;  // baseline to the bitmap's top edge (up is positive)
  float advance = 0;
  bool missing = false;  // drawn as the box
  Vec4 uv() const;       // (u0, v0, u1, v1), v0 at the bottom
};

struct FontMetrics {
  float ascender = 0;   // above the baseline
  float descender = 0;  // below the baseline, negative
  float line_height = 0;
};

class Font {
 public:
  static std::shared_ptr<Font> open(const FontFile& file, std::string* error = nullptr);
  // The font fontconfig picks for the sample text (Chinese preferred).
  static std::shared_ptr<Font> open_for_text(std::string_view sample_utf8, std::string* error = nullptr);
  // One shared font covering Chinese and Latin text, opened on first use;
  // null when the machine has no usable font.
  static std::shared_ptr<Font> default_font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& path() const { return path_; }
  // True when a loaded face (or one fontconfig finds) has the character.
  bool has_glyph(char32_t cp);
  const Glyph& glyph(char32_t cp, int pixel_size);
  FontMetrics metrics(int pixel_size);
  // Atlas pages, shared so a material can hold one.
  const std::vector<std::shared_ptr<Texture>>& pages() const { return pages_; }
  std::shared_ptr<Texture> page_ptr(const Texture* page) const;

  static constexpr int kPageSize = 1024;
  // Sizes are clamped to this range so a bad value cannot exhaust the atlas.
  static constexpr int kMinPixelSize = 4;
  static constexpr int kMaxPixelSize = 256;

 private:
  Font() = default;
  int face_for(char32_t cp);  // index into faces_, -1 if none
  Glyph rasterise(int face, char32_t cp, int pixel_size);
  Glyph make_box(int pixel_size);
  bool reserve(int w, int h, Texture*& page, int& x, int& y);
  void set_size(int face, int pixel_size);

  std::string path_;
  std::vector<void*> faces_;  // FT_Face
  std::vector<int> face_sizes_;
  std::unordered_map<char32_t, int> face_of_char_;
  std::unordered_map<std::uint64_t, Glyph> cache_;
  std::vector<std::shared_ptr<Texture>> pages_;
  int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
  int fallback_lookups_ = 0;
};

}  // namespace kc
