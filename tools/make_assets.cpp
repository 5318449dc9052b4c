// keycube_make_assets OUT_DIR
//   Writes the keyboard level's stock key faces (faces/N.png for keys 0..82,
//   faces/83.png the keyboard body, faces/plain*.png the unlabelled caps the
//   key templates carry) and its sound clips (clips/note1..7.wav, pop.wav, knock.wav, screech.wav).
// keycube_make_assets --icon FILE
//   Writes the program's 256x256 icon.
// keycube_make_assets --keys-fragment FILE
//   Writes the level's key scene fragment (scenes/level/keys.json) from the
//   same keyboard layout, so the slots and the faces cannot disagree.
//
// Output is deterministic: no clocks, no unseeded randomness.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/io/png_codec.hpp"
#include "engine/render/font.hpp"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- layout ---

// Keys 0..71 are one unit wide (the plain template); 72..82 are the wide keys,
// each with its own template, numbered from the left of the board to the right.
struct KeyDef {
  int number;
  const char* legend;
  int row;       // 0 = function row (top)
  float left;    // left edge, key units from the board's left edge
  float width;   // key units
  int style;     // see kStyles
};

enum Style { kAlpha, kFunction, kModifier, kEscape, kArrow, kNav, kSpace, kEnter };

// A 83-key compact board: function row, number row, three letter rows and
// the bottom row with the arrow cluster, plus a navigation column.
const std::vector<KeyDef>& layout() {
  static const std::vector<KeyDef> keys = [] {
    std::vector<KeyDef> k;
    auto add = [&](int n, const char* legend, int row, float left, float width, int style) {
      k.push_back({n, legend, row, left, width, style});
    };
    // Letters 0..25, digits 26..35, symbols 36..45 (keys used for questions
    // are 0..67, so they carry the clearest legends).
    const char* qrow = "QWERTYUIOP";
    const char* arow = "ASDFGHJKL";
    const char* zrow = "ZXCVBNM";
    for (int i = 0; qrow[i]; ++i) add(qrow[i] - 'A', nullptr, 2, 1.5f + i, 1, kAlpha);
    for (int i = 0; arow[i]; ++i) add(arow[i] - 'A', nullptr, 3, 1.75f + i, 1, kAlpha);
    for (int i = 0; zrow[i]; ++i) add(zrow[i] - 'A', nullptr, 4, 2.25f + i, 1, kAlpha);
    // Number row: ` 1..9 0 - =
    add(36, "`", 1, 0, 1, kAlpha);
    for (int d = 1; d <= 9; ++d) add(26 + d, nullptr, 1, static_cast<float>(d), 1, kAlpha);
    add(26, "0", 1, 10, 1, kAlpha);
    add(37, "-", 1, 11, 1, kAlpha);
    add(38, "=", 1, 12, 1, kAlpha);
    add(39, "[", 2, 11.5f, 1, kAlpha);
    add(40, "]", 2, 12.5f, 1, kAlpha);
    add(41, ";", 3, 10.75f, 1, kAlpha);
    add(42, "'", 3, 11.75f, 1, kAlpha);
    add(43, ",", 4, 9.25f, 1, kAlpha);
    add(44, ".", 4, 10.25f, 1, kAlpha);
    add(45, "/", 4, 11.25f, 1, kAlpha);
    // Function row: Esc, F1..F12 in groups of four, Ins, Del.
    static const char* fnames[12] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int i = 0; i < 12; ++i) add(46 + i, fnames[i], 0, 1.25f + i + 0.25f * (i / 4), 1, kFunction);
    add(58, "Esc", 0, 0, 1, kEscape);
    // Arrows.
    add(59, "\xE2\x86\x91", 4, 14, 1, kArrow);  // up
    add(60, "\xE2\x86\x90", 5, 13, 1, kArrow);  // left
    add(61, "\xE2\x86\x93", 5, 14, 1, kArrow);  // down
    add(62, "\xE2\x86\x92", 5, 15, 1, kArrow);  // right
    // Navigation.
    add(63, "Ins", 0, 14.25f, 1, kNav);
    add(64, "Del", 0, 15.25f, 1, kNav);
    add(65, "Home", 1, 15, 1, kNav);
    add(66, "End", 4, 15, 1, kNav);
    add(67, "PgUp", 2, 15, 1, kNav);
    add(68, "PgDn", 3, 15, 1, kNav);
    add(69, "Fn", 5, 11, 1, kModifier);
    add(70, "Alt", 5, 10, 1, kModifier);
    add(71, "Ctrl", 5, 12, 1, kModifier);
    // Wide keys, left to right.
    add(72, "Tab", 2, 0, 1.5f, kModifier);
    add(73, "Caps", 3, 0, 1.75f, kModifier);
    add(74, "Shift", 4, 0, 2.25f, kModifier);
    add(75, "Ctrl", 5, 0, 1.25f, kModifier);
    add(76, "Meta", 5, 1.25f, 1.25f, kModifier);
    add(77, "Alt", 5, 2.5f, 1.25f, kModifier);
    add(78, "", 5, 3.75f, 6.25f, kSpace);
    add(79, "\\", 2, 13.5f, 1.5f, kAlpha);
    add(80, "Back", 1, 13, 2, kModifier);
    add(81, "Enter", 3, 12.75f, 2.25f, kEnter);
    add(82, "Shift", 4, 12.25f, 1.75f, kModifier);
    std::sort(k.begin(), k.end(), [](const KeyDef& a, const KeyDef& b) { return a.number < b.number; });
    return k;
  }();
  return keys;
}

