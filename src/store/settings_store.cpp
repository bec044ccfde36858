#include "store/settings_store.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>

#include "report/log.h"

#include "store/base_folders.h"
#include "store/file_io.h"

namespace store {
namespace {

namespace fs = std::filesystem;

constexpr char kFileName[] = "settings.ini";
constexpr GKeyFileFlags kLoadFlags =
    static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS);

struct KeyFileDeleter {
  void operator()(GKeyFile* file) const { g_key_file_unref(file); }
};
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileDeleter>;

struct ErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;

struct GFreeDeleter {
  void operator()(char* text) const { g_free(text); }
};
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;

[[noreturn]] void ThrowErrno(const std::string& what, const fs::path& path) {
  throw StoreError(what + " " + path.string() + ": " + std::strerror(errno));
}

bool IsValidUtf8(std::string_view text) {
  // Rejects NUL too, which the key file's C strings could not carry.
  return g_utf8_validate_len(text.data(), text.size(), nullptr);
}

bool HasControl(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

void CheckNames(std::string_view application, std::string_view section, std::string_view key) {
  if (application.empty() || application == "." || application == ".." ||
      application.find('/') != std::string_view::npos || !IsValidUtf8(application) ||
      HasControl(application)) {
    throw StoreError("unusable application name \"" + std::string(application) + "\"");
  }
  if (section.empty() || section.find_first_of("[]") != std::string_view::npos ||
      !IsValidUtf8(section) || HasControl(section)) {
    throw StoreError("unusable section name \"" + std::string(section) + "\"");
  }
  if (key.empty() || key.find_first_of("=[]") != std::string_view::npos || !IsValidUtf8(key) ||
      HasControl(key) || key.front() == ' ' || key.back() == ' ') {
    throw StoreError("unusable key name \"" + std::string(key) + "\"");
  }
}

std::optional<std::string> ReadFile(const fs::path& path) {
  try {
    return ReadWholeFile(path);
  } catch (const std::system_error& e) {
    throw StoreError(e.what());
  }
}

// The parsed file, or the parser's reason in `reason`.
KeyFilePtr Parse(std::string_view data, std::string& reason) {
  KeyFilePtr file(g_key_file_new());
  GError* raw = nullptr;
  if (!g_key_file_load_from_data(file.get(), data.data(), data.size(), kLoadFlags, &raw)) {
    ErrorPtr error(raw);
    reason = error->message;
    return nullptr;
  }
  return file;
}

// Holds the writers' lock for one application folder. The lock lives on a file of its own:
// the settings file is replaced by rename, which would drop a lock taken on it.
class WriteLock {
 public:
  explicit WriteLock(const fs::path& folder) {
    fs::path path = folder / (std::string(kFileName) + ".lock");
    fd_ = UniqueFd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd_.valid()) ThrowErrno("cannot open the lock file", path);
    while (::flock(fd_.get(), LOCK_EX) != 0) {
      if (errno != EINTR) ThrowErrno("cannot lock", path);
    }
  }

 private:
  UniqueFd fd_;  // closing it releases the lock
};

// The first free name of settings.ini.broken, settings.ini.broken.2, ...: an earlier broken
// file is kept too.
void MoveAside(const fs::path& path, const std::string& reason) {
  for (int n = 1;; ++n) {
    const fs::path broken = path.string() + ".broken" + (n == 1 ? "" : "." + std::to_string(n));
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, broken.c_str(), RENAME_NOREPLACE) == 0) {
      report::Log(report::Level::kWarning, path.string() +
                                               ": cannot be read as settings, moved aside to " +
                                               broken.string() + ": " + reason);
      return;
    }
    if (errno == EEXIST && n < 10000) continue;
    ThrowErrno("cannot move aside", path);
  }
}

// The text a key file parser takes: without the byte-order mark that Windows editors put
// first, and without NUL bytes, which would hide the rest of their line from it. Says what
// it took away in `note`.
std::string_view ParsableText(std::string& data, std::string& note) {
  std::string_view text = data;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (text.find('\0') == std::string_view::npos) return text;
  std::string cleaned;
  cleaned.reserve(text.size());
  for (char c : text)
    if (c != '\0') cleaned += c;
  data = std::move(cleaned);
  note = "NUL bytes in the file are ignored";
  return data;
}

// With the write lock held: the current file, an empty one when it is missing, or, when it
// cannot be parsed, an empty one after the broken file was moved aside.
KeyFilePtr LoadLocked(const fs::path& path) {
  std::optional<std::string> data = ReadFile(path);
  if (data) {
    std::string reason;
    std::string note;
    if (KeyFilePtr file = Parse(ParsableText(*data, note), reason)) return file;
    MoveAside(path, reason);
  }
  return KeyFilePtr(g_key_file_new());
}

