#include "store/word_list_location.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "report/log.h"

#include "store/word_list_file.h"

namespace store {
namespace {

namespace fs = std::filesystem;

constexpr char kFileName[] = "Sorazumi";
// The application's folder, as the settings store names it.
constexpr char kApplication[] = "ZUV";

// Whether this process (its effective user, as the save will run) may make and rename files
// in `folder`.
bool MayWriteIn(const fs::path& folder) {
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// `path` is `prefix` or lies below it, part by part ("/usrx" is not under "/usr").
bool Under(const fs::path& path, const fs::path& prefix) {
  const fs::path rest = path.lexically_relative(prefix);
  return !rest.empty() && *rest.begin() != "..";
}

}  // namespace

WordListLocation::WordListLocation(fs::path program_folder, std::optional<fs::path> data_folder,
                                   SystemPlaces places)
    : program_folder_(std::move(program_folder)), places_(std::move(places)) {
  if (data_folder) users_list_ = *data_folder / kApplication / kFileName;
}

fs::path WordListLocation::programs_list() const { return program_folder_ / kFileName; }

bool WordListLocation::users_list_present() const {
  if (!users_list_) return false;
  struct stat st {};
  if (::stat(users_list_->c_str(), &st) == 0) return true;
  // A folder on the way that cannot be searched hides whether the list is there: count it as
  // there, so that the reader reports it and a save does not write elsewhere.
  return errno != ENOENT && errno != ENOTDIR;
}

fs::path WordListLocation::ReadPath() const {
  return users_list_present() ? *users_list_ : programs_list();
}

bool WordListLocation::shared_install() const {
  std::error_code error;
  fs::path folder = fs::weakly_canonical(program_folder_, error);
  if (error) folder = program_folder_.lexically_normal();
  for (const fs::path& prefix : places_.prefixes)
    if (Under(folder, prefix)) return true;
  return false;
}

fs::path WordListLocation::SavePath() const {
  if (users_list_present()) return *users_list_;
  // Without a data folder the list beside the program is the only one: a save there fails
  // and says so for everyone but root.
  if (!users_list_) return programs_list();
  if (MayWriteIn(program_folder_) && !shared_install()) return programs_list();
  return *users_list_;
}

FolderForSaving::FolderForSaving(const fs::path& file) {
  const fs::path folder = file.parent_path();
  try {
    fs::path partial;
    for (const fs::path& part : folder) {
      partial /= part;
      if (::mkdir(partial.c_str(), 0700) == 0) {
        made_.push_back(partial);
      } else if (errno != EEXIST) {
        throw WordListError("cannot create the folder " + partial.string() + ": " +
                            std::strerror(errno));
      }
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
      throw WordListError("cannot use the folder " + folder.string() + ": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode))
      throw WordListError("cannot use the folder " + folder.string() + ": " +
                          std::strerror(ENOTDIR));
  } catch (const WordListError&) {
    RemoveMade();
    throw;
  }
}

FolderForSaving::~FolderForSaving() { RemoveMade(); }

void FolderForSaving::RemoveMade() {
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
    // A folder something else has written into since stays.
    if (::rmdir(it->c_str()) != 0 && errno != ENOTEMPTY && errno != EEXIST)
      report::Log(report::Level::kWarning,
                  "cannot remove the folder " + it->string() + " again: " + std::strerror(errno));
  }
  made_.clear();
}

}  // namespace store
