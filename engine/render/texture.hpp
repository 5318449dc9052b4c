#pragma once
// 32-bit RGBA texture with its pixels kept on the CPU. Row 0 is the BOTTOM
// row (texture coordinate v = 0), as everywhere in the engine; PNG files store
// the top row first, hence the *_top_first conversions. The GPU copy is made
// lazily: apply() marks the pixels for upload, the renderer uploads (and
// builds the mipmap chain) the next time the texture is drawn.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.hpp"

namespace kc {

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Color32&, const Color32&) = default;
};

Color32 to_color32(const Color& c);  // clamps to 0..1, rounds to nearest
Color to_color(Color32 c);

enum class FilterMode { point, bilinear, trilinear };
enum class WrapMode { repeat, clamp };

class Texture {
 public:
  // Pixels start transparent black. Sizes below 1 become 1.
  Texture(int width, int height, bool mipmaps = true);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  static std::shared_ptr<Texture> make(int width, int height, bool mipmaps = true) {
    return std::make_shared<Texture>(width, height, mipmaps);
  }
  // A texture of a known size whose pixels `source` makes the first time
  // anything reads, edits, copies or draws them: pictures a scene may never
  // show cost nothing until shown. When `source` fails they stay transparent.
  // Until its pixels are edited, such a texture lets its CPU pixels go once
  // they are on the GPU (drawing needs only that copy) and makes them again
  // from `source` when something reads them.
  static std::shared_ptr<Texture> make_deferred(int width, int height, bool mipmaps,
                                                std::function<bool(Texture&)> source);
  bool pixels_made() const { return !source_; }
  // Bytes this texture holds now: CPU pixels, and the GPU copy with its mipmaps.
  std::size_t resident_bytes() const;

  // A new texture with the same pixels and settings (its own GPU copy).
  std::shared_ptr<Texture> clone() const;

  int width() const { return width_; }
  int height() const { return height_; }
  bool mipmaps() const { return mipmaps_; }
  FilterMode filter() const { return filter_; }
  WrapMode wrap() const { return wrap_; }
  void set_filter(FilterMode f);
  void set_wrap(WrapMode w);

  // Changes the size; the pixels become transparent black.
  void resize(int width, int height);

  // One pixel; coordinates outside the texture are clamped on read and
  // ignored on write.
  Color32 pixel(int x, int y) const;
  void set_pixel(int x, int y, Color32 c);
  Color pixel_color(int x, int y) const { return to_color(pixel(x, y)); }
  void set_pixel_color(int x, int y, const Color& c) { set_pixel(x, y, to_color32(c)); }

  // All pixels, row 0 at the bottom. A deferred texture's reference lasts
  // until it is next drawn (it may then let its CPU pixels go).
  const std::vector<Color32>& pixels() const {
    make_pixels();
    return pixels_;
  }
  bool set_pixels(std::span<const Color32> pixels);  // false if the count differs
  void fill(Color32 c);

  // A block of w x h pixels starting at (x, y), rows bottom first. Reads and
  // writes fail (empty / false) when the block leaves the texture.
  std::vector<Color32> get_block(int x, int y, int w, int h) const;
  bool set_block(int x, int y, int w, int h, std::span<const Color32> pixels);

  // Bilinear filtering at texture coordinates (u, v), clamped to the edges;
  // texel centres lie at ((i + 0.5) / width, (j + 0.5) / height).
  Color sample_bilinear(float u, float v) const;

  // PNG-style byte order: 4 bytes per pixel, top row first. from_* resizes
  // the texture to the picture; false when the data is too short.
  bool from_rgba_top_first(std::span<const std::uint8_t> rgba, int width, int height);
  std::vector<std::uint8_t> to_rgba_top_first() const;

  // Commit the CPU pixels for upload at the next draw.
  void apply(bool update_mipmaps = true);
  bool upload_pending() const { return pending_; }
  // Counts applies; caches that derive data from the pixels compare it.
  std::uint64_t version() const { return version_; }

  // GPU side (needs the current GL context). Uploads pending pixels and
  // returns the texture name; 0 if there is no live context.
  unsigned gpu_texture();
  void release_gpu();

 private:
  void make_pixels() const {
    if (source_) [[unlikely]] run_source();
  }
  void run_source() const;
  // The pixels now differ from what the source makes: they must be kept.
  void edited() {
    if (!making_) remake_ = nullptr;
  }
  void let_go_of_uploaded_pixels();
  void mark_dirty(int x, int y, int w, int h);
  void upload();
  void apply_sampler_state();

  int width_ = 1, height_ = 1;
  bool mipmaps_ = true;
  FilterMode filter_ = FilterMode::bilinear;
  WrapMode wrap_ = WrapMode::repeat;
  std::vector<Color32> pixels_;
  mutable std::function<bool(Texture&)> source_;  // pixels not made yet
  std::function<bool(Texture&)> remake_;           // makes them again while unedited
  bool making_ = false;                            // the source is writing the pixels

  // Region changed since the last upload (inclusive-exclusive); empty when x1 <= x0.
  int dirty_x0_ = 0, dirty_y0_ = 0, dirty_x1_ = 0, dirty_y1_ = 0;
  bool pending_ = false;
  bool mip_pending_ = false;
  bool sampler_dirty_ = true;
  std::uint64_t version_ = 0;

  unsigned gl_id_ = 0;
  unsigned gl_context_ = 0;
  int gl_width_ = 0, gl_height_ = 0;
};

}  // namespace kc
