// The preference store opened on a damaged or hand-made file: it opens (a
// damaged file moved aside and a fresh store started) or says why, and what
// it opened keeps working.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/preference_store.hpp"

namespace {

const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "keycube-fuzz-prefs-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    return std::filesystem::path(tmpl);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& dir = folder();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(entry, ec);
  const auto file = dir / "prefs.sqlite";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  kc::PreferenceStore store;
  std::string error;
  std::filesystem::path moved;
  if (!store.open_or_repair(file, &error, &moved)) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (const auto& e : store.entries()) (void)store.get_string(e.key);
  store.set_int("fuzz_int", -7);
  store.set_string("fuzz_text", "钥匙");
  if (!store.commit()) return 0;  // a file SQLite opens yet cannot write to
  store.close();
  if (!store.open(file, &error)) std::abort();  // what it wrote it reads back
  if (store.get_int("fuzz_int") != -7 || store.get_string("fuzz_text") != "钥匙") std::abort();
  return 0;
}
