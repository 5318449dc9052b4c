/*
 * Follows text from UTF-8 bytes to something visible: decoding, finding a font face, drawing
 * glyphs into atlas pages, laying them out as quads, and putting those into a texture or a mesh.
 * Layout has y pointing up, so a later line has a smaller y and the top of a rectangle is origin.y
 * + size.y. Apart from the decoding test, the tests need a face that fontconfig can find. Their
 * limits on glyph sizes are loose, as the face may differ between machines.
 */
#include <gtest/gtest.h>

#include "engine/render/font.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/render/text_mesh_builder.hpp"
#include "engine/render/utf8.hpp"

using namespace kc;

namespace {
Font& font() {
  const auto f = Font::default_font();
  if (!f) ADD_FAILURE() << "no font found through fontconfig (fonts-wqy-microhei)";
  return *f;
}
}  // namespace

TEST(Utf8, DecodesAndReplacesBadBytes) {
  EXPECT_EQ(decode_utf8("a开"), std::u32string(U"a开"));
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(decode_utf8("\xff" "b"), std::u32string(U"\ufffdb"));
  // The cut sequence gives one replacement mark for each of its two bytes, while the overlong pair
  // below gives a single mark for both.
  EXPECT_EQ(decode_utf8("\xe5\xbc"), std::u32string(U"\ufffd\ufffd"));  // cut in the middle
  EXPECT_EQ(decode_utf8("\xc0\xaf"), std::u32string(U"\ufffd"));        // overlong slash
}

TEST(Font, FontconfigFindsAFaceForChinese) {
  const auto file = find_font_for_text("开始 第3关");
  ASSERT_TRUE(file.has_value());
  Font& f = font();
  for (char32_t c : std::u32string(U"开始第3关AZaz09")) EXPECT_TRUE(f.has_glyph(c)) << static_cast<int>(c);
  const Glyph& g = f.glyph(U'开', 32);
  EXPECT_FALSE(g.missing);
  EXPECT_GT(g.width, 10);
  EXPECT_GT(g.advance, 20);
  ASSERT_NE(g.page, nullptr);
  // The glyph's texels hold ink.
  int inked = 0;
  // atlas_x and atlas_y give the glyph's corner within the page, so the walk adds them to the
  // local position.
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) inked += g.page->pixel(g.atlas_x + x, g.atlas_y + y).a > 128;
  EXPECT_GT(inked, 20);
}

TEST(TextLayout, LineBreaksOnEveryNewlineKind) {
  struct Case {
    const char* text;
    int lines;
  };
  // The count is the number of breaks plus one: an empty string is one line, and a break at the
  // very end opens a second, empty one.
  const Case cases[] = {{"one", 1}, {"a\nb", 2}, {"a\r\nb", 2}, {"a\rb", 2}, {"a\n\nb", 3}, {"a\r\n", 2}, {"", 1}};
  TextStyle style;
  for (const Case& c : cases) EXPECT_EQ(layout_text(font(), c.text, style, Vec2(0)).line_count, c.lines) << c.text;
  // "\r\n" is one break: the second line sits one line below, not two.
  const TextLayout crlf = layout_text(font(), "x\r\nx", style, Vec2(0, 100));
  const TextLayout lf = layout_text(font(), "x\nx", style, Vec2(0, 100));
  // A break leaves no quad, so the two x characters give exactly two.
  ASSERT_EQ(crlf.quads.size(), 2u);
  EXPECT_EQ(crlf.quads[1].min, lf.quads[1].min);
  EXPECT_LT(crlf.quads[1].min.y, crlf.quads[0].min.y);
}

TEST(TextLayout, AlignmentPlacesTheBlockInTheRectangle) {
  // The rectangle spans x 100 to 400 and y 200 to 320, which puts the middle of centred text at
  // (250, 260).
  const Vec2 origin(100, 200), size(300, 120);
  TextStyle s;
  s.size = 30;
  struct Case {
    HAlign h;
    VAlign v;
  };
  // Horizontal and vertical modes are paired one to one, so three layouts cover all six values.
  const Case cases[] = {{HAlign::left, VAlign::top}, {HAlign::center, VAlign::middle}, {HAlign::right, VAlign::bottom}};
  for (const Case& c : cases) {
    s.h_align = c.h;
    s.v_align = c.v;
    const TextLayout l = layout_text(font(), "开始 第3关", s, origin, size);
    const float slack = 1.0f;  // whole-pixel snapping
    if (c.h == HAlign::left) {
      EXPECT_NEAR(l.min.x, origin.x, slack);
    }
    if (c.h == HAlign::right) {
      EXPECT_NEAR(l.max.x, origin.x + size.x, slack);
    }
    if (c.h == HAlign::center) {
      EXPECT_NEAR((l.min.x + l.max.x) * 0.5f, origin.x + size.x * 0.5f, slack);
    }
    if (c.v == VAlign::top) {
      EXPECT_NEAR(l.max.y, origin.y + size.y, slack);
    }
    if (c.v == VAlign::bottom) {
      EXPECT_NEAR(l.min.y, origin.y, slack);
    }
    if (c.v == VAlign::middle) {
      EXPECT_NEAR((l.min.y + l.max.y) * 0.5f, origin.y + size.y * 0.5f, slack);
    }
    for (const GlyphQuad& q : l.quads) {
      EXPECT_GE(q.min.x, origin.x - 2);
      EXPECT_LE(q.max.x, origin.x + size.x + 2);
    }
  }
}

