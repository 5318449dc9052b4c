/*
 * Tests the PNG encoder and decoder on three sources of files: the encoder's own output, files
 * libpng writes, and files put together chunk by chunk. Noise images must survive encoding and
 * decoding unchanged, while LibpngFile supplies colour types and bit depths whose RGBA8 pixels are
 * written out by hand. The chunk helpers build files with false headers, short data or broken
 * checksums, which the decoder must refuse with a fitting message. Random bytes come from fixed
 * seeds, so each run sees the same input.
 */
#include "engine/io/png_codec.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <random>

namespace {

using kc::PngImage;
using Bytes = std::vector<std::uint8_t>;

// Alpha is random too, so a round trip also proves that colour under transparent pixels is kept.
// The width is widened before multiplying, so the byte count is not computed in int.
PngImage noise_image(int w, int h, unsigned seed) {
  PngImage img{w, h, Bytes(static_cast<std::size_t>(w) * h * 4)};
  std::mt19937 rng(seed);
  for (auto& b : img.rgba) b = static_cast<std::uint8_t>(rng());
  return img;
}

// An independent encoder (libpng), so the decoder is checked against files
// it did not write, in every colour type.
struct LibpngFile {
  // The depth counts bits per channel, or per palette index, not per pixel.
  int width = 0, height = 0, color_type = PNG_COLOR_TYPE_RGBA, bit_depth = 8;
  bool interlaced = false;
  std::vector<png_color> palette;
  // May be shorter than the palette: colours past its end are opaque.
  std::vector<png_byte> palette_alpha;
  // For grey and RGB files: pixels of exactly this colour decode with alpha 0.
  std::optional<png_color_16> transparent_color;
  std::vector<Bytes> rows;  // packed as the format wants, 16-bit big-endian

  // Returns an empty buffer when libpng reports an error, so callers check for that before
  // decoding.
  Bytes encode() const {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, where the write structures are
    // released.
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_write_struct(&png, &info);
      return {};
    }
    // libpng hands over its output piece by piece; each piece is appended to the buffer passed as
    // the io pointer.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
          auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
          o->insert(o->end(), data, data + n);
        },
        nullptr);
    // The header goes in first, because the palette and transparency set below are interpreted by
    // its colour type.
    png_set_IHDR(png, info, width, height, bit_depth, color_type,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!palette_alpha.empty())
      png_set_tRNS(png, info, palette_alpha.data(), static_cast<int>(palette_alpha.size()), nullptr);
    if (transparent_color) {
      png_color_16 c = *transparent_color;
      png_set_tRNS(png, info, nullptr, 0, &c);
    }
    // libpng takes an array of non-const row pointers, though writing only reads the rows. They
    // are full rows even for an interlaced file: libpng picks out the pixels of each pass itself.
    std::vector<png_bytep> row_ptrs;
    for (auto& r : rows) row_ptrs.push_back(const_cast<png_bytep>(r.data()));
    png_set_rows(png, info, row_ptrs.data());
    // The identity transform writes samples as they stand, with no byte swapping or packing, which
    // is why the rows must already be in file layout.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
  }
};