std::string legend_of(const KeyDef& k) {
  if (k.legend) return k.legend;
  if (k.number < 26) return std::string(1, static_cast<char>('A' + k.number));
  return std::string(1, static_cast<char>('0' + (k.number - 26)));
}

constexpr float kPitch = 1.2f;       // world units per key unit
constexpr float kBoardUnits = 16.0f;  // board width in key units
constexpr float kRowGap = 0.25f;      // extra gap below the function row

// Centre of a key's slot in the key group, in world units.
void slot_position(const KeyDef& k, float& x, float& y) {
  const float cx = k.left + k.width * 0.5f - kBoardUnits * 0.5f;
  const float row = static_cast<float>(k.row) + (k.row > 0 ? kRowGap : 0.0f);
  x = cx * kPitch;
  y = (2.5f + kRowGap * 0.5f - row) * kPitch;
}

// ---------------------------------------------------------------- images ---

struct Rgba {
  float r, g, b, a;
};

struct Image {
  int w, h;
  std::vector<Rgba> px;  // top row first
  Image(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_), Rgba{0, 0, 0, 0}) {}
  Rgba& at(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }
  void blend(int x, int y, Rgba c, float cover) {
    if (x < 0 || y < 0 || x >= w || y >= h || cover <= 0) return;
    Rgba& d = at(x, y);
    const float a = std::clamp(cover * c.a, 0.0f, 1.0f);
    d.r += (c.r - d.r) * a;
    d.g += (c.g - d.g) * a;
    d.b += (c.b - d.b) * a;
    d.a = d.a + (1 - d.a) * a;
  }
};

// Signed distance to a rounded rectangle (negative inside).
float rounded_rect_sd(float x, float y, float cx, float cy, float hw, float hh, float r) {
  const float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

void fill_rounded_rect(Image& img, float cx, float cy, float hw, float hh, float r, Rgba top, Rgba bottom) {
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      const float d = rounded_rect_sd(x + 0.5f, y + 0.5f, cx, cy, hw, hh, r);
      const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      const float t = std::clamp((y + 0.5f - (cy - hh)) / (2 * hh), 0.0f, 1.0f);
      Rgba c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
             top.a + (bottom.a - top.a) * t};
      img.blend(x, y, c, cover);
    }
}

void fill_circle(Image& img, float cx, float cy, float r, Rgba c) {
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      img.blend(x, y, c, std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f));
    }
}

