#pragma once
// The game's private data folder: whole-file reads and atomic whole-file
// replacement under plain names. Every name is checked first, so a name
// built from a stored (possibly tampered) value never leaves the folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kc {

class DataFolder {
 public:
  static constexpr std::size_t kMaxNameLength = 128;
  static constexpr std::uintmax_t kDefaultMaxReadBytes = 256u << 20;

  // $XDG_DATA_HOME/keycube, else ~/.local/share/keycube.
  static std::filesystem::path default_root();

  // Creates the folder if needed; ok() tells whether it is usable.
  explicit DataFolder(std::filesystem::path root);

  std::filesystem::path root() const { return root_; }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  // A plain file name: letters, digits, '_', '@', '-', '.'; no leading '.',
  // not ending in ".tmp" (those are our own temporaries), at most
  // kMaxNameLength characters.
  static bool is_safe_name(std::string_view name);

  bool exists(std::string_view name) const;
  std::optional<std::vector<std::uint8_t>> read_all(std::string_view name,
                                                    std::uintmax_t max_bytes = kDefaultMaxReadBytes) const;
  // How far a write has gone when it returns. Both write a fresh
  // NAME.<unique>.tmp and rename it over NAME (a NAME that is a link or not a
  // plain file is refused), so readers and a killed process see the old or
  // the new content, whole. `durable` also flushes the file and the folder to
  // the disk (survives a power loss); `replaced` leaves that to a later
  // flush(), for files rewritten many times a minute.
  enum class Durability { durable, replaced };
  bool write_all(std::string_view name, std::span<const std::uint8_t> bytes, std::string* error,
                 Durability durability = Durability::durable);
  // Flushes NAME and the folder to the disk (after a `replaced` write).
  bool flush(std::string_view name, std::string* error);
  // True when a file of that name was removed.
  bool remove(std::string_view name);
  std::optional<std::uintmax_t> size(std::string_view name) const;
  // Removes the *.tmp entries a killed process may have left (links too,
  // never what they point at).
  void remove_stale_temporaries();

 private:
  std::optional<std::filesystem::path> path_of(std::string_view name) const;

  std::filesystem::path root_;
  bool ok_ = false;
  std::string error_;
};

}  // namespace kc
