/*
 * Converts between PNG bytes and RGBA8 pixels with libspng, and checks a file's chunk structure
 * with nothing but zlib's CRC. png_decode refuses in order of rising cost: file length and end
 * chunk, then the header against the limits, then sizes worked out from the header, and only then
 * does it allocate pixels and decompress. Functions that need a decoder or encoder context own it
 * through Ctx, so each early return frees it, and no state is kept between calls.
 */
#include "engine/io/png_codec.hpp"

#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kc {
namespace {

struct CtxDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxDeleter>;

// The last chunk of every PNG: zero length, "IEND", and its fixed CRC.
constexpr std::uint8_t kEndChunk[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

// Deflate cannot shrink data by more than 1032:1, so a file smaller than
// its pixels / 1032 cannot hold them: refuse it before allocating them.
constexpr std::size_t kMaxDeflateRatio = 1032;

// Ancillary chunks (text, colour profiles) are kept by the decoder; bound
// what one chunk, and all of them, may take after decompression.
constexpr std::size_t kMaxChunkBytes = 8u << 20;
constexpr std::size_t kMaxChunkCacheBytes = 16u << 20;

// The result starts with ok false and no image, so a decode that fails midway hands out no partial
// pixels.
PngDecodeResult failure(std::string text) {
  PngDecodeResult r;
  r.error = "PNG: " + std::move(text);
  return r;
}

std::string spng_text(int rc) { return spng_strerror(rc); }

// Samples per pixel as stored in the file, not in the RGBA8 output. An indexed pixel is one
// palette index, hence 1.
int channels_of(std::uint8_t color_type) {
  switch (color_type) {
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return 4;
    default: return 1;  // grayscale, indexed
  }
}

int filter_choice(PngEncodeOptions::Filter f) {
  switch (f) {
    case PngEncodeOptions::Filter::none: return SPNG_FILTER_CHOICE_NONE;
    case PngEncodeOptions::Filter::sub: return SPNG_FILTER_CHOICE_SUB;
    case PngEncodeOptions::Filter::up: return SPNG_FILTER_CHOICE_UP;
    case PngEncodeOptions::Filter::adaptive: return SPNG_FILTER_CHOICE_ALL;
  }
  // Reached only by a value outside the enum. Without a default case, compilers can warn when a
  // new enumerator is not handled.
  return SPNG_FILTER_CHOICE_NONE;
}

int zlib_strategy(PngEncodeOptions::Strategy s) {
  switch (s) {
    case PngEncodeOptions::Strategy::standard: return Z_DEFAULT_STRATEGY;
    case PngEncodeOptions::Strategy::filtered: return Z_FILTERED;
    case PngEncodeOptions::Strategy::rle: return Z_RLE;
    case PngEncodeOptions::Strategy::huffman_only: return Z_HUFFMAN_ONLY;
  }
  return Z_DEFAULT_STRATEGY;
}

}  // namespace

PngDecodeResult png_decode(std::span<const std::uint8_t> bytes, const PngLimits& limits) {
  if (bytes.empty()) return failure("empty input");
  if (bytes.size() > limits.max_file_bytes)
    return failure("file of " + std::to_string(bytes.size()) + " bytes is over the limit of " +
                   std::to_string(limits.max_file_bytes));
  // The decoder stops reading once it has the pixels, so a file cut inside
  // its last chunks would pass unnoticed without this check.
  if (bytes.size() < sizeof kEndChunk ||
      std::memcmp(bytes.data() + bytes.size() - sizeof kEndChunk, kEndChunk, sizeof kEndChunk) != 0)
    return failure("truncated file (no end chunk)");

  Ctx ctx(spng_ctx_new(0));
  if (!ctx) return failure("out of memory");
  // The limits are signed: -1 cast directly would become 4294967295 and lift the limit, so
  // negatives are raised to 0 first.
  spng_set_image_limits(ctx.get(), static_cast<std::uint32_t>(std::max(limits.max_width, 0)),
                        static_cast<std::uint32_t>(std::max(limits.max_height, 0)));
  spng_set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxChunkCacheBytes);
  // The context reads from the caller's bytes without copying them, so they must stay valid until
  // it is freed.
  int rc = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
  spng_ihdr ihdr{};
  if (rc == 0) rc = spng_get_ihdr(ctx.get(), &ihdr);
  if (rc == SPNG_EUSER_WIDTH || rc == SPNG_EUSER_HEIGHT)
    return failure("image is over the size limit of " + std::to_string(limits.max_width) + "x" +
                   std::to_string(limits.max_height));
  if (rc != 0) return failure(spng_text(rc));