bool write_png(const Image& img, const fs::path& path) {
  kc::PngImage p;
  p.width = img.w;
  p.height = img.h;
  p.rgba.resize(static_cast<size_t>(img.w * img.h * 4));
  for (size_t i = 0; i < img.px.size(); ++i) {
    const Rgba& c = img.px[i];
    const float v[4] = {c.r, c.g, c.b, c.a};
    for (int k = 0; k < 4; ++k)
      p.rgba[i * 4 + static_cast<size_t>(k)] = static_cast<std::uint8_t>(std::lround(std::clamp(v[k], 0.0f, 1.0f) * 255.0f));
  }
  auto bytes = kc::png_encode(p);
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// ------------------------------------------------------------------ text ---

// Legends are drawn with the engine's font, bold where the machine has it.
class Lettering {
 public:
  Lettering() {
    const std::string path = find_bold_font();
    if (!path.empty()) font_ = kc::Font::open(kc::FontFile{path, 0});
    if (!font_) font_ = kc::Font::default_font();
  }
  bool ok() const { return font_ != nullptr; }
  static size_t glyph_count(const std::string& s) { return decode(s).size(); }

  // Draws UTF-8 text centred on (cx, cy), shrunk until it fits max_w.
  void draw_centred(Image& img, const std::string& text, float cx, float cy, int px, float max_w, Rgba c) {
    if (!font_ || text.empty()) return;
    std::vector<char32_t> cps = decode(text);
    for (; px > 8; px -= 2)
      if (measure(cps, px) <= max_w) break;
    const float width = measure(cps, px);
    // Centre the cap height on cy.
    const float cap = font_->metrics(px).ascender * 0.72f;
    float pen = cx - width * 0.5f;
    const float baseline = cy + cap * 0.5f;
    for (char32_t cp : cps) {
      const kc::Glyph& g = font_->glyph(cp, px);
      if (g.page) {
        const int x0 = static_cast<int>(std::lround(pen + g.bearing_x));
        const int y0 = static_cast<int>(std::lround(baseline - g.bearing_y));
        for (int row = 0; row < g.height; ++row)
          for (int col = 0; col < g.width; ++col) {
            // The atlas keeps its row 0 at the bottom.
            const kc::Color32 t = g.page->pixel(g.atlas_x + col, g.atlas_y + g.height - 1 - row);
            img.blend(x0 + col, y0 + row, c, t.a / 255.0f);
          }
      }
      pen += g.advance;
    }
  }

 private:
  static std::string find_bold_font() {
    std::string found;
    if (!FcInit()) return found;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:bold"));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    if (FcPattern* m = FcFontMatch(nullptr, pat, &res)) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) found = reinterpret_cast<char*>(file);
      FcPatternDestroy(m);
    }
    FcPatternDestroy(pat);
    return found;
  }
  static std::vector<char32_t> decode(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
      char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
      for (int k = 1; k < n && i + static_cast<size_t>(k) < s.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
      out.push_back(cp);
      i += static_cast<size_t>(n);
    }
    return out;
  }
  float measure(const std::vector<char32_t>& cps, int px) {
    float w = 0;
    for (char32_t cp : cps) w += font_->glyph(cp, px).advance;
    return w;
  }

  std::shared_ptr<kc::Font> font_;
};

// ----------------------------------------------------------------- faces ---

struct StyleColours {
  Rgba rim_top, rim_bottom, top_a, top_b, legend;
};

StyleColours style_colours(int style) {
  auto c = [](float r, float g, float b) { return Rgba{r, g, b, 1}; };
  switch (style) {
    case kFunction: return {c(.62f, .70f, .80f), c(.45f, .52f, .62f), c(.80f, .86f, .93f), c(.70f, .77f, .86f), c(.12f, .18f, .28f)};
    case kModifier: return {c(.30f, .35f, .45f), c(.20f, .24f, .32f), c(.44f, .50f, .62f), c(.36f, .41f, .52f), c(.96f, .97f, 1)};
    case kEscape: return {c(.80f, .25f, .20f), c(.60f, .16f, .13f), c(.95f, .42f, .34f), c(.86f, .32f, .26f), c(1, 1, 1)};
    case kArrow: return {c(.14f, .55f, .55f), c(.09f, .40f, .41f), c(.30f, .75f, .73f), c(.22f, .64f, .63f), c(1, 1, 1)};
    case kNav: return {c(.52f, .40f, .66f), c(.38f, .28f, .50f), c(.70f, .60f, .84f), c(.60f, .50f, .75f), c(1, 1, 1)};
    case kSpace: return {c(.78f, .74f, .64f), c(.62f, .58f, .49f), c(.94f, .91f, .83f), c(.86f, .82f, .73f), c(.40f, .38f, .33f)};
    case kEnter: return {c(.88f, .62f, .16f), c(.70f, .46f, .09f), c(1, .80f, .36f), c(.95f, .70f, .25f), c(.25f, .15f, .02f)};
    default: return {c(.80f, .77f, .69f), c(.63f, .60f, .52f), c(.98f, .96f, .90f), c(.91f, .88f, .81f), c(.17f, .17f, .19f)};
  }
}

