#include "engine/io/preference_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

namespace kc {
namespace {

void set_error(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// The value column has no declared type on purpose: SQLite then keeps each
// value exactly as bound (integer or text), so "007" stays a string.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences("
    "key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

// Covers new and existing keys in one statement, so pending_ need not record which of the two a
// change is.
constexpr const char* kUpsert =
    "INSERT INTO preferences(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

constexpr const char* kDelete = "DELETE FROM preferences WHERE key = ?1";

constexpr const char* kSelectAll = "SELECT key, value FROM preferences";

// SQLite's own automatic checkpoint size: about 4 MB of log.
constexpr int kFoldFrames = 1000;

// Stored integers are 64-bit while the store hands out int. Out-of-range values saturate instead
// of wrapping: 3000000000 reads as 2147483647.
int clamp_to_int(sqlite3_int64 v) {
  return static_cast<int>(std::clamp<sqlite3_int64>(v, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
}

bool is_damage_code(int code) {
  code &= 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// NAME.damaged-<UTC time>, with a counter when that name is taken.
std::filesystem::path damaged_name(const std::filesystem::path& db_file) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::filesystem::path base = db_file;
  base += std::string(".damaged-") + stamp;
  std::filesystem::path candidate = base;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)); ++n) {
    candidate = base;
    candidate += "-" + std::to_string(n);
  }
  return candidate;
}

// Passing the length lets text without a terminator, or with a NUL inside, go through whole.
// SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive the call.
int bind_text(sqlite3_stmt* stmt, int index, std::string_view text) {
  return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace

// Folds the write-ahead log into the store file on a connection and thread
// of its own. A checkpoint flushes the log and the file to the disk, which
// can stall for milliseconds; the game's commits only append to the log
// (a kill at any moment keeps every commit) and never wait for this.
// After a complete fold the next commit starts the log afresh, and SQLite
// flushes the new log's header inside that commit (a few milliseconds), so
// folds are asked for only where that does not show: when the engine
// changes scenes, and when the log has grown past kFoldFrames pages.
class PreferenceStore::Checkpointer {
 public:
  explicit Checkpointer(std::string file) : file_(std::move(file)), thread_([this] { run(); }) {}
  ~Checkpointer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void request() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      wanted_ = true;
    }
    wake_.notify_one();
  }

 private:
  void run() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(db);
      return;  // the owner's connection still checkpoints when it closes
    }
    sqlite3_busy_timeout(db, 1000);
    // A connection that has read nothing has not opened the log yet, and a
    // checkpoint through it silently does nothing: the log would then grow
    // for as long as the game runs.
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return wanted_ || stop_; });
      if (stop_) break;
      wanted_ = false;
      lock.unlock();
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
      if (wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; })) break;
    }
    lock.unlock();
    sqlite3_close_v2(db);
  }

  std::string file_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool wanted_ = false, stop_ = false;
  std::thread thread_;  // last: starts once the rest is ready
};

PreferenceStore::PreferenceStore() = default;
PreferenceStore::~PreferenceStore() { close(); }

bool PreferenceStore::open(const std::filesystem::path& db_file, std::string* error) {
  close();
  values_.clear();
  pending_.clear();
  damaged_ = false;
  const std::string file = db_file.string();
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    set_error(error, "cannot open preference store " + file + ": " +
                         (db_ ? last_error() : std::string("out of memory")));
    close();
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  std::string why;
  // The shape is checked before anything is written, so a damaged file is
  // moved aside exactly as it was found.
  bool ok = check_schema(&why) && exec("PRAGMA journal_mode=WAL", &why) &&
            exec("PRAGMA synchronous=NORMAL", &why) && exec(kSchema, &why) && prepare_statements(&why) &&
            load_all(&why);
  if (ok) {
    // journal_mode reports the mode it ended up in; anything but WAL would
    // lose the crash guarantees this store promises.
    sqlite3_stmt* stmt = nullptr;
    ok = sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
         sqlite3_step(stmt) == SQLITE_ROW &&
         sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal") == 0;
    sqlite3_finalize(stmt);
    if (!ok) why = "write-ahead logging is not available";
  }
  if (!ok) {
    if (db_ && is_damage_code(sqlite3_extended_errcode(db_))) damaged_ = true;
    set_error(error, "cannot open preference store " + file + ": " + why);
    close();
    values_.clear();
    return false;
  }
  // No checkpoints inside commits: the worker does them.
  checkpointer_ = std::make_unique<Checkpointer>(file);
  sqlite3_wal_hook(
      db_,
      [](void* worker, sqlite3*, const char*, int log_pages) {
        if (log_pages >= kFoldFrames) static_cast<Checkpointer*>(worker)->request();
        return SQLITE_OK;
      },
      checkpointer_.get());
  return true;
}