  const std::size_t w = ihdr.width, h = ihdr.height;
  std::size_t decoded = 0;
  if ((rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &decoded)) != 0) return failure(spng_text(rc));
  // A separate bound from width and height: 8192x8192 passes the default side limits but needs
  // 268435456 bytes, twice the default budget.
  if (decoded > limits.max_decoded_bytes)
    return failure(std::to_string(w) + "x" + std::to_string(h) + " image needs " + std::to_string(decoded) +
                   " bytes, over the budget of " + std::to_string(limits.max_decoded_bytes));
  const std::size_t pixel_bits = w * h * channels_of(ihdr.color_type) * ihdr.bit_depth;
  // A 1000x1000 RGBA image at 8 bits is 4000000 bytes, and 4000000 / 1032 rounds down to 3875, so
  // a file under 3875 bytes is refused. Rounding down errs towards accepting.
  if (pixel_bits / 8 / kMaxDeflateRatio > bytes.size())
    return failure("file too short for a " + std::to_string(w) + "x" + std::to_string(h) + " image");

  PngDecodeResult result;
  result.image.rgba.resize(decoded);
  // SPNG_DECODE_TRNS applies the tRNS chunk; without it, images that keep their transparency there
  // would come out opaque.
  rc = spng_decode_image(ctx.get(), result.image.rgba.data(), decoded, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  if (rc != 0) return failure(spng_text(rc));
  // Reads and checks everything after the pixels, up to the end chunk.
  if ((rc = spng_decode_chunks(ctx.get())) != 0) return failure(spng_text(rc));
  result.image.width = static_cast<int>(w);
  result.image.height = static_cast<int>(h);
  result.ok = true;
  return result;
}

std::vector<std::uint8_t> png_encode(const PngImage& image) { return png_encode(image, PngEncodeOptions{}); }

std::vector<std::uint8_t> png_encode(const PngImage& image, const PngEncodeOptions& options) {
  // The sign tests come before the casts, which would turn negatives into huge sizes. Casting
  // before multiplying matters too: 30000 x 30000 x 4 does not fit an int.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
    return {};
  Ctx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return {};
  // Makes the encoder collect its output in memory, where spng_get_png_buffer fetches it below.
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, options.level);
  spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, filter_choice(options.filter));
  spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_STRATEGY, zlib_strategy(options.strategy));
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(image.width);
  ihdr.height = static_cast<std::uint32_t>(image.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  if (spng_set_ihdr(ctx.get(), &ihdr) != 0) return {};
  // SPNG_FMT_PNG takes the pixels in the layout the header declares, so the header must stay 8-bit
  // RGBA to match image.rgba. Finalizing writes the end chunk, which png_decode insists on.
  if (spng_encode_image(ctx.get(), image.rgba.data(), image.rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0)
    return {};
  std::size_t len = 0;
  int rc = 0;
  void* buf = spng_get_png_buffer(ctx.get(), &len, &rc);
  if (!buf || rc != 0) {
    std::free(buf);
    return {};
  }
  std::vector<std::uint8_t> out(static_cast<std::uint8_t*>(buf), static_cast<std::uint8_t*>(buf) + len);
  std::free(buf);  // the buffer is handed to us, allocated with malloc
  return out;
}

bool png_read_size(std::span<const std::uint8_t> bytes, int& w, int& h) {
  if (bytes.empty()) return false;
  Ctx ctx(spng_ctx_new(0));
  if (!ctx) return false;
  spng_ihdr ihdr{};
  // No PngLimits apply here and nothing after the header is vouched for, so a truncated file can
  // still succeed. On failure w and h keep their old values.
  if (spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()) != 0 || spng_get_ihdr(ctx.get(), &ihdr) != 0)
    return false;
  w = static_cast<int>(ihdr.width);  // at most 2^31 - 1, checked by the decoder
  h = static_cast<int>(ihdr.height);
  return true;
}

bool png_chunks_intact(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return false;
  // Reads a big-endian number: bytes 0, 0, 1, 2 give 258. The caller must make sure four bytes
  // exist at that offset.
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
  };
  std::size_t at = 8;
  // 12 bytes is the smallest chunk: length, type and checksum, four each. `at` never passes the
  // end, so the subtraction cannot wrap.
  while (bytes.size() - at >= 12) {
    const std::uint32_t length = be32(at);
    // Compared with the room left rather than added to `at`, so a huge length cannot overflow the
    // test.
    if (length > bytes.size() - at - 12) return false;
    // The checksum covers the chunk's type and data.
    const std::uint8_t* typed = bytes.data() + at + 4;
    const auto crc = static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), typed, length + 4));
    if (crc != be32(at + 8 + length)) return false;
    // IEND must finish exactly at the end of the input; trailing bytes make the file fail.
    if (std::memcmp(typed, "IEND", 4) == 0) return at + 12 + length == bytes.size();
    at += 12 + std::size_t{length};
  }
  // Too few bytes remain for another chunk and IEND was not seen. For example, a 40-byte file
  // whose first chunk has length 13 moves `at` from 8 to 33, leaving 7.
  return false;
}

}  // namespace kc