// Without the lock: the current file, or nullptr when it is missing, broken or cannot be
// read, with `problem` saying why in the last two cases. A broken file is moved aside under
// the lock, and only if it is still broken then, so that a good file a writer has just put in
// place is never taken for it.
KeyFilePtr LoadForReading(const fs::path& folder, const fs::path& path, std::string& problem) {
  std::optional<std::string> data;
  try {
    data = ReadWholeFile(path);
  } catch (const std::system_error& e) {
    problem = std::string(e.what()) + "; using the default settings";
    return nullptr;
  }
  if (!data) return nullptr;
  std::string reason;
  std::string note;
  if (KeyFilePtr file = Parse(ParsableText(*data, note), reason)) {
    if (!note.empty()) problem = path.string() + ": " + note;
    return file;
  }
  try {
    WriteLock lock(folder);
    return LoadLocked(path);
  } catch (const StoreError& e) {
    // Reading must still work in a folder we cannot write to: use the defaults.
    problem = path.string() + ": cannot be read as settings: " + reason + "; " + e.what();
    return nullptr;
  }
}

// Creates the missing folders of `folder` with mode 0700.
void CreateFolders(const fs::path& folder) {
  fs::path partial;
  for (const fs::path& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      ThrowErrno("cannot create the folder", partial);
    }
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) ThrowErrno("cannot use the folder", folder);
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    ThrowErrno("cannot use the folder", folder);
  }
}

}  // namespace

SettingsStore::SettingsStore(fs::path config_root) : root_(std::move(config_root)) {}

fs::path SettingsStore::DefaultRoot() {
  if (auto folder = UserConfigFolder()) return *folder;
  throw StoreError("cannot find the home folder for the settings");
}

std::string SettingsStore::GetSetting(std::string_view application, std::string_view section,
                                      std::string_view key, std::string_view default_text) const {
  return FindSetting(application, section, key).value_or(std::string(default_text));
}

std::optional<std::string> SettingsStore::FindSetting(std::string_view application,
                                                      std::string_view section,
                                                      std::string_view key) const {
  CheckNames(application, section, key);
  fs::path folder = root_ / fs::path(application);
  fs::path path = folder / kFileName;
  std::string problem;
  KeyFilePtr file = LoadForReading(folder, path, problem);
  if (!problem.empty()) ReportOnce(problem);
  if (!file) return std::nullopt;

  const std::string group(section);
  const std::string name(key);
  GError* raw = nullptr;
  GCharPtr value(g_key_file_get_string(file.get(), group.c_str(), name.c_str(), &raw));
  if (raw == nullptr) return std::string(value.get());
  ErrorPtr error(raw);
  if (!g_error_matches(error.get(), G_KEY_FILE_ERROR, G_KEY_FILE_ERROR_GROUP_NOT_FOUND) &&
      !g_error_matches(error.get(), G_KEY_FILE_ERROR, G_KEY_FILE_ERROR_KEY_NOT_FOUND)) {
    // A damaged value (bad escape, not UTF-8): the key's default until it is written again.
    report::Log(report::Level::kWarning, path.string() + ": [" + group + "] " + name + ": " +
                                             error->message + "; using the default");
  }
  return std::nullopt;
}

void SettingsStore::ReportOnce(const std::string& line) const {
  if (reported_.insert(line).second) report::Log(report::Level::kWarning, line);
}

void SettingsStore::SaveSetting(std::string_view application, std::string_view section,
                                std::string_view key, std::string_view text) {
  CheckNames(application, section, key);
  if (!IsValidUtf8(text)) {
    throw StoreError("the text for [" + std::string(section) + "] " + std::string(key) +
                     " is not valid UTF-8");
  }
  fs::path folder = root_ / fs::path(application);
  fs::path path = folder / kFileName;
  CreateFolders(folder);
  WriteLock lock(folder);
  KeyFilePtr file = LoadLocked(path);
  const std::string group(section);
  const std::string name(key);
  const std::string value(text);
  g_key_file_set_string(file.get(), group.c_str(), name.c_str(), value.c_str());
  gsize length = 0;
  GCharPtr data(g_key_file_to_data(file.get(), &length, nullptr));
  try {
    ReplaceFileAtomically(path, std::string_view(data.get(), length), 0600);
  } catch (const std::system_error& e) {
    throw StoreError(e.what());
  }
}

}  // namespace store