// Pixels per key unit of height: close to the painter's zoom and the
// level's nearest keys, a face is still sharper than the screen.
constexpr int kFacePx = KEYCUBE_STOCK_FACE_PX;
// The legends and marks below were laid out on 128-pixel faces.
constexpr float kFaceScale = kFacePx / 128.0f;

Image key_cap(float width_units, int style) {
  const int w = static_cast<int>(std::lround(kFacePx * width_units)), h = kFacePx;
  Image img(w, h);
  const StyleColours s = style_colours(style);
  // Opaque to the corners: the key's top is square, and a see-through corner
  // would show whatever lies behind the key.
  fill_rounded_rect(img, w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f, 0, s.rim_top, s.rim_bottom);
  // The cap's rim, then its lighter dished top, offset up as if lit from above.
  fill_rounded_rect(img, w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f, h * 0.14f, s.rim_top, s.rim_bottom);
  fill_rounded_rect(img, w * 0.5f, h * 0.44f, w * 0.5f - h * 0.11f, h * 0.5f - h * 0.16f, h * 0.10f, s.top_a, s.top_b);
  return img;
}

Image key_face(const KeyDef& k, Lettering& font) {
  Image img = key_cap(k.width, k.style);
  const StyleColours s = style_colours(k.style);
  const std::string text = legend_of(k);
  const float w = static_cast<float>(img.w);
  const size_t glyphs = Lettering::glyph_count(text);
  const int size = static_cast<int>(std::lround((glyphs <= 1 ? 64 : glyphs <= 3 ? 40 : 32) * kFaceScale));
  font.draw_centred(img, text, w * 0.5f, kFacePx * 0.44f, size, w - kFacePx * 0.34f, s.legend);
  if (k.style == kSpace)  // a small bar where the space key's thumbs go
    fill_rounded_rect(img, w * 0.5f, kFacePx * 0.62f, kFacePx * 0.5f, 3 * kFaceScale, 3 * kFaceScale, s.legend,
                      s.legend);
  return img;
}

// The keyboard body: a dark case with a bevelled rim, a coloured stripe and
// three indicator lights.
Image body_face() {
  const int w = 512, h = 214;
  Image img(w, h);
  fill_rounded_rect(img, w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f, 0, Rgba{.30f, .32f, .38f, 1}, Rgba{.14f, .15f, .19f, 1});
  fill_rounded_rect(img, w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f, 18, Rgba{.30f, .32f, .38f, 1}, Rgba{.14f, .15f, .19f, 1});
  fill_rounded_rect(img, w * 0.5f, h * 0.53f, w * 0.5f - 10, h * 0.5f - 14, 12, Rgba{.12f, .13f, .16f, 1}, Rgba{.18f, .19f, .23f, 1});
  const Rgba stripe[4] = {{.95f, .42f, .34f, 1}, {1, .80f, .36f, 1}, {.30f, .75f, .73f, 1}, {.60f, .50f, .75f, 1}};
  for (int i = 0; i < 4; ++i)
    fill_rounded_rect(img, 40.0f + i * 26.0f, 8, 12, 3, 2.5f, stripe[i], stripe[i]);
  for (int i = 0; i < 3; ++i) fill_circle(img, w - 70.0f + i * 20.0f, 8, 3.5f, Rgba{.45f, 1, .55f, 1});
  return img;
}

// ------------------------------------------------------------------ icon ---

struct Point {
  float x, y;
};

// A convex polygon, 4x4 samples a pixel for smooth edges.
void fill_convex(Image& img, const std::vector<Point>& pts, Rgba c) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const Point& p : pts) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  auto inside = [&](float x, float y) {
    bool pos = false, neg = false;
    for (size_t i = 0; i < pts.size(); ++i) {
      const Point& a = pts[i];
      const Point& b = pts[(i + 1) % pts.size()];
      const float cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
      pos = pos || cross > 0;
      neg = neg || cross < 0;
    }
    return !(pos && neg);
  };
  for (int y = std::max(0, static_cast<int>(y0)); y <= std::min(img.h - 1, static_cast<int>(y1)); ++y)
    for (int x = std::max(0, static_cast<int>(x0)); x <= std::min(img.w - 1, static_cast<int>(x1)); ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
      img.blend(x, y, c, hits / 16.0f);
    }
}

