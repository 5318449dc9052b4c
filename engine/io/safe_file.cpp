/*
 * Puts new content in place by writing a temporary beside the target and renaming it over the
 * target. The helpers report failure as false and leave the cause in errno, which the public
 * functions turn into text for the optional error string. Any failure up to and including the
 * rename removes the temporary and leaves the old file as it was. After the rename only the folder
 * flush remains.
 */
#include "engine/io/safe_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace kc {
namespace {

std::string errno_text(const char* what, const std::filesystem::path& p) {
  return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
}

// write() may take fewer bytes than asked: if 6 of 10 go out, the next pass starts at offset 6 and
// asks for 4. An empty span succeeds at once, which gives an empty file.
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

// A name nobody else is using: the process, a counter and the clock, so two
// writers (or two threads) never share a temporary.
std::filesystem::path temporary_beside(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  char tag[64];
  // The clock is masked to 24 bits, at most six hex digits, so the tag fits its 64 characters.
  // Process 812 with counter 3 might turn save.dat into save.dat.812-3-1a2b3c.tmp.
  std::snprintf(tag, sizeof tag, ".%ld-%u-%llx", static_cast<long>(::getpid()), counter.fetch_add(1),
                static_cast<unsigned long long>(now) & 0xffffffull);
  // Appending to the full path keeps the temporary in the target's folder, hence on one file
  // system, which rename() needs.
  std::filesystem::path temp = target;
  temp += tag;
  temp += std::string(kTemporarySuffix);
  return temp;
}

// A bare name such as save.dat has an empty parent, which open() would reject, so the current
// folder stands in.
std::filesystem::path folder_of(const std::filesystem::path& target) {
  std::filesystem::path folder = target.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

bool replace_file_safely(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                         std::string* error, bool flush_to_disk) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      if (error) *error = "refused to write through the link " + target.string();
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      if (error) *error = "refused to replace " + target.string() + ": not a plain file";
      return false;
    }
  } else if (errno != ENOENT) {
    if (error) *error = errno_text("cannot look at", target);
    return false;
  }

  std::filesystem::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = temporary_beside(target);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // Only a taken name is worth another try, as the counter gives a new one; other errors would
    // just repeat.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    if (error) *error = errno_text("cannot create", temp);
    return false;
  }
  std::string why;
  if (!write_fully(fd, bytes)) why = errno_text("cannot write", temp);
  else if (flush_to_disk && ::fsync(fd) != 0) why = errno_text("cannot flush", temp);
  // close() can report a late write error, so it counts as failure, but an earlier message is
  // kept.
  if (::close(fd) != 0 && why.empty()) why = errno_text("cannot close", temp);
  // rename() replaces the name itself, never what a link there points at.
  if (why.empty() && ::rename(temp.c_str(), target.c_str()) != 0) why = errno_text("cannot rename", temp);
  if (!why.empty()) {
    ::unlink(temp.c_str());
    if (error) *error = why;
    return false;
  }
  // The rename is durable only once the folder itself is flushed.
  if (flush_to_disk && !fsync_folder(folder_of(target))) {
    // The target already holds the new bytes here; false means only that the rename may not
    // survive a power cut.
    if (error) *error = errno_text("cannot flush folder", folder_of(target));
    return false;
  }
  return true;
}

bool flush_file_to_disk(const std::filesystem::path& target, std::string* error) {
  const int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = errno_text("cannot open", target);
    return false;
  }
  std::string why;
  // The message is built before close(), which could change errno.
  if (::fsync(fd) != 0) why = errno_text("cannot flush", target);
  ::close(fd);
  if (why.empty() && !fsync_folder(folder_of(target))) why = errno_text("cannot flush folder", folder_of(target));
  if (!why.empty() && error) *error = why;
  return why.empty();
}

bool remove_leftover_temporary(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(path.c_str()) == 0;  // unlink removes a link, not its target
}

}  // namespace kc