// Hand-built files: a signature and chunks with correct or broken CRCs.
void put_u32(Bytes& b, std::uint32_t v) {
  // Highest byte first, as PNG stores integers: 100000 becomes 00 01 86 A0.
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}
// The length counts the data alone, while the CRC covers the type and the data. A bad CRC differs
// in one bit, so the chunk still parses and only its checksum is wrong.
void put_chunk(Bytes& b, const char type[4], const Bytes& data, bool good_crc = true) {
  put_u32(b, static_cast<std::uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  b.insert(b.end(), body.begin(), body.end());
  std::uint32_t crc = static_cast<std::uint32_t>(::crc32(0, body.data(), static_cast<uInt>(body.size())));
  put_u32(b, good_crc ? crc : crc ^ 1u);
}
Bytes signature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }
// Always 13 bytes: two sizes of four, then depth, colour type, compression, filter and interlace.
// The defaults mean 8-bit RGBA, not interlaced.
Bytes ihdr(std::uint32_t w, std::uint32_t h, std::uint8_t depth = 8, std::uint8_t type = 6) {
  Bytes d;
  put_u32(d, w);
  put_u32(d, h);
  d.insert(d.end(), {depth, type, 0, 0, 0});
  return d;
}
Bytes zlib_compress(const Bytes& raw) {
  // The bound is the worst case; compress2 replaces n with the length really used, and the buffer
  // is then trimmed to it.
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(n);
  compress2(out.data(), &n, raw.data(), static_cast<uLong>(raw.size()), 9);
  out.resize(n);
  return out;
}
// A complete file whose header claims w x h and whose data is whatever given.
Bytes handmade(std::uint32_t w, std::uint32_t h, const Bytes& idat, bool good_ihdr_crc = true) {
  Bytes f = signature();
  put_chunk(f, "IHDR", ihdr(w, h), good_ihdr_crc);
  put_chunk(f, "IDAT", idat);
  put_chunk(f, "IEND", {});
  return f;
}

TEST(PngCodec, EncodedImagesDecodeToTheSamePixels) {
  using O = kc::PngEncodeOptions;
  const O variants[] = {O{}, O{6, O::Filter::adaptive, O::Strategy::filtered}, O{1, O::Filter::sub, O::Strategy::rle},
                        O{0, O::Filter::up, O::Strategy::standard}};
  // Odd sides, a single pixel with no neighbours to filter against, and a wide strip of only two
  // rows.
  const PngImage images[] = {noise_image(37, 23, 1), noise_image(1, 1, 2), noise_image(300, 2, 3)};
  for (const auto& img : images)
    for (const auto& opt : variants) {
      SCOPED_TRACE(std::to_string(img.width) + "x" + std::to_string(img.height) + " level " +
                   std::to_string(opt.level));
      Bytes file = kc::png_encode(img, opt);
      ASSERT_FALSE(file.empty());
      auto r = kc::png_decode(file);
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_EQ(r.image.width, img.width);
      EXPECT_EQ(r.image.height, img.height);
      EXPECT_EQ(r.image.rgba, img.rgba);
      int w = 0, h = 0;
      // The 33 bytes are 8 of signature plus a header chunk of 4 length, 4 type, 13 data and 4
      // CRC. The successful decode above ensures the file is at least that long.
      ASSERT_TRUE(kc::png_read_size(std::span(file).first(33), w, h));  // signature + IHDR only
      EXPECT_EQ(w, img.width);
      EXPECT_EQ(h, img.height);
    }
}

TEST(PngCodec, LargeNoisyImageRoundTrips) {
  // Incompressible data gives big data chunks: they must not hit the limits
  // meant for text and profile chunks.
  PngImage img = noise_image(1600, 1600, 9);
  // The raw pixels take 1600 * 1600 * 4 = 10,240,000 bytes, and noise hardly shrinks.
  auto r = kc::png_decode(kc::png_encode(img));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.image.rgba, img.rgba);
}

TEST(PngCodec, EncodeRefusesMalformedImages) {
  EXPECT_TRUE(kc::png_encode(PngImage{0, 4, {}}).empty());
  // 32 bytes would fit a 2 x 4 image, so only the sign of the width is wrong here.
  EXPECT_TRUE(kc::png_encode(PngImage{-2, 4, Bytes(32)}).empty());
  // One byte short of 2 * 2 * 4 = 16.
  EXPECT_TRUE(kc::png_encode(PngImage{2, 2, Bytes(15)}).empty());
}