// Each face drawn a little smaller than its place, so the faces read as
// three caps with gaps between them.
std::vector<Point> shrunk(std::vector<Point> pts, float k) {
  Point m{0, 0};
  for (const Point& p : pts) m.x += p.x / pts.size(), m.y += p.y / pts.size();
  for (Point& p : pts) p = {m.x + (p.x - m.x) * k, m.y + (p.y - m.y) * k};
  return pts;
}

// The program's icon: a key cap carrying a cube whose three faces wear the
// colours of the Esc, Enter and arrow keys.
Image app_icon(int size) {
  Image img(size, size);
  const float u = size / 256.0f;
  const StyleColours cap = style_colours(kAlpha);
  fill_rounded_rect(img, 128 * u, 128 * u, 120 * u, 120 * u, 34 * u, cap.rim_top, cap.rim_bottom);
  fill_rounded_rect(img, 128 * u, 116 * u, 98 * u, 96 * u, 28 * u, cap.top_a, cap.top_b);
  const float cx = 128 * u, cy = 118 * u, s = 62 * u, h = s * 0.866f;
  const Point top{cx, cy - s}, ul{cx - h, cy - s / 2}, ur{cx + h, cy - s / 2}, mid{cx, cy}, ll{cx - h, cy + s / 2},
      lr{cx + h, cy + s / 2}, bottom{cx, cy + s};
  fill_convex(img, shrunk({top, ur, mid, ul}, 0.9f), style_colours(kEnter).top_a);
  fill_convex(img, shrunk({ul, mid, bottom, ll}, 0.9f), style_colours(kEscape).top_b);
  fill_convex(img, shrunk({mid, ur, lr, bottom}, 0.9f), style_colours(kArrow).top_b);
  return img;
}

// ---------------------------------------------------------------- sounds ---

bool write_wav(const std::vector<float>& samples, int rate, const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF)); };
  auto u16 = [&](std::uint16_t v) { out.put(static_cast<char>(v & 0xFF)); out.put(static_cast<char>(v >> 8)); };
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + data_bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * 2));
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data_bytes);
  for (float s : samples) {
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  return static_cast<bool>(out);
}

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

// A soft mallet note: a few decaying partials with a short attack.
std::vector<float> mallet_note(double freq) {
  const int n = static_cast<int>(kRate * 0.9);
  std::vector<float> s(static_cast<size_t>(n));
  const double partials[3][3] = {{1, 1.0, 3.2}, {2.0, 0.35, 6.0}, {3.01, 0.12, 9.0}};  // ratio, gain, decay
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (const auto& p : partials) v += p[1] * std::exp(-p[2] * t) * std::sin(kTau * freq * p[0] * t);
    const double attack = std::min(1.0, t / 0.004);
    const double tail = std::min(1.0, (0.9 - t) / 0.05);
    s[static_cast<size_t>(i)] = static_cast<float>(0.5 * v * attack * tail);
  }
  return s;
}

// A quick bubble pop: a sine sweeping upward, cut short, with a touch of noise.
std::vector<float> pop_sound() {
  const int n = static_cast<int>(kRate * 0.14);
  std::vector<float> s(static_cast<size_t>(n));
  std::uint32_t seed = 12345;
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = 380 + 1400 * t / 0.14;
    phase += kTau * f / kRate;
    seed = seed * 1664525u + 1013904223u;
    const double noise = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * std::exp(-60 * t);
    const double env = std::min(1.0, t / 0.003) * std::exp(-28 * t);
    s[static_cast<size_t>(i)] = static_cast<float>(0.7 * env * std::sin(phase) + 0.25 * noise);
  }
  return s;
}

// A hollow wooden knock: two quick strikes of a low, fast-dying tone.
std::vector<float> knock_sound() {
  const int n = static_cast<int>(kRate * 0.4);
  std::vector<float> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (double at : {0.0, 0.16}) {
      const double u = t - at;
      if (u < 0) continue;
      const double env = std::min(1.0, u / 0.002) * std::exp(-45 * u);
      v += env * (0.6 * std::sin(kTau * 210 * u) + 0.3 * std::sin(kTau * 537 * u));
    }
    s[static_cast<size_t>(i)] = static_cast<float>(0.8 * v);
  }
  return s;
}