void PreferenceStore::request_checkpoint() {
  if (checkpointer_) checkpointer_->request();
}

bool PreferenceStore::open_or_repair(const std::filesystem::path& db_file, std::string* error,
                                     std::filesystem::path* moved_to) {
  if (moved_to) moved_to->clear();
  if (open(db_file, error) || !damaged_) return is_open();
  // The journal belongs to the damaged file: left behind, it would be
  // replayed into the fresh one. The shared-memory index is rebuilt anyway.
  const std::filesystem::path aside = damaged_name(db_file);
  auto with = [](std::filesystem::path p, const char* suffix) { return p += suffix; };
  std::error_code ec;
  std::filesystem::rename(db_file, aside, ec);
  if (ec) {
    set_error(error, "cannot move the damaged preference store " + db_file.string() + " aside: " + ec.message());
    return false;
  }
  std::error_code wal_ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(with(db_file, "-wal"), wal_ec)))
    std::filesystem::rename(with(db_file, "-wal"), with(aside, "-wal"), wal_ec);
  std::filesystem::remove(with(db_file, "-shm"), wal_ec);
  if (moved_to) *moved_to = aside;
  return open(db_file, error);
}

void PreferenceStore::close() {
  if (!db_) return;
  if (!pending_.empty()) commit();
  // The worker goes first, so closing the last connection checkpoints.
  sqlite3_wal_hook(db_, nullptr, nullptr);
  checkpointer_.reset();
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  upsert_ = delete_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

int PreferenceStore::get_int(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  // A null result means the key holds a string, which reads as 0 without converting the text.
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : 0;
}

std::string PreferenceStore::get_string(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string();
}

bool PreferenceStore::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

std::vector<PreferenceStore::Entry> PreferenceStore::entries() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) {  // std::map: already sorted by key
    Entry e;
    e.key = key;
    if (const int* i = std::get_if<int>(&value)) {
      e.is_int = true;
      e.int_value = *i;
    } else {
      e.string_value = std::get<std::string>(value);
    }
    out.push_back(std::move(e));
  }
  return out;
}

void PreferenceStore::set_int(std::string_view key, int value) {
  // The first map serves reads at once, the second records what commit() must write. Setting a key
  // several times between commits leaves one pending entry, the last value.
  values_.insert_or_assign(std::string(key), Value(value));
  pending_.insert_or_assign(std::string(key), Value(value));
}

void PreferenceStore::set_string(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), Value(std::string(value)));
  pending_.insert_or_assign(std::string(key), Value(std::string(value)));
}

void PreferenceStore::delete_key(std::string_view key) {
  auto it = values_.find(key);
  // Deleting an unknown key queues nothing. A key set and deleted between two commits still queues
  // a DELETE, which may match no row and does no harm.
  if (it == values_.end()) return;
  values_.erase(it);
  pending_.insert_or_assign(std::string(key), std::nullopt);
}

bool PreferenceStore::commit() {
  // With nothing to write this succeeds even when the store is closed, and no transaction is
  // started.
  if (pending_.empty()) return true;
  if (!db_) return false;
  std::string why;
  // IMMEDIATE takes the write lock at the start, so a conflict with another writer shows before
  // any row has been touched.
  if (!exec("BEGIN IMMEDIATE", &why)) {
    std::fprintf(stderr, "preference store: commit failed: %s\n", why.c_str());
    return false;
  }
  if (!write_pending(&why) || !exec("COMMIT", &why)) {
    std::string ignored;
    // Ends the failed transaction; if it stayed open, the BEGIN of the next attempt would be
    // refused as nested. Its own error is dropped so that why keeps the original cause.
    exec("ROLLBACK", &ignored);
    std::fprintf(stderr, "preference store: commit failed, will retry: %s\n", why.c_str());
    return false;
  }
  pending_.clear();
  return true;
}