TEST(TextLayout, MissingGlyphsShowABoxAndNeverCrash) {
  // A private-use character no font has, bad UTF-8 (shown as U+FFFD, or a
  // box where the font lacks that), and odd sizes.
  const char* texts[] = {"\xf4\x8f\xbf\xbd", "ok\xff\xfe", "\xe5\xbc", "A\U0010FFFDB"};
  // Zero, negative and huge sizes are accepted too, and the loop asks for at least one quad at
  // each of them.
  const float sizes[] = {0.0f, -5.0f, 1.0f, 24.0f, 100000.0f};
  for (const char* t : texts) {
    for (float size : sizes) {
      TextStyle s;
      s.size = size;
      const TextLayout l = layout_text(font(), t, s, Vec2(0), Vec2(200, 50));
      // The flag is demanded just for texts holding U+10FFFD. Bad bytes decode to U+FFFD, which
      // some fonts do have, so there it may go either way.
      if (decode_utf8(t).find(U'\U0010FFFD') != std::u32string::npos) {
        EXPECT_TRUE(l.has_missing) << size;
      }
      EXPECT_FALSE(l.quads.empty());
    }
  }
  const Glyph& box = font().glyph(0x10FFFD, 20);
  EXPECT_TRUE(box.missing);
  // A positive advance keeps the character after a missing one from landing on top of its box.
  EXPECT_GT(box.advance, 0);
  Texture target(64, 32, false);
  // The rectangle starts outside the texture and is far larger than its 64 x 32 pixels, so writes
  // beyond the edges must be dropped. Nothing is compared; the call just has to return.
  draw_text_into_texture(font(), target, "\xf4\x8f\xbf\xbd", TextStyle{}, Vec2(-40, -40), Vec2(500, 500),
                         Color(1));
}

TEST(TextLayout, TextDrawnIntoATextureLandsInItsRectangle) {
  Texture t(128, 64, false);
  t.fill(Color32{0, 0, 0, 255});
  TextStyle s;
  s.size = 40;
  s.h_align = HAlign::center;
  s.v_align = VAlign::middle;
  // The rectangle is the right half of the texture, x 64 to 127, so a bright pixel further left
  // means the text left its place.
  draw_text_into_texture(font(), t, "开", s, Vec2(64, 0), Vec2(64, 64), Color(1, 0, 0, 1));
  int left = 0, right = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x) {
      const Color32 c = t.pixel(x, y);
      // Red drawn over black cannot add green, so a green value would mean that the text colour
      // was not applied.
      EXPECT_EQ(c.g, 0);
      EXPECT_EQ(c.a, 255);  // drawing over opaque keeps it opaque
      if (c.r > 128) (x < 64 ? left : right)++;
    }
  EXPECT_EQ(left, 0);
  EXPECT_GT(right, 100);
}

TEST(TextMesh, GlyphQuadsFaceTheCamera) {
  TextStyle s;
  s.size = 32;
  s.h_align = HAlign::center;
  s.v_align = VAlign::middle;
  // At 0.01 units a pixel, a 32 pixel character is about 0.32 wide and the three together are well
  // over 0.6. Extents are half sizes, hence the 0.3 below.
  const auto parts = build_text_meshes(font(), "第3关", s, 0.01f, Color(1, 1, 0, 1));
  ASSERT_EQ(parts.size(), 1u);
  const Mesh& m = parts[0].mesh;
  ASSERT_TRUE(m.valid());
  // Three glyphs make one quad each and two triangles a quad. A single part comes back because the
  // three share one atlas page.
  EXPECT_EQ(m.triangle_count(), 6u);
  EXPECT_NEAR(m.bounds().center.x, 0, 0.05f);
  EXPECT_NEAR(m.bounds().center.y, 0, 0.1f);
  EXPECT_GT(m.bounds().extents.x, 0.3f);
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const Vec3 a = m.positions[m.indices[t]];
    // The sign of the cross product follows the winding of the triangle, so swapping two of its
    // indices would flip n.z.
    const Vec3 n = glm::cross(m.positions[m.indices[t + 1]] - a, m.positions[m.indices[t + 2]] - a);
    EXPECT_LT(n.z, 0);  // front faces -z, toward a camera looking along +z
  }
  EXPECT_NE(parts[0].page, nullptr);
}
