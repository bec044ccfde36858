// Which word list file a run reads and where its dialog saves. Each user may keep a list of
// their own under their data folder; a user without one reads the list beside the program,
// and saves there too while this user may write the program's folder of an install in their
// own prefix. An install every user shares, under the system's prefixes where packages put
// their files, is never written: root too saves into a list of their own there, so that the
// package manager's file stays as it installed it.
#ifndef SORAZUMI_STORE_WORD_LIST_LOCATION_H_
#define SORAZUMI_STORE_WORD_LIST_LOCATION_H_

#include <filesystem>
#include <optional>
#include <vector>

namespace store {

// Where installs that every user of the machine shares live: packages install under /usr
// (and the top-level folders that merged /usr links into it), add-ons under /opt, and a
// machine's own installs under /usr/local.
struct SystemPlaces {
  std::vector<std::filesystem::path> prefixes{"/usr", "/opt",   "/bin",   "/sbin",
                                              "/lib", "/lib32", "/lib64", "/libx32"};
};

class WordListLocation {
 public:
  // `data_folder` is the user's base data folder (UserDataFolder()); nullopt when the user has
  // none, which leaves only the list beside the program.
  WordListLocation(std::filesystem::path program_folder,
                   std::optional<std::filesystem::path> data_folder, SystemPlaces places = {});

  // <program folder>/Sorazumi
  std::filesystem::path programs_list() const;
  // <data folder>/ZUV/Sorazumi
  const std::optional<std::filesystem::path>& users_list() const { return users_list_; }

  // The user's list where something stands at its path (even a file that cannot be read, so
  // that the failure is reported rather than another list shown), else the program's.
  std::filesystem::path ReadPath() const;
  // The user's list where it exists, where this user may not write the program's folder or
  // where that folder is a shared install; else the program's.
  std::filesystem::path SavePath() const;

  // The program's folder lies under one of the system's prefixes.
  bool shared_install() const;

 private:
  bool users_list_present() const;

  std::filesystem::path program_folder_;
  std::optional<std::filesystem::path> users_list_;
  SystemPlaces places_;
};

// The folder a file is about to be written into, made with its missing parents (mode 0700,
// the user's data stays private). Unless Keep() is called, the folders it made are removed
// again when it goes, so a save that fails leaves nothing behind. Throws WordListError when a
// folder cannot be made.
class FolderForSaving {
 public:
  explicit FolderForSaving(const std::filesystem::path& file);
  ~FolderForSaving();
  FolderForSaving(const FolderForSaving&) = delete;
  FolderForSaving& operator=(const FolderForSaving&) = delete;

  void Keep() { made_.clear(); }

 private:
  void RemoveMade();

  std::vector<std::filesystem::path> made_;  // outermost first
};

}  // namespace store

#endif  // SORAZUMI_STORE_WORD_LIST_LOCATION_H_
