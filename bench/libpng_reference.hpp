/*
 * Compresses an RGBA picture into a byte vector in memory, so that a comparison with the engine's
 * encoder involves no disk time.
 */
#pragma once
// The yardstick for face saving: libpng with its default settings (level 6,
// adaptive filters), as most programs would write a PNG.
#include <png.h>

#include <cstdint>
#include <vector>

#include "engine/io/png_codec.hpp"

inline std::vector<std::uint8_t> libpng_default_encode(const kc::PngImage& img) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        // The pointer is the &out registered above. libpng hands over its output in pieces, in
        // file order, so appending them builds the file.
        auto* o = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_bytep> rows(img.height);
  // The rows point straight into img, so nothing is copied. At width 512 a row takes 2048 bytes
  // and row 2 starts at byte 4096. The const_cast only satisfies png_set_rows, as writing reads
  // the pixels.
  for (int y = 0; y < img.height; ++y)
    rows[y] = const_cast<png_bytep>(&img.rgba[static_cast<std::size_t>(y) * img.width * 4]);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}
