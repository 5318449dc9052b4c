/*
 * Maps a bare name to a path under one root folder and does whole-file reads, writes, flushes and
 * removals there. Each operation that takes a name goes through path_of, which gives no path for a
 * name is_safe_name rejects, so the check comes before any file access. The sweep of leftovers
 * walks the folder itself instead, because the names it looks for are ones that check refuses. No
 * descriptor stays open between calls; the object keeps only the root path and the outcome of
 * creating it.
 */
#include "engine/io/data_folder.hpp"

#include "engine/io/safe_file.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kc {
namespace {

bool ends_with_temp_suffix(std::string_view name) {
  // The length test must come first: for a name shorter than the suffix the subtraction would wrap
  // around and substr would throw.
  return name.size() >= kTemporarySuffix.size() && name.substr(name.size() - kTemporarySuffix.size()) == kTemporarySuffix;
}

// Spelled out as ASCII ranges, so the locale has no say and the bytes of a UTF-8 letter are
// refused.
bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '@' || c == '-' || c == '.';
}

// A plain file under that name, not a link (whatever it points at).
bool is_plain_file(const std::filesystem::path& p) {
  std::error_code ec;
  // A missing file or a failed lookup gives a type other than regular, so ec needs no check.
  return std::filesystem::symlink_status(p, ec).type() == std::filesystem::file_type::regular;
}

}  // namespace

std::filesystem::path DataFolder::default_root() {
  // Relative XDG values are to be ignored, as the desktop convention says.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "keycube";
  const char* home = std::getenv("HOME");
  std::filesystem::path home_dir;
  if (home && *home) {
    home_dir = home;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home_dir = pw->pw_dir;
  } else {
    // Last resort: the path becomes relative to the working directory.
    home_dir = ".";
  }
  return home_dir / ".local" / "share" / "keycube";
}

DataFolder::DataFolder(std::filesystem::path root) : root_(std::move(root)) {
  std::error_code ec;
  std::filesystem::create_directories(root_, ec);
  // create_directories also returns false for a folder that already exists, so this test decides
  // instead.
  ok_ = std::filesystem::is_directory(root_, ec);
  if (!ok_) error_ = "cannot use data folder " + root_.string() + (ec ? ": " + ec.message() : "");
}

bool DataFolder::is_safe_name(std::string_view name) {
  // The empty test guards front(). Refusing a leading dot also covers "." and "..".
  if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
  for (char c : name)
    if (!is_name_char(c)) return false;  // also rules out '/', '\\' and NUL
  return !ends_with_temp_suffix(name);
}

std::optional<std::filesystem::path> DataFolder::path_of(std::string_view name) const {
  if (!is_safe_name(name)) return std::nullopt;
  return root_ / std::string(name);
}

bool DataFolder::exists(std::string_view name) const {
  auto p = path_of(name);
  return p && is_plain_file(*p);
}

std::optional<std::vector<std::uint8_t>> DataFolder::read_all(std::string_view name,
                                                              std::uintmax_t max_bytes) const {
  auto p = path_of(name);
  if (!p) return std::nullopt;
  int fd = ::open(p->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);  // a planted link is not ours to read
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // Checked on the open descriptor, so type and size belong to the file being read even if the
  // name is replaced meanwhile. The limit is applied before the buffer is allocated.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<std::uint8_t> out(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  bool ok = true;
  // One read may return less than asked for. An empty file skips the loop and gives an empty
  // vector, not nullopt.
  while (done < out.size()) {
    ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;  // shorter than it said: changed under us, treat as unreadable
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return out;
}

bool DataFolder::write_all(std::string_view name, std::span<const std::uint8_t> bytes, std::string* error,
                           Durability durability) {
  auto target = path_of(name);
  if (!target) {
    if (error) *error = "refused unsafe file name \"" + std::string(name) + "\"";
    return false;
  }
  return replace_file_safely(*target, bytes, error, durability == Durability::durable);
}

bool DataFolder::flush(std::string_view name, std::string* error) {
  auto target = path_of(name);
  if (!target) {
    if (error) *error = "refused unsafe file name \"" + std::string(name) + "\"";
    return false;
  }
  return flush_file_to_disk(*target, error);
}

bool DataFolder::remove(std::string_view name) {
  auto p = path_of(name);
  if (!p) return false;
  // unlink would remove a link itself; this makes a link count as not ours and leaves it in place.
  if (!is_plain_file(*p)) return false;
  return ::unlink(p->c_str()) == 0;
}

std::optional<std::uintmax_t> DataFolder::size(std::string_view name) const {
  auto p = path_of(name);
  if (!p) return std::nullopt;
  if (!is_plain_file(*p)) return std::nullopt;
  std::error_code ec;
  // The file can vanish after the check above; ec turns that into nullopt instead of an exception.
  auto n = std::filesystem::file_size(*p, ec);
  if (ec) return std::nullopt;
  return n;
}

void DataFolder::remove_stale_temporaries() {
  std::error_code ec;
  // With the error-code forms, a missing or unreadable root just ends the loop.
  for (std::filesystem::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (ends_with_temp_suffix(name)) remove_leftover_temporary(it->path());
  }
}

}  // namespace kc
