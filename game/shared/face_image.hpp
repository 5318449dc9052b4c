#pragma once
// Faces and board snapshots are PNG files in the data folder. Reading is
// defensive: a missing, cut, damaged or oversized file gives nothing, and the
// caller falls back to the stock face or the locked picture. Writing replaces
// the file atomically, so a killed save leaves the old picture whole.
#include <memory>
#include <string_view>

#include "engine/io/data_folder.hpp"
#include "engine/io/png_codec.hpp"
#include "engine/render/texture.hpp"

namespace kc::game {

// Faces are a few hundred pixels a side as made; anything far larger is not ours.
PngLimits face_file_limits();
// Snapshots are 1080 x 1920.
PngLimits snapshot_file_limits();

// The file decoded into a new texture with mipmaps (its own size), or null.
std::shared_ptr<Texture> read_png_texture(std::string_view name, const PngLimits& limits);
// A painted key face (at the picture's own size), or null: the caller keeps the stock face.
std::shared_ptr<Texture> load_painted_face(std::string_view name);
// Encodes and atomically replaces the file; false (old file kept) on failure.
// `durability` as DataFolder::write_all: `replaced` for saves that repeat
// often and are flushed later.
bool write_png_texture(std::string_view name, const Texture& texture,
                       DataFolder::Durability durability = DataFolder::Durability::durable);

}  // namespace kc::game
