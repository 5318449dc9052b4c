#pragma once
// PNG files to and from 8-bit RGBA pictures.
//
// Decoding takes bytes from outside (the data folder), so it is defensive:
// every size is checked against limits before anything is allocated, and a
// cut, damaged or lying file is refused with an error instead of decoded in
// part. Encoding favours speed: faces are saved after every paint stroke.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kc {

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // 8-bit RGBA, rows top first, as stored in the file
};

struct PngLimits {
  int max_width = 8192;
  int max_height = 8192;
  std::size_t max_decoded_bytes = 128u << 20;
  std::size_t max_file_bytes = 64u << 20;
};

struct PngDecodeResult {
  bool ok = false;
  PngImage image;
  std::string error;
};

// Any colour type and bit depth decodes to RGBA8 (transparency applied).
PngDecodeResult png_decode(std::span<const std::uint8_t> bytes, const PngLimits& limits = {});

// How an encoding is compressed. The defaults are the fast settings the
// game uses; the others exist so the choice can be measured.
struct PngEncodeOptions {
  enum class Filter { none, sub, up, adaptive };
  enum class Strategy { standard, filtered, rle, huffman_only };
  // Measured on painted faces (bench/io_bench.cpp): level 1 with the "up"
  // filter is the fastest candidate and smaller than no filter at all.
  int level = 1;
  Filter filter = Filter::up;
  Strategy strategy = Strategy::standard;
};

// Returns the PNG file, or an empty vector when the image is malformed
// (non-positive size, or rgba not width * height * 4 bytes).
std::vector<std::uint8_t> png_encode(const PngImage& image);
std::vector<std::uint8_t> png_encode(const PngImage& image, const PngEncodeOptions& options);

// Reads only the header; false when it is not a valid PNG header.
bool png_read_size(std::span<const std::uint8_t> bytes, int& w, int& h);

// Walks the file's chunks without decompressing them: true when every chunk
// fits, its checksum matches and IEND ends the file. Catches truncated
// and damaged files at a small fraction of a decode's cost.
bool png_chunks_intact(std::span<const std::uint8_t> bytes);

}  // namespace kc
