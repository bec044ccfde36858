// Per-user settings as text values keyed by application, section and key, the way the
// original program kept them in the Windows registry.
//
// Each application has one GLib key file, <root>/<application>/settings.ini, with one group
// per section. Reads always see the file as it is now and never create anything. Writes are
// serialized by an flock on settings.ini.lock beside it and replace the whole file atomically,
// so concurrent writers in other processes lose nothing.
//
// A file that exists but cannot be parsed is never overwritten: the first read or write that
// meets it renames it to settings.ini.broken, or .broken.2 and on where earlier ones are kept
// (a read may do so too, under the write lock, which creates the lock file), says so on
// standard error, and continues as if it were missing. A byte-order mark before the first
// line (Windows editors write one) and NUL bytes are no part of the file's text: they are
// read past, and a write leaves them out.
// Something there that is not a readable regular file (a folder, a pipe, a file the user may
// not read) is left where it is: reads give the defaults, saying so once on standard error,
// and writes fail.
#ifndef SORAZUMI_STORE_SETTINGS_STORE_H_
#define SORAZUMI_STORE_SETTINGS_STORE_H_

#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace store {

// A settings file or folder that cannot be read or written, or an unusable name.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SettingsStore {
 public:
  explicit SettingsStore(std::filesystem::path config_root);

  // ${XDG_CONFIG_HOME:-$HOME/.config}; XDG_CONFIG_HOME counts only when absolute.
  static std::filesystem::path DefaultRoot();

  // The stored text, or `default_text` when the file, the section or the key is missing, or
  // when the file cannot be read. Throws StoreError for an unusable name.
  std::string GetSetting(std::string_view application, std::string_view section,
                         std::string_view key, std::string_view default_text) const;
  // The stored text, or nullopt where GetSetting gives the default.
  std::optional<std::string> FindSetting(std::string_view application, std::string_view section,
                                         std::string_view key) const;

  // Stores any UTF-8 text exactly (blanks, backslashes and line breaks included).
  // Throws StoreError with the path and the system's reason on failure.
  void SaveSetting(std::string_view application, std::string_view section, std::string_view key,
                   std::string_view text);

  const std::filesystem::path& root() const { return root_; }

 private:
  // Says this on standard error unless it was said already.
  void ReportOnce(const std::string& line) const;

  std::filesystem::path root_;
  mutable std::set<std::string> reported_;  // one store is used by one thread at a time
};

}  // namespace store

#endif  // SORAZUMI_STORE_SETTINGS_STORE_H_