TEST(PngCodec, EveryColourTypeDecodesToRgba8) {
  struct Case {
    const char* name;
    LibpngFile file;
    Bytes expected;  // RGBA8 of all pixels
  };
  auto row = [](std::initializer_list<int> v) {
    Bytes r;
    for (int x : v) r.push_back(static_cast<std::uint8_t>(x));
    return r;
  };
  // The braces fill LibpngFile in field order: size, colour type, depth, interlacing, palette,
  // palette alpha, transparent colour, rows.
  std::vector<Case> cases;
  cases.push_back({"gray8", {2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {}, {}, {}, {row({0x10, 0xF0})}},
                   row({0x10, 0x10, 0x10, 255, 0xF0, 0xF0, 0xF0, 255})});
  // Pixels are packed from the high bit down: 1, 0, 1 gives white, black, white, and the five low
  // bits are padding.
  cases.push_back({"gray1", {3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {}, {}, {}, {row({0b10100000})}},
                   row({255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255})});
  // The high nibble is the left pixel, and four bits widen by repeating: 5 becomes 0x55, A becomes
  // 0xAA.
  cases.push_back({"gray4", {2, 1, PNG_COLOR_TYPE_GRAY, 4, false, {}, {}, {}, {row({0x5A})}},
                   row({0x55, 0x55, 0x55, 255, 0xAA, 0xAA, 0xAA, 255})});
  // Both bytes of the sample are equal, so rounding and dropping the low byte give the same 0x80.
  cases.push_back({"gray16", {1, 1, PNG_COLOR_TYPE_GRAY, 16, false, {}, {}, {}, {row({0x80, 0x80})}},
                   row({0x80, 0x80, 0x80, 255})});
  cases.push_back({"gray_alpha8", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {}, {}, {}, {row({0x40, 0x7F})}},
                   row({0x40, 0x40, 0x40, 0x7F})});
  cases.push_back({"rgb8", {1, 1, PNG_COLOR_TYPE_RGB, 8, false, {}, {}, {}, {row({1, 2, 3})}},
                   row({1, 2, 3, 255})});
  // The first pixel matches the transparent colour and gets alpha 0 but keeps its RGB; the second
  // does not match and stays opaque.
  cases.push_back({"rgb8_transparent_colour",
                   {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {}, {}, png_color_16{0, 9, 8, 7, 0}, {row({9, 8, 7, 1, 2, 3})}},
                   row({9, 8, 7, 0, 1, 2, 3, 255})});
  // One alpha value for two colours: index 0 gets 128, index 1 falls back to 255.
  cases.push_back({"palette8_alpha",
                   {2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {{10, 20, 30}, {40, 50, 60}}, {128}, {}, {row({0, 1})}},
                   row({10, 20, 30, 128, 40, 50, 60, 255})});
  // Two bits per index, read from the top: 0, 1, 2, 3.
  cases.push_back({"palette2",
                   {4, 1, PNG_COLOR_TYPE_PALETTE, 2, false, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}, {}, {},
                    {row({0b00011011})}},
                   row({1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255})});
  cases.push_back({"rgba16", {1, 1, PNG_COLOR_TYPE_RGBA, 16, false, {}, {}, {}, {row({0x12, 0x12, 0, 0, 0xFF, 0xFF, 0x33, 0x33})}},
                   row({0x12, 0, 0xFF, 0x33})});
  {
    // Interlaced, and taller than one pass, so every pass has rows.
    LibpngFile f{9, 9, PNG_COLOR_TYPE_RGBA, 8, true, {}, {}, {}, {}};
    Bytes expected;
    for (int y = 0; y < 9; ++y) {
      Bytes r;
      // Red encodes x and green encodes y, at most 160 each, so a pixel put in the wrong place by
      // a pass shows up as a wrong colour.
      for (int x = 0; x < 9; ++x) r.insert(r.end(), {std::uint8_t(x * 20), std::uint8_t(y * 20), 7, std::uint8_t(255 - x)});
      expected.insert(expected.end(), r.begin(), r.end());
      f.rows.push_back(r);
    }
    cases.push_back({"rgba8_interlaced", f, expected});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = c.file.encode();
    ASSERT_FALSE(file.empty());
    auto r = kc::png_decode(file);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.image.width, c.file.width);
    EXPECT_EQ(r.image.height, c.file.height);
    EXPECT_EQ(r.image.rgba, c.expected);
  }
}

