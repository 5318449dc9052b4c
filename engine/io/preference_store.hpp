#pragma once
// Persistent key-value store of integers and strings (SQLite, WAL).
//
// Reads and writes go to an in-memory mirror, so a write is visible to the
// next read at once; commit() (called by the engine once per frame) writes
// every change since the previous commit in one transaction. A killed
// process therefore loses at most the changes of its last frame, and WAL
// keeps the file consistent whatever the moment of the kill.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kc {

class PreferenceStore {
 public:
  struct Entry {
    std::string key;
    bool is_int = false;
    int int_value = 0;
    std::string string_value;
  };

  PreferenceStore();
  ~PreferenceStore();  // commits what is pending, then closes
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // Opens (creating if needed) the store file and loads it into memory.
  // On failure returns false, fills *error (if given) and stays closed.
  bool open(const std::filesystem::path& db_file, std::string* error);
  // Whether the last failed open() found the file damaged (not a database,
  // corrupt, or a preference table of another shape) rather than unusable.
  bool last_open_found_damage() const { return damaged_; }
  // open(), and when the file is damaged: moves it (with its journal) aside
  // to NAME.damaged-<UTC time> and starts a fresh store in its place.
  // *moved_to (if given) names where it went, empty when nothing moved.
  bool open_or_repair(const std::filesystem::path& db_file, std::string* error,
                      std::filesystem::path* moved_to);
  bool is_open() const { return db_ != nullptr; }
  void close();

  // Missing keys read as 0 / ""; a key holding the other type reads the same.
  int get_int(std::string_view key) const;
  std::string get_string(std::string_view key) const;
  bool has_key(std::string_view key) const;
  std::vector<Entry> entries() const;  // sorted by key

  void set_int(std::string_view key, int value);
  void set_string(std::string_view key, std::string_view value);
  void delete_key(std::string_view key);

  // Writes all changes since the last commit in one transaction. On failure
  // the changes stay pending (and visible) and the next commit retries them;
  // returns false and writes one line to standard error.
  bool commit();
  bool has_pending() const { return !pending_.empty(); }

  // Asks for the write-ahead log to be folded into the store file (the
  // engine asks when it changes scenes). That work (and its disk flushes)
  // runs on a worker thread of the store's own, never inside a frame's
  // commit; commits ask for it by themselves once the log is large.
  void request_checkpoint();

 private:
  using Value = std::variant<int, std::string>;

  bool exec(const char* sql, std::string* error);
  bool check_schema(std::string* error);
  bool prepare_statements(std::string* error);
  bool load_all(std::string* error);
  bool write_pending(std::string* error);
  std::string last_error() const;

  class Checkpointer;
  std::unique_ptr<Checkpointer> checkpointer_;
  sqlite3* db_ = nullptr;
  bool damaged_ = false;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  std::map<std::string, Value, std::less<>> values_;
  // Keys changed since the last commit; nullopt means deleted.
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
};

}  // namespace kc
