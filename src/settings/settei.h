#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "store/word_list_file.h"
#include "toolkit/command_button.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/list_box.h"
#include "toolkit/controls/option_button.h"
#include "toolkit/controls/scroll_bar.h"
#include "toolkit/controls/text_box.h"
#include "toolkit/form.h"
#include "toolkit/frame.h"

namespace sorazumi {

class Module1;

// The settings dialog: the word list, the display time and the display font,
// and the stored options that its hidden controls carry through a save.
class SETTEI : public toolkit::Form {
 public:
  explicit SETTEI(Module1& module1);

  // In the order of the form: frames before the controls they hold.
  toolkit::Frame Frameback;
  toolkit::CommandButton Cmd_backcolor;
  toolkit::Frame Framefont;
  toolkit::CommandButton Cmd_font;
  toolkit::Frame Framesuper;
  toolkit::OptionButton OB_sykhe;
  toolkit::OptionButton OB_terop;
  toolkit::Frame Frameabc;
  toolkit::OptionButton OB_first;
  toolkit::OptionButton OB_cont;
  toolkit::Frame Frame_timing;
  toolkit::HScrollBar HScroll1;
  toolkit::Label Label2;
  toolkit::Label Label1;
  toolkit::Frame Frame_type;
  toolkit::OptionButton OB_random;
  toolkit::OptionButton OB_abc;
  toolkit::CommandButton Command3;
  toolkit::Frame Frame_pro;
  toolkit::OptionButton OB_lycos;
  toolkit::OptionButton OB_goo;
  toolkit::Frame Frame1;
  toolkit::TextBox Text_text;
  toolkit::CommandButton Cmd_LF;
  toolkit::CommandButton Cmd_Del;
  toolkit::CommandButton Cmd_Add;
  toolkit::ListBox List_Words;
  toolkit::Label Labelfont;

  // The colour dialog's sixteen custom colours, 0x00BBGGRR.
  std::array<std::int32_t, 16> Custom_Colors{};

 protected:
  void Form_Load() override;

 private:
  void OB_abc_Click();
  void OB_random_Click();
  void OB_sykhe_Click();
  void OB_terop_Click();
  void Command3_Click();
  void Cmd_Add_Click();
  void Cmd_LF_Click();
  void Cmd_Del_Click();
  void Cmd_font_Click();
  void choose_font();
  void Cmd_backcolor_Click();
  void choose_backcolor();
  void init_custom_colors();
  void read_word_list();
  // The save's steps; false when one failed and the user was told.
  bool write_word_list();
  bool store_settings();
  // Whether the file a save would replace is still what the dialog read, or the user chose
  // to replace it all the same.
  bool may_replace(const std::filesystem::path& path);

  // A setting as the save writes it: its key, the state of its control, and its text.
  struct SettingText {
    const char* key;
    std::string state;
    std::string text;
  };
  std::vector<SettingText> settings_to_store() const;

  Module1& module1_;
  // The bytes of entries that the file held and a fresh encoding would change.
  store::KeptEntryBytes kept_bytes_;
  // The word list file the dialog read, and what it was then.
  std::filesystem::path read_path_;
  store::FileState read_state_;
  // What the load found stored, and the state each control had then.
  std::map<std::string, std::string, std::less<>> stored_texts_;
  std::map<std::string, std::string, std::less<>> loaded_states_;
};

}  // namespace sorazumi
