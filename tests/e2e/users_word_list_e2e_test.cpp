// Two users of a machine with the saver installed where neither may write: the
// first adds a saying and saves, and keeps a list of their own; the second
// still sees the sample; the program's folder keeps it as installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/harness/wait.h"
#include "e2e/harness/x_input.h"
#include "e2e/harness/x_observer.h"
#include "e2e/harness/x_server.h"
#include "installed_prefix.h"
#include "machine_user.h"
#include "settings_dialog_points.h"
#include "store/word_list_file.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using testing_support::ReadBytes;

constexpr char kSettingsTitle[] = "設定";
constexpr char kSaying[] = "雨垂れ石を穿つ";

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The dialog closed by its save, with status 0.
::testing::AssertionResult Saved(Program& dialog) {
  const auto status = dialog.wait_exit(kDeadline);
  if (status && status->success()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << (status ? status->describe() : "still open") << "\n"
                                       << dialog.output();
}

// Keeps the folder closed to its owner as well while it lives, for a test
// run by a user who owns it.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(fs::path folder) : folder_(std::move(folder)) {
    fs::permissions(folder_, fs::perms(0555), fs::perm_options::replace);
  }
  ~ReadOnlyFolder() {
    std::error_code ignored;  // the temporary prefix goes anyway
    fs::permissions(folder_, fs::perms(0755), fs::perm_options::replace, ignored);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  fs::path folder_;
};

class UsersWordListTest : public ::testing::Test {
 protected:
  // The dialog of `user`, up and painted; the client area's place on screen.
  Rect open_dialog(const MachineUser& user, std::unique_ptr<Program>& dialog) {
    dialog = user.start(installed_.link(), {"/c"}, server_);
    const auto window = observer_.wait_viewable(kSettingsTitle, kDeadline);
    if (!window) {
      ADD_FAILURE() << "no dialog: " << observer_.describe() << dialog->output();
      return {};
    }
    return observer_.geometry(*window);
  }
  void click(const Rect& client, Twips at) {
    input_.click(client.x + at.x / 15, client.y + at.y / 15);
  }
  RgbImage list_picture(const Rect& client) {
    return observer_.screenshot({client.x + kListTwips.x / 15, client.y + kListTwips.y / 15,
                                 kListTwips.width / 15, kListTwips.height / 15});
  }

  InstalledPrefix installed_;
  XServer server_{{.width = 1024, .height = 768}};
  XObserver observer_{server_.display_name()};
  XInput input_{observer_.connection()};
};

TEST_F(UsersWordListTest, EachUserSavesAListOfTheirOwnAndTheInstalledSampleStays) {
  const std::string sample = ReadBytes(installed_.word_list());
  const auto sample_entries = store::ReadWordList(installed_.word_list()).entries;
  ReadOnlyFolder closed(installed_.program_folder());
  const MachineUser first(65534), second(65533);

  std::unique_ptr<Program> dialog;
  const Rect client = open_dialog(first, dialog);
  ASSERT_GT(client.width, 0);
  click(client, kTextBox);
  input_.type(kSaying);
  const RgbImage before = list_picture(client);
  click(client, kAddButton);
  ASSERT_TRUE(WaitUntil([&] { return list_picture(client).pixels != before.pixels; }, kDeadline,
                        milliseconds(100)))
      << "the list does not show the new saying\n"
      << dialog->output();
  click(client, kSaveButton);
  ASSERT_TRUE(Saved(*dialog));

  auto firsts = store::ReadWordList(first.word_list());
  EXPECT_TRUE(firsts.complete) << first.word_list() << ": " << firsts.failure << "\n"
                               << dialog->output();
  auto wanted = sample_entries;
  wanted.push_back(kSaying);
  EXPECT_EQ(Sorted(firsts.entries), Sorted(wanted));
  EXPECT_EQ(ReadBytes(installed_.word_list()), sample);

  // The second user's dialog, saved as it opened: their own list is the sample.
  std::unique_ptr<Program> other;
  const Rect other_client = open_dialog(second, other);
  ASSERT_GT(other_client.width, 0);
  click(other_client, kSaveButton);
  ASSERT_TRUE(Saved(*other));
  EXPECT_EQ(Sorted(store::ReadWordList(second.word_list()).entries), Sorted(sample_entries));
  EXPECT_EQ(ReadBytes(installed_.word_list()), sample);
  EXPECT_EQ(Sorted(store::ReadWordList(first.word_list()).entries), Sorted(wanted));
}

}  // namespace
}  // namespace e2e