// A bird's screech: a falling, rough whistle.
std::vector<float> screech_sound() {
  const int n = static_cast<int>(kRate * 0.45);
  std::vector<float> s(static_cast<size_t>(n));
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = 1900 - 1100 * t / 0.45 + 90 * std::sin(kTau * 31 * t);
    phase += kTau * f / kRate;
    const double env = std::min(1.0, t / 0.02) * std::exp(-5 * t);
    s[static_cast<size_t>(i)] = static_cast<float>(0.45 * env * (std::sin(phase) + 0.3 * std::sin(2 * phase)));
  }
  return s;
}

// ------------------------------------------------------------ fragment -----

std::string num(float v) {
  std::ostringstream o;
  o << std::setprecision(6) << (std::fabs(v) < 1e-6f ? 0.0f : v);
  return o.str();
}

// Swarming keys pass through the keyboard body: it stays solid for the key
// choice's rays, but keys pulled across it would otherwise be shoved off by
// their push from what they touch near the front plane.
constexpr int kKeyLayer = 10, kKeyboardLayer = 11;

// Light keys with some drag: each attraction burst carries a key a good way
// toward the point and the swarm gathers within seconds without flying apart.
constexpr const char* kKeyBody = "\"mass\": 0.25, \"drag\": 1.2, \"angular_drag\": 0.5";

