#pragma once
// Faces and board snapshots are PNG files in the data folder. Reading is
// defensive: a missing, cut, damaged or oversized file gives nothing, and the
// caller falls back to the stock face or the locked picture. Writing replaces
// the file atomically, so a killed save leaves the old picture whole.
#include <memory>
#include <string_view>

#include "engine/io/png_codec.hpp"
#include "engine/render/texture.hpp"

namespace kc::game {

// Faces are 512 x 512 as made; anything far larger is not ours.
PngLimits face_file_limits();
// Snapshots are 1080 x 1920.
PngLimits snapshot_file_limits();

// The file decoded into a new texture with mipmaps (its own size), or null.
std::shared_ptr<Texture> read_png_texture(std::string_view name, const PngLimits& limits);
// Encodes and atomically replaces the file; false (old file kept) on failure.
bool write_png_texture(std::string_view name, const Texture& texture);

// A new texture of width x height holding `source`'s pixels where they
// overlap (transparent black elsewhere); source may be null.
std::shared_ptr<Texture> copy_into_new(const Texture* source, int width, int height);

}  // namespace kc::game