TEST(PngCodec, DamagedInputIsRefusedWithAReason) {
  const Bytes good = kc::png_encode(noise_image(64, 64, 4));
  ASSERT_TRUE(kc::png_decode(good).ok);
  auto cut = [&](std::size_t n) { return Bytes(good.begin(), good.end() - static_cast<long>(n)); };
  auto flipped = [&](std::size_t at) {
    Bytes b = good;
    b[at] ^= 0x40;
    return b;
  };
  std::mt19937 rng(5);
  Bytes garbage(2000);
  for (auto& b : garbage) b = static_cast<std::uint8_t>(rng());
  Bytes garbage_with_end = garbage;
  // The last 12 bytes of a good file are its whole end chunk: length, type and CRC, with no data.
  garbage_with_end.insert(garbage_with_end.end(), good.end() - 12, good.end());
  Bytes trailing = good;
  trailing.push_back(0);

  // chunks_intact: whether the chunk walk alone (no decompression) passes it.
  struct Case { std::string name; Bytes bytes; bool chunks_intact = false; };
  // A 4 x 4 RGBA image needs 4 * 17 = 68 raw bytes, one filter byte and 16 pixel bytes per row.
  // The bad-CRC case has exactly that, so its checksum is the only fault; the short case has 20
  // bytes in well-formed chunks, which only decompression can notice.
  std::vector<Case> cases = {
      {"empty", {}},
      {"signature only", signature()},
      {"garbage", garbage},
      {"garbage ending like a PNG", garbage_with_end},
      {"data after the end chunk", trailing},
      {"bad header CRC", handmade(4, 4, zlib_compress(Bytes(4 * 17)), false)},
      {"pixel data byte flipped", flipped(good.size() / 2)},
      {"pixel data too short for the header", handmade(4, 4, zlib_compress(Bytes(20))), true},
      {"half the file", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
  };
  // Cutting 12 removes exactly the end chunk; smaller cuts leave part of it, larger ones reach
  // into the chunk before.
  for (std::size_t n : {1, 2, 3, 4, 8, 12, 13, 16, 20}) cases.push_back({"cut by " + std::to_string(n), cut(n)});
  EXPECT_TRUE(kc::png_chunks_intact(good));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kc::png_chunks_intact(c.bytes), c.chunks_intact);
    auto r = kc::png_decode(c.bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.image.rgba.empty());
    // The prefix must stand at position 0, and the size check below demands some text after its
    // five characters.
    EXPECT_EQ(r.error.rfind("PNG: ", 0), 0u) << r.error;
    EXPECT_GT(r.error.size(), 6u);
  }
  int w = 0, h = 0;
  EXPECT_FALSE(kc::png_read_size({}, w, h));
  EXPECT_FALSE(kc::png_read_size(garbage, w, h));
}

TEST(PngCodec, LyingHeadersAreRefusedBeforeAllocating) {
  const Bytes tiny_data = zlib_compress(Bytes(100));
  struct Case { std::string name; Bytes bytes; kc::PngLimits limits; std::string reason; };
  // As RGBA, 8000 x 8000 takes 256,000,000 bytes and must exceed the default budget, while 4096 x
  // 4096 takes 67,108,864 and must pass it, to fail later on its missing data.
  const std::vector<Case> cases = {
      {"100000 square", handmade(100000, 100000, tiny_data), {}, "size limit"},
      {"wide", handmade(8193, 1, tiny_data), {}, "size limit"},
      {"within sides, over the budget", handmade(8000, 8000, tiny_data), {}, "budget"},
      {"within the budget, far too little data", handmade(4096, 4096, tiny_data), {}, "too short"},
      {"caller's own limits", kc::png_encode(noise_image(300, 10, 6)), {200, 200}, "size limit"},
      {"caller's file limit", kc::png_encode(noise_image(30, 10, 6)), {8192, 8192, 128u << 20, 100}, "limit of 100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = kc::png_decode(c.bytes, c.limits);
    EXPECT_FALSE(r.ok);
    // The text tells which check refused the file: 100000 square breaks the budget as well, but
    // the size limit has to be reported.
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
  }
  // The header alone is still readable, for reporting what a file claims.
  int w = 0, h = 0;
  ASSERT_TRUE(kc::png_read_size(handmade(100000, 100000, tiny_data), w, h));
  EXPECT_EQ(w, 100000);
}

}  // namespace