std::string keys_fragment() {
  std::ostringstream j;
  const auto& keys = layout();
  const float depth = 0.55f, gap = 0.14f;
  auto cap_object = [&](const std::string& name, float width_units, const std::string& face) {
    const float sx = width_units * kPitch - gap, sy = kPitch - gap;
    std::ostringstream o;
    o << "{\"name\": \"" << name << "\", \"tag\": \"key0\", \"layer\": " << kKeyLayer << ", \"rotation\": [0, 180, 0], \"scale\": [" << num(sx) << ", "
      << num(sy) << ", " << num(depth) << "], \"components\": [\n"
      << "        {\"class\": \"MeshRenderer\", \"mesh\": \"keycap_front\", \"material\": {\"shader\": \"lit\", \"color\": [1, 1, 1, 1], "
         "\"texture\": \""
      << face << "\"}},\n"
      << "        {\"class\": \"Rigidbody\", " << kKeyBody << ", \"use_gravity\": false, \"is_kinematic\": true},\n"
      << "        {\"class\": \"BoxCollider\", \"size\": [1, 1, 1]}]}";
    return o.str();
  };

  j << "{\n\"comment\": \"Made by keycube_make_assets --keys-fragment from its keyboard layout; do not edit by hand. "
       "The key group, its 83 slots, the stock faces, the keyboard body (/Keyboard, renamed keyboard + suffix at start), "
       "the attraction point (/Key_Focus_Root with its child Key_Focus, tagged key_focus; set it as Touch_Ctrl.key_focus_root), "
       "the key templates (inactive under /Key_Templates, layer " << kKeyLayer << ") and the scene's physics settings, "
       "by which keys pass through the keyboard body (layer " << kKeyboardLayer << "). Keys_Group.m_Touch_Ctrl and cube_trans are found at start "
       "when the scene leaves them empty.\",\n\"objects\": [\n";

  // Templates, kept inactive so they never take part in the scene.
  j << "  {\"name\": \"Key_Templates\", \"active\": false, \"children\": [\n";
  j << "    " << cap_object("Key0", 1, "faces/plain.png") << ",\n";
  for (int n = 72; n <= 82; ++n) {
    const KeyDef& k = keys[static_cast<size_t>(n)];
    j << "    " << cap_object("Key" + std::to_string(n), k.width, "faces/plain" + std::to_string(n) + ".png") << ",\n";
  }
  j << "    {\"name\": \"Key_Root\", \"children\": [\n"
       "      {\"name\": \"Plate\", \"position\": [0, 0, -0.38], \"scale\": [1.02, 1.02, 0.08], \"components\": [\n"
       "        {\"class\": \"MeshRenderer\", \"mesh\": \"cube\", \"material\": {\"shader\": \"lit\", \"color\": [0.16, 0.17, 0.2, 1]}}]},\n"
       "      {\"name\": \"Stem_H\", \"position\": [0, 0, -0.2], \"scale\": [0.34, 0.1, 0.2], \"components\": [\n"
       "        {\"class\": \"MeshRenderer\", \"mesh\": \"cube\", \"material\": {\"shader\": \"lit\", \"color\": [0.85, 0.3, 0.25, 1]}}]},\n"
       "      {\"name\": \"Stem_V\", \"position\": [0, 0, -0.2], \"scale\": [0.1, 0.34, 0.2], \"components\": [\n"
       "        {\"class\": \"MeshRenderer\", \"mesh\": \"cube\", \"material\": {\"shader\": \"lit\", \"color\": [0.85, 0.3, 0.25, 1]}}]}]}\n";
  j << "  ]},\n";

  // Stock faces.
  j << "  {\"name\": \"Tex_Collector\", \"components\": [{\"class\": \"Tex_Collector\", \"texs\": [";
  for (int n = 0; n <= 83; ++n) j << (n ? ", " : "") << (n % 8 == 0 ? "\n    " : "") << "\"faces/" << n << ".png\"";
  j << "]}]},\n";

  // Attraction point.
  j << "  {\"name\": \"Key_Focus_Root\", \"children\": [\n"
       "    {\"name\": \"Key_Focus\", \"tag\": \"key_focus\", \"position\": [0, 3, 10]}]},\n";

  // Keyboard body with the key group and its slots.
  const float body_w = kBoardUnits * kPitch + 0.9f, body_h = (6 + kRowGap) * kPitch + 0.9f;
  j << "  {\"name\": \"Physics_Settings\", \"components\": [{\"class\": \"PhysicsSettings\", \"ignored_layer_pairs\": [["
    << kKeyLayer << ", " << kKeyboardLayer << "]]}]},\n";
  // The board stands behind the swarm (which sweeps z 10..30 in front of the
  // cube row) with the cube at its left end, so the keys are seen leaving it.
  j << "  {\"name\": \"Keyboard\", \"layer\": " << kKeyboardLayer << ", \"position\": [10, 0, 40], \"components\": [\n"
       "    {\"class\": \"BoxCollider\", \"size\": ["
    << num(body_w) << ", " << num(body_h) << ", 0.7], \"center\": [0, 0, 0.8]}],\n"
    << "   \"children\": [\n"
       "    {\"name\": \"Body\", \"position\": [0, 0, 0.8], \"scale\": ["
    << num(body_w) << ", " << num(body_h)
    << ", 0.7], \"components\": [\n"
       "      {\"class\": \"MeshRenderer\", \"mesh\": \"keycap\", \"material\": {\"shader\": \"lit\", \"color\": [1, 1, 1, 1], "
       "\"texture\": \"faces/83.png\"}}]},\n"
       "    {\"name\": \"Keys_Group\", \"components\": [\n"
       "      {\"class\": \"Keys_Group\", \"key0_obj\": \"/Key_Templates/Key0\",\n"
       "       \"from_left_to_right_keys_objs\": [";
  for (int n = 72; n <= 82; ++n) j << (n > 72 ? ", " : "") << "\"/Key_Templates/Key" << n << "\"";
  j << "],\n"
       "       \"key_root_obj\": \"/Key_Templates/Key_Root\", \"keys_pos_obj\": \"/Keyboard/Keys_Group/Keys_Pos\",\n"
       "       \"key_focus_root_trans\": \"/Key_Focus_Root\", \"key_focus_trans\": \"/Key_Focus_Root/Key_Focus\",\n"
       "       \"keyboard_obj\": \"/Keyboard\"}],\n"
       "     \"children\": [\n"
       "      {\"name\": \"Keys_Pos\", \"children\": [\n";
  for (const KeyDef& k : keys) {
    float x, y;
    slot_position(k, x, y);
    j << "        {\"name\": \"" << k.number << "\", \"position\": [" << num(x) << ", " << num(y) << ", 0]}"
      << (k.number < 82 ? "," : "") << "\n";
  }
  j << "      ]}]}]}\n]}\n";
  return j.str();
}

