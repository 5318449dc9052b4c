/*
 * Opens font files with FreeType and turns characters into glyph pictures packed in shared atlas
 * textures. glyph is the main path: it looks in the cache, asks face_for which face has the
 * character, then calls rasterise, or make_box when none has it. Both take atlas room from reserve
 * and write their pixels there. Faces are shared between sizes, so set_size has to run before a
 * face is measured or loaded.
 */
#include "engine/render/font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace kc {

namespace {
FT_Library library() {
  // Started once on first use; a failed start stays null, which open reports as an error.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

FT_Face as_face(void* f) { return static_cast<FT_Face>(f); }

// Each missing character asks fontconfig once (about 10 ms); cap how many a
// font may ask so a page of junk text cannot stall the frame for seconds.
constexpr int kMaxFallbackLookups = 64;
// One empty pixel to the left of and below each glyph, so bilinear filtering does not pick up its
// neighbour.
constexpr int kPadding = 1;
}  // namespace

Vec4 Glyph::uv() const {
  // Glyphs without a picture, such as spaces, have no page and get an empty rectangle.
  if (!page) return Vec4(0);
  const float w = static_cast<float>(page->width()), h = static_cast<float>(page->height());
  return Vec4(atlas_x / w, atlas_y / h, (atlas_x + width) / w, (atlas_y + height) / h);
}

std::shared_ptr<Font> Font::open(const FontFile& file, std::string* error) {
  FT_Library lib = library();
  if (!lib) {
    if (error) *error = "FreeType failed to start";
    return nullptr;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(lib, file.path.c_str(), file.index, &face) != 0 || !face) {
    if (error) *error = "cannot open font " + file.path;
    return nullptr;
  }
  std::shared_ptr<Font> font(new Font());
  font->path_ = file.path;
  font->faces_.push_back(face);
  // Runs parallel to faces_; 0 means no size has been set on that face.
  font->face_sizes_.push_back(0);
  return font;
}

std::shared_ptr<Font> Font::open_for_text(std::string_view sample, std::string* error) {
  const std::optional<FontFile> file = find_font_for_text(sample);
  if (!file) {
    if (error) *error = "fontconfig found no font";
    return nullptr;
  }
  return open(*file, error);
}

std::shared_ptr<Font> Font::default_font() {
  // The sample mixes Chinese, Latin and digits to look for one font covering them all. The result
  // is kept for the whole run, a null included.
  static std::shared_ptr<Font> font = open_for_text("开始第关中文字体ABCabc0123");
  return font;
}

Font::~Font() {
  for (void* f : faces_) FT_Done_Face(as_face(f));
}

// Finds the owning pointer for the raw page pointer a glyph holds; null if the page is not this
// font's.
std::shared_ptr<Texture> Font::page_ptr(const Texture* page) const {
  for (const auto& p : pages_)
    if (p.get() == page) return p;
  return nullptr;
}

// Searches the faces in order, the opened font first and then fallbacks added for earlier
// characters. Returns an index into faces_, or -1.
int Font::face_for(char32_t cp) {
  auto it = face_of_char_.find(cp);
  if (it != face_of_char_.end()) return it->second;
  int found = -1;
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    if (FT_Get_Char_Index(as_face(faces_[i]), cp) != 0) {
      found = static_cast<int>(i);
      break;
    }
  }
  // Spaces, control characters and the replacement character U+FFFD never spend a lookup.
  if (found < 0 && cp > 0x20 && cp != 0xfffd && fallback_lookups_ < kMaxFallbackLookups) {
    ++fallback_lookups_;
    char32_t one[2] = {cp, 0};
    std::string utf8;
    // Encode the one character for the fontconfig query.
    if (one[0] < 0x80) {
      utf8.push_back(static_cast<char>(one[0]));
    } else if (one[0] < 0x800) {
      utf8.push_back(static_cast<char>(0xc0 | (one[0] >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (one[0] & 0x3f)));
    } else if (one[0] < 0x10000) {
      // For example U+5F00 becomes the bytes e5 bc 80.
      utf8.push_back(static_cast<char>(0xe0 | (one[0] >> 12)));
      utf8.push_back(static_cast<char>(0x80 | ((one[0] >> 6) & 0x3f)));
      utf8.push_back(static_cast<char>(0x80 | (one[0] & 0x3f)));
    } else {
      utf8.push_back(static_cast<char>(0xf0 | (one[0] >> 18)));
      utf8.push_back(static_cast<char>(0x80 | ((one[0] >> 12) & 0x3f)));
      utf8.push_back(static_cast<char>(0x80 | ((one[0] >> 6) & 0x3f)));
      utf8.push_back(static_cast<char>(0x80 | (one[0] & 0x3f)));
    }
    if (auto file = find_font_for_text(utf8, "")) {
      FT_Face face = nullptr;
      if (FT_New_Face(library(), file->path.c_str(), file->index, &face) == 0 && face) {
        // The file found may still lack the character, so the face is kept only after this check.
        // A kept face also serves later characters without a new lookup.
        if (FT_Get_Char_Index(face, cp) != 0) {
          faces_.push_back(face);
          face_sizes_.push_back(0);
          found = static_cast<int>(faces_.size()) - 1;
        } else {
          FT_Done_Face(face);
        }
      }
    }
  }
  // A failure is stored as -1 too, so a missing character is not looked up again.
  face_of_char_[cp] = found;
  return found;
}

bool Font::has_glyph(char32_t cp) { return face_for(cp) >= 0; }

void Font::set_size(int face, int pixel_size) {
  if (face_sizes_[face] == pixel_size) return;
  FT_Set_Pixel_Sizes(as_face(faces_[face]), 0, static_cast<FT_UInt>(pixel_size));
  face_sizes_[face] = pixel_size;
}

FontMetrics Font::metrics(int pixel_size) {
  pixel_size = std::clamp(pixel_size, kMinPixelSize, kMaxPixelSize);
  // Measures the first face only, so fallback characters do not change the line height.
  set_size(0, pixel_size);
  const FT_Size_Metrics& m = as_face(faces_[0])->size->metrics;
  FontMetrics out;
  // FreeType gives these in 1/64 pixel: 1184 is 18.5 pixels. The descender is normally negative,
  // so subtracting it below adds its depth.
  out.ascender = m.ascender / 64.0f;
  out.descender = m.descender / 64.0f;
  out.line_height = m.height / 64.0f;
  if (out.line_height <= 0) out.line_height = out.ascender - out.descender;
  return out;
}

// Packs glyphs left to right on shelves, and shelves upward from the bottom of the last page. On a
// fresh page a 10 by 12 glyph takes 11 by 13, lands at (1, 1), and the next one lands at x 12.
bool Font::reserve(int w, int h, Texture*& page, int& x, int& y) {
  const int pw = w + kPadding, ph = h + kPadding;
  // Tested before anything moves, because a new page could not hold it either.
  if (pw > kPageSize || ph > kPageSize) return false;
  if (pages_.empty() || shelf_x_ + pw > kPageSize) {
    // The new shelf starts above the tallest glyph of the old one.
    shelf_y_ += shelf_h_;
    shelf_x_ = 0;
    shelf_h_ = 0;
  }
  if (pages_.empty() || shelf_y_ + ph > kPageSize) {
    auto tex = std::make_shared<Texture>(kPageSize, kPageSize, false);
    tex->set_filter(FilterMode::bilinear);
    tex->set_wrap(WrapMode::clamp);
    // White with no coverage, so filtering at glyph edges never darkens.
    tex->fill(Color32{255, 255, 255, 0});
    tex->apply(false);
    // Full pages stay in the list, since cached glyphs still point to them.
    pages_.push_back(tex);
    shelf_x_ = shelf_y_ = shelf_h_ = 0;
  }
  page = pages_.back().get();
  x = shelf_x_ + kPadding;
  y = shelf_y_ + kPadding;
  shelf_x_ += pw;
  shelf_h_ = std::max(shelf_h_, ph);
  return true;
}

const Glyph& Font::glyph(char32_t cp, int pixel_size) {
  pixel_size = std::clamp(pixel_size, kMinPixelSize, kMaxPixelSize);
  // Size in the high half, character in the low: size 16 with U+0041 gives 0x1000000041.
  const std::uint64_t key = (static_cast<std::uint64_t>(pixel_size) << 32) | cp;
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  const int face = face_for(cp);
  Glyph g = face >= 0 ? rasterise(face, cp, pixel_size) : make_box(pixel_size);
  return cache_.emplace(key, g).first->second;
}

Glyph Font::rasterise(int face_index, char32_t cp, int pixel_size) {
  set_size(face_index, pixel_size);
  FT_Face face = as_face(faces_[face_index]);
  const FT_UInt index = FT_Get_Char_Index(face, cp);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0 ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
    return make_box(pixel_size);
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  Glyph g;
  g.advance = slot->advance.x / 64.0f;
  g.bearing_x = static_cast<float>(slot->bitmap_left);
  g.bearing_y = static_cast<float>(slot->bitmap_top);
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  // A space ends here: it keeps its advance but takes no atlas room.
  if (g.width == 0 || g.height == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
    g.width = g.height = 0;
    return g;
  }
  Texture* page = nullptr;
  if (!reserve(g.width, g.height, page, g.atlas_x, g.atlas_y)) return make_box(pixel_size);
  g.page = page;
  // FreeType rows run top first; the atlas keeps row 0 at the bottom.
  std::vector<Color32> block(static_cast<std::size_t>(g.width) * g.height);
  for (int row = 0; row < g.height; ++row) {
    // Rows are stepped by pitch, which can differ from the width because of row padding.
    const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
    // With height 12, source row 0 goes to block row 11.
    Color32* dst = &block[static_cast<std::size_t>(g.height - 1 - row) * g.width];
    // The colour is plain white and the coverage sits in alpha, so the shape lives in alpha alone.
    for (int col = 0; col < g.width; ++col) dst[col] = Color32{255, 255, 255, src[col]};
  }
  page->set_block(g.atlas_x, g.atlas_y, g.width, g.height, block);
  page->apply(false);
  return g;
}

Glyph Font::make_box(int pixel_size) {
  // The low half lies beyond any Unicode character, so all missing characters of one size share a
  // single box.
  const std::uint64_t key = (static_cast<std::uint64_t>(pixel_size) << 32) | 0xffffffffu;
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  const FontMetrics m = metrics(pixel_size);
  Glyph g;
  g.missing = true;
  // At size 32 the box is 16 wide with a bearing of 2.56 on both sides, giving an advance of
  // 21.12.
  g.width = std::max(3, static_cast<int>(std::lround(pixel_size * 0.5f)));
  g.height = std::max(3, static_cast<int>(std::lround(m.ascender * 0.8f)));
  g.bearing_x = std::max(1.0f, pixel_size * 0.08f);
  g.bearing_y = static_cast<float>(g.height);
  g.advance = g.width + 2 * g.bearing_x;
  Texture* page = nullptr;
  if (!reserve(g.width, g.height, page, g.atlas_x, g.atlas_y)) {
    g.width = g.height = 0;
    // Without atlas room the box keeps its advance but has no picture, and that result is cached
    // as well.
    cache_.emplace(key, g);
    return g;
  }
  g.page = page;
  const int stroke = std::max(1, pixel_size / 16);
  std::vector<Color32> block(static_cast<std::size_t>(g.width) * g.height, Color32{255, 255, 255, 0});
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (x < stroke || y < stroke || x >= g.width - stroke || y >= g.height - stroke)
        block[static_cast<std::size_t>(y) * g.width + x].a = 255;
  page->set_block(g.atlas_x, g.atlas_y, g.width, g.height, block);
  page->apply(false);
  cache_.emplace(key, g);
  return g;
}

}  // namespace kc
