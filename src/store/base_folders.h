// The user's base folders for configuration and data, as the freedesktop.org base directory
// convention names them.
#ifndef SORAZUMI_STORE_BASE_FOLDERS_H_
#define SORAZUMI_STORE_BASE_FOLDERS_H_

#include <filesystem>
#include <optional>
#include <string_view>

namespace store {

// The folder in the environment variable `variable` when it holds an absolute path (a relative
// one is ignored, as the convention asks), else `under_home` in the home folder: $HOME, or the
// password database's entry when HOME is unset or empty. nullopt when there is no home either.
std::optional<std::filesystem::path> UserBaseFolder(const char* variable,
                                                    std::string_view under_home);

// ${XDG_CONFIG_HOME:-~/.config} and ${XDG_DATA_HOME:-~/.local/share}.
inline std::optional<std::filesystem::path> UserConfigFolder() {
  return UserBaseFolder("XDG_CONFIG_HOME", ".config");
}
inline std::optional<std::filesystem::path> UserDataFolder() {
  return UserBaseFolder("XDG_DATA_HOME", ".local/share");
}

}  // namespace store

#endif  // SORAZUMI_STORE_BASE_FOLDERS_H_
