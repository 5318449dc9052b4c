#include "engine/io/data_folder.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kc {
namespace {

constexpr std::string_view kTempSuffix = ".tmp";

bool ends_with_temp_suffix(std::string_view name) {
  return name.size() >= kTempSuffix.size() && name.substr(name.size() - kTempSuffix.size()) == kTempSuffix;
}

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '@' || c == '-' || c == '.';
}

std::string errno_text(const char* what, const std::filesystem::path& p) {
  return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
}

bool write_fully(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool fsync_folder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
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
    home_dir = ".";
  }
  return home_dir / ".local" / "share" / "keycube";
}

DataFolder::DataFolder(std::filesystem::path root) : root_(std::move(root)) {
  std::error_code ec;
  std::filesystem::create_directories(root_, ec);
  ok_ = std::filesystem::is_directory(root_, ec);
  if (!ok_) error_ = "cannot use data folder " + root_.string() + (ec ? ": " + ec.message() : "");
}

bool DataFolder::is_safe_name(std::string_view name) {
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
  std::error_code ec;
  return p && std::filesystem::is_regular_file(*p, ec);
}

std::optional<std::vector<std::uint8_t>> DataFolder::read_all(std::string_view name,
                                                              std::uintmax_t max_bytes) const {
  auto p = path_of(name);
  if (!p) return std::nullopt;
  int fd = ::open(p->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<std::uint8_t> out(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  bool ok = true;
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
  const bool durable = durability == Durability::durable;
  auto target = path_of(name);
  if (!target) {
    if (error) *error = "refused unsafe file name \"" + std::string(name) + "\"";
    return false;
  }
  std::filesystem::path temp = *target;
  temp += kTempSuffix;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = errno_text("cannot create", temp);
    return false;
  }
  std::string why;
  if (!write_fully(fd, bytes)) why = errno_text("cannot write", temp);
  else if (durable && ::fsync(fd) != 0) why = errno_text("cannot flush", temp);
  if (::close(fd) != 0 && why.empty()) why = errno_text("cannot close", temp);
  if (why.empty() && ::rename(temp.c_str(), target->c_str()) != 0) why = errno_text("cannot rename", temp);
  if (!why.empty()) {
    ::unlink(temp.c_str());
    if (error) *error = why;
    return false;
  }
  // The rename is durable only once the folder itself is flushed.
  if (durable && !fsync_folder(root_)) {
    if (error) *error = errno_text("cannot flush folder", root_);
    return false;
  }
  return true;
}

bool DataFolder::flush(std::string_view name, std::string* error) {
  auto target = path_of(name);
  if (!target) {
    if (error) *error = "refused unsafe file name \"" + std::string(name) + "\"";
    return false;
  }
  const int fd = ::open(target->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = errno_text("cannot open", *target);
    return false;
  }
  std::string why;
  if (::fsync(fd) != 0) why = errno_text("cannot flush", *target);
  ::close(fd);
  if (why.empty() && !fsync_folder(root_)) why = errno_text("cannot flush folder", root_);
  if (!why.empty() && error) *error = why;
  return why.empty();
}

bool DataFolder::remove(std::string_view name) {
  auto p = path_of(name);
  if (!p) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*p, ec)) return false;
  return std::filesystem::remove(*p, ec);
}

std::optional<std::uintmax_t> DataFolder::size(std::string_view name) const {
  auto p = path_of(name);
  if (!p) return std::nullopt;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*p, ec)) return std::nullopt;
  auto n = std::filesystem::file_size(*p, ec);
  if (ec) return std::nullopt;
  return n;
}

void DataFolder::remove_stale_temporaries() {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code file_ec;
    if (ends_with_temp_suffix(name) && it->is_regular_file(file_ec))
      std::filesystem::remove(it->path(), file_ec);
  }
}

}  // namespace kc