bool PreferenceStore::write_pending(std::string* error) {
  for (const auto& [key, value] : pending_) {
    sqlite3_stmt* stmt = value ? upsert_ : delete_;
    // A statement must be reset before it can be bound again, and clearing keeps values of the
    // previous key from carrying over.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    int rc = bind_text(stmt, 1, key);
    // The DELETE statement has only one parameter, so the second is bound only when there is a
    // value. A bind error skips the step and is caught by the SQLITE_DONE test below.
    if (rc == SQLITE_OK && value) {
      if (const int* i = std::get_if<int>(&*value))
        rc = sqlite3_bind_int64(stmt, 2, *i);
      else
        rc = bind_text(stmt, 2, std::get<std::string>(*value));
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
      set_error(error, last_error());
      return false;
    }
  }
  return true;
}

bool PreferenceStore::exec(const char* sql, std::string* error) {
  // Only fixed statements come here; outside text always goes through binds.
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  set_error(error, message ? message : last_error());
  sqlite3_free(message);
  return false;
}

// The table must be ours: a table with a primary key "key" and a "value"
// column, nothing else, and the file must pass SQLite's own quick check.
bool PreferenceStore::check_schema(std::string* error) {
  auto fail = [&](std::string why) {
    damaged_ = true;
    set_error(error, std::move(why));
    return false;
  };
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT type FROM sqlite_master WHERE name = 'preferences'", -1, &stmt, nullptr) !=
      SQLITE_OK) {
    set_error(error, last_error());
    return false;
  }
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    set_error(error, last_error());
    sqlite3_finalize(stmt);
    return false;
  }
  const bool absent = rc == SQLITE_DONE;  // a new file: the table is made next
  const bool is_table =
      !absent && sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "table") == 0;
  sqlite3_finalize(stmt);
  if (!absent && !is_table) return fail("\"preferences\" is not a table");

  int columns = 0;
  bool key_is_primary = false, has_value = false;
  if (sqlite3_prepare_v2(db_, "PRAGMA table_info(preferences)", -1, &stmt, nullptr) != SQLITE_OK) {
    set_error(error, last_error());
    return false;
  }
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    ++columns;
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    if (!name) continue;
    if (sqlite3_stricmp(name, "key") == 0 && sqlite3_column_int(stmt, 5) == 1) key_is_primary = true;
    if (sqlite3_stricmp(name, "value") == 0) has_value = true;
  }
  sqlite3_finalize(stmt);
  if (!absent && (columns != 2 || !key_is_primary || !has_value))
    return fail("the preference table has another shape (expected key PRIMARY KEY, value)");

  if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK) {
    set_error(error, last_error());
    return false;
  }
  const bool healthy = sqlite3_step(stmt) == SQLITE_ROW &&
                       sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok") == 0;
  sqlite3_finalize(stmt);
  if (!healthy) return fail("the preference store failed its integrity check");
  return true;
}

bool PreferenceStore::prepare_statements(std::string* error) {
  if (sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db_, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr) != SQLITE_OK) {
    set_error(error, last_error());
    return false;
  }
  return true;
}

// Fills values_ directly and leaves pending_ alone, so loading does not cause rows to be written
// back. An integer clamped here therefore stays unclamped in the file until the key is set again.
bool PreferenceStore::load_all(std::string* error) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, kSelectAll, -1, &stmt, nullptr) != SQLITE_OK) {
    set_error(error, last_error());
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* key_text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // The byte count is asked for after the text, since fetching the text may convert the column.
    // Using it keeps any embedded NUL.
    std::string key(key_text ? key_text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    switch (sqlite3_column_type(stmt, 1)) {
      case SQLITE_INTEGER:
        values_.insert_or_assign(std::move(key), Value(clamp_to_int(sqlite3_column_int64(stmt, 1))));
        break;
      case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        std::string value(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
        values_.insert_or_assign(std::move(key), Value(std::move(value)));
        break;
      }
      default:  // not written by this store; leave it alone rather than guess
        std::fprintf(stderr, "preference store: ignoring entry of unexpected type\n");
        break;
    }
  }
  sqlite3_finalize(stmt);
  // The loop ends on any code but SQLITE_ROW, so this tells the normal end of the table from a
  // read error.
  if (rc != SQLITE_DONE) {
    set_error(error, last_error());
    return false;
  }
  return true;
}

// Returns a copy, because SQLite may overwrite its message on the next call with the same
// connection.
std::string PreferenceStore::last_error() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }

}  // namespace kc