// The painter's hue slider track: left to right every hue the slider picks,
// made with the painter's own colour conversion so the two agree.
Image hue_strip() {
  Image img(256, 4);
  for (int x = 0; x < img.w; ++x) {
    const kc::Color c = kc::hsv_to_rgb(static_cast<float>(x) / static_cast<float>(img.w - 1), 1, 1);
    for (int y = 0; y < img.h; ++y) img.at(x, y) = Rgba{c.r, c.g, c.b, 1};
  }
  return img;
}

// ------------------------------------------------------- light platformer ---

Rgba rgba8(int r, int g, int b, int a) { return Rgba{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

// A charge bar: upper half lit, lower half dark; the bar's uv offset slides over it.
Image lit_bar() {
  Image img(4, 64);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) img.at(x, y) = y < 32 ? rgba8(120, 235, 255, 255) : rgba8(25, 30, 45, 200);
  return img;
}

// A small robot face on a warm round light, for the picture wall.
Image lit_icon() {
  Image img(24, 24);
  const float cx = 11.5f, cy = 11.5f;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      const float d = std::hypot(x - cx, y - cy);
      Rgba c;
      if (d > 11.5f) c = rgba8(20, 24, 40, 255);
      else if (y >= 7 && y <= 16 && x >= 5 && x <= 18) {
        const bool eye = (y == 10 || y == 11) && (x == 8 || x == 9 || x == 14 || x == 15);
        const bool mouth = y == 14 && x >= 9 && x <= 14;
        c = eye || mouth ? rgba8(30, 40, 70, 255) : rgba8(210, 225, 240, 255);
      } else {
        const float t = d / 11.5f;
        c = rgba8(255, static_cast<int>(220 - 90 * t), static_cast<int>(90 - 60 * t), 255);
      }
      img.at(x, y) = c;
    }
  return img;
}

int write_assets(const fs::path& out) {
  std::error_code ec;
  fs::create_directories(out / "faces", ec);
  fs::create_directories(out / "clips", ec);
  fs::create_directories(out / "ui", ec);
  fs::create_directories(out / "lit", ec);
  Lettering font;
  if (!font.ok()) std::fprintf(stderr, "keycube_make_assets: no font found, faces have no legends\n");
  bool ok = true;
  for (const KeyDef& k : layout()) ok &= write_png(key_face(k, font), out / "faces" / (std::to_string(k.number) + ".png"));
  ok &= write_png(body_face(), out / "faces" / "83.png");
  ok &= write_png(lit_bar(), out / "lit" / "bar.png");
  ok &= write_png(lit_icon(), out / "lit" / "icon.png");
  ok &= write_png(key_cap(1, kAlpha), out / "faces" / "plain.png");
  for (int n = 72; n <= 82; ++n) {
    const KeyDef& k = layout()[static_cast<size_t>(n)];
    ok &= write_png(key_cap(k.width, kAlpha), out / "faces" / ("plain" + std::to_string(n) + ".png"));
  }
  ok &= write_png(hue_strip(), out / "ui" / "hue_strip.png");
  // do re mi fa so la ti from C5.
  const double semis[7] = {0, 2, 4, 5, 7, 9, 11};
  for (int i = 0; i < 7; ++i)
    ok &= write_wav(mallet_note(523.25 * std::pow(2.0, semis[i] / 12.0)), kRate,
                    out / "clips" / ("note" + std::to_string(i + 1) + ".wav"));
  ok &= write_wav(pop_sound(), kRate, out / "clips" / "pop.wav");
  ok &= write_wav(knock_sound(), kRate, out / "clips" / "knock.wav");
  ok &= write_wav(screech_sound(), kRate, out / "clips" / "screech.wav");
  if (!ok) std::fprintf(stderr, "keycube_make_assets: could not write into %s\n", out.c_str());
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--keys-fragment") {
    std::ofstream f(argv[2], std::ios::binary);
    f << keys_fragment();
    return f ? 0 : 1;
  }
  if (argc == 3 && std::string(argv[1]) == "--icon") return write_png(app_icon(256), argv[2]) ? 0 : 1;
  if (argc != 2) {
    std::fprintf(stderr, "usage: keycube_make_assets OUT_DIR | --keys-fragment FILE | --icon FILE\n");
    return 2;
  }
  return write_assets(argv[1]);
}
