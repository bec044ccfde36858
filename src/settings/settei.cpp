/*
 * Fills the settings dialog from the stored texts, lets the user edit, and writes the word list
 * and then the settings back. Loading records each setting's stored text together with the state
 * its control ended up in; saving compares states and writes the stored text again where nothing
 * moved. The word list has a similar guard: the state of the file at reading is compared with the
 * file about to be replaced. Both records must be taken during the load, before the user can edit.
 * A hidden label and the background colour button hold the display's look in between.
 */
#include "settings/settei.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "dialogs/cColor.h"
#include "dialogs/cFontDlg.h"
#include "display/main_form.h"
#include "display/stored_look.h"
#include "report/log.h"
#include "report/pass_over.h"
#include "settings/entry_text.h"
#include "startup/module1.h"
#include "store/conversions.h"
#include "store/settings_store.h"
#include "store/word_list_file.h"
#include "store/word_list_location.h"
#include "toolkit/common_dialogs/records.h"
#include "toolkit/runtime.h"

namespace sorazumi {

namespace {

using toolkit::Color;

// The client area as designed, in twips.
constexpr float kClientWidth = 4035;
constexpr float kClientHeight = 7185;
// Held as long because the list box counts it is compared with are long too, which keeps the
// comparisons signed.
constexpr long kMaxEntries = static_cast<long>(store::kMaxWordListEntries);

// Focus order of the visible controls; the hidden ones come after them.
enum TabOrder : int {
  // Numbering starts at 0, so the visible controls take 0 to 7 and every hidden control shares 8,
  // kTabHidden.
  kTabCommand3,
  kTabListWords,
  kTabCmdAdd,
  kTabCmdDel,
  kTabCmdFont,
  kTabCmdLF,
  kTabTextText,
  kTabHScroll1,
  kTabHidden,
};

toolkit::Geometry At(float left, float top, float width, float height) {
  return {left, top, width, height};
}

// A stored text that does not convert leaves its control as it is.
template <typename Apply>
void KeepDesignOnError(const char* key, Apply&& apply) {
  // Only a failed conversion is passed over; any other exception leaves Form_Load. The steps given
  // here compare the text before they touch a control, so a throw leaves the designed choice
  // standing.
  report::PassOver<store::ConversionError>(apply, [&](const std::exception& e) {
    report::Log(report::Level::kWarning,
                std::string("ignoring the stored ") + key + ": " + e.what());
  });
}

// The counterpart of the cast made when a colour is loaded: 0x80000006 is written as -2147483642
// and comes back with the same bits.
std::int32_t AsInt32(Color c) { return static_cast<std::int32_t>(c); }

}  // namespace

SETTEI::SETTEI(Module1& module1)
    : toolkit::Form(module1.runtime(), {.geometry = {0, 0, kClientWidth, kClientHeight},
                                        .Caption = "設定",
                                        .BackColor = 0x8000000F,
                                        .style = toolkit::WindowStyle::FixedDialog,
                                        .StartUpCentred = true}),
      Frameback(*this, "Frameback",
                {.geometry = At(7200, 2760, 852, 972), .Visible = false, .Caption = "背景色"}),
      Cmd_backcolor(*this, "Cmd_backcolor",
                    {.geometry = At(240, 360, 372, 372),
                     .Container = &Frameback,
                     .TabIndex = kTabHidden,
                     .Caption = "\u3000\u3000\u3000",
                     .Style = toolkit::kButtonGraphical,
                     .BackColor = 0x00C0C0FF}),
      Framefont(*this, "Framefont", {.geometry = At(1440, 5400, 972, 972), .Caption = "font"}),
      Cmd_font(*this, "Cmd_font",
               {.geometry = At(120, 360, 732, 372),
                .Container = &Framefont,
                .TabIndex = kTabCmdFont,
                .Caption = "font"}),
      Framesuper(*this, "Framesuper",
                 {.geometry = At(6600, 3960, 1572, 972), .Visible = false, .Caption = "表示方式"}),
      OB_sykhe(*this, "OB_sykhe",
               {.geometry = At(240, 600, 1092, 252),
                .Container = &Framesuper,
                .TabIndex = kTabHidden,
                .Caption = "サイケ"}),
      OB_terop(*this, "OB_terop",
               {.geometry = At(240, 240, 1092, 252),
                .Container = &Framesuper,
                .TabIndex = kTabHidden,
                .Caption = "テロップ",
                .Value = true}),
      Frameabc(*this, "Frameabc",
               {.geometry = At(6120, 1680, 1572, 972), .Visible = false, .Caption = "abc"}),
      OB_first(*this, "OB_first",
               {.geometry = At(240, 600, 1092, 252),
                .Container = &Frameabc,
                .TabIndex = kTabHidden,
                .Caption = "始めから"}),
      OB_cont(*this, "OB_cont",
              {.geometry = At(240, 240, 1212, 252),
               .Container = &Frameabc,
               .TabIndex = kTabHidden,
               .Caption = "続き"}),
      Frame_timing(*this, "Frame_timing",
                   {.geometry = At(240, 4320, 3615, 972), .Caption = "表示時間"}),
      HScroll1(*this, "HScroll1",
               {.geometry = At(240, 600, 3135, 255),
                .Container = &Frame_timing,
                .TabIndex = kTabHScroll1,
                .AccessibleName = "表示時間",
                .Min = 1,
                .Max = 20,
                .Value = 1,
                .SmallChange = 1,
                .LargeChange = 1}),
      Label2(*this, "Label2",
             {.geometry = At(3000, 360, 345, 180),
              .Container = &Frame_timing,
              .AutoSize = true,
              .Caption = "長い"}),
      Label1(*this, "Label1",
             {.geometry = At(360, 360, 345, 180),
              .Container = &Frame_timing,
              .AutoSize = true,
              .Caption = "短い"}),
      Frame_type(*this, "Frame_type",
                 {.geometry = At(6720, 3840, 1572, 1092), .Visible = false, .Caption = "出題順序"}),
      OB_random(*this, "OB_random",
                {.geometry = At(240, 240, 972, 372),
                 .Container = &Frame_type,
                 .TabIndex = kTabHidden,
                 .Caption = "Random",
                 .Value = true}),
      OB_abc(*this, "OB_abc",
             {.geometry = At(240, 600, 972, 372),
              .Container = &Frame_type,
              .TabIndex = kTabHidden,
              .Caption = "abc"}),
      Command3(*this, "Command3",
               {.geometry = At(360, 6480, 3495, 492), .TabIndex = kTabCommand3, .Caption = "設定"}),
      Frame_pro(*this, "Frame_pro",
                {.geometry = At(6600, 3840, 1572, 1092), .Visible = false, .Caption = "接続先"}),
      OB_lycos(*this, "OB_lycos",
               {.geometry = At(240, 600, 732, 372),
                .Container = &Frame_pro,
                .TabIndex = kTabHidden,
                .Caption = "lycos"}),
      OB_goo(*this, "OB_goo",
             {.geometry = At(240, 240, 612, 372),
              .Container = &Frame_pro,
              .TabIndex = kTabHidden,
              .Caption = "goo",
              .Value = true}),
      Frame1(*this, "Frame1", {.geometry = At(240, 240, 3612, 3975), .Caption = "Sorazumi"}),
      Text_text(*this, "Text_text",
                {.geometry = At(480, 2640, 2775, 375),
                 .Container = &Frame1,
                 .TabIndex = kTabTextText,
                 .AccessibleName = "追加する言葉"}),
      Cmd_LF(*this, "Cmd_LF",
             {.geometry = At(480, 3000, 1575, 372),
              .Container = &Frame1,
              .TabIndex = kTabCmdLF,
              .Caption = "改行追加（→）"}),
      Cmd_Del(*this, "Cmd_Del",
              {.geometry = At(2040, 3360, 1212, 372),
               .Container = &Frame1,
               .TabIndex = kTabCmdDel,
               .Caption = "削除"}),
      Cmd_Add(*this, "Cmd_Add",
              {.geometry = At(480, 3360, 1092, 372),
               .Container = &Frame1,
               .TabIndex = kTabCmdAdd,
               .Caption = "追加"}),
      List_Words(*this, "List_Words",
                 {.geometry = At(480, 240, 2652, 2220),
                  .Container = &Frame1,
                  .TabIndex = kTabListWords,
                  .AccessibleName = "言葉の一覧",
                  .Sorted = true,
                  .MultiSelect = toolkit::kMultiSelectExtended}),
      // Holds the font choice; designed in the display's own font.
      Labelfont(*this, "Labelfont",
                {.geometry = At(7200, 3960, 612, 372),
                 .Visible = false,
                 .ForeColor = 0x80000006,
                 .font = {.Name = "@ＭＳ Ｐ明朝", .Size = 36},
                 .Caption = "Label1"}),
      module1_(module1) {
  // Handlers are attached once all controls are constructed, so the values given in the
  // initialisers above cannot run a handler that touches a control not yet built. They capture
  // this, which ties them to the lifetime of the form.
  OB_abc.Click = [this] { OB_abc_Click(); };
  OB_random.Click = [this] { OB_random_Click(); };
  OB_sykhe.Click = [this] { OB_sykhe_Click(); };
  OB_terop.Click = [this] { OB_terop_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Cmd_Add.Click = [this] { Cmd_Add_Click(); };
  Cmd_LF.Click = [this] { Cmd_LF_Click(); };
  Cmd_Del.Click = [this] { Cmd_Del_Click(); };
  Cmd_font.Click = [this] { Cmd_font_Click(); };
  Cmd_backcolor.Click = [this] { Cmd_backcolor_Click(); };
}

void SETTEI::Form_Load() {
  KeepDesignOnError("provider", [&] {
    // Any number other than 1 selects OB_lycos. A text that is no number throws before either
    // button is set, and OB_goo, selected by design, remains.
    if (store::NumericEquals(module1_.Provider_Val, 1))
      OB_goo.Value(true);
    else
      OB_lycos.Value(true);
  });
  // The order and where it resumes, as the display takes them.
  if (!DisplayTakesTwo(module1_.Appear_Val, "appear")) {
    // A text that is no number counts as not 2, so it ends here as well, after a warning.
    OB_random.Value(true);
    Frameabc.Visible(false);
  } else {
    OB_abc.Value(true);
  }
  if (!DisplayTakesTwo(module1_.Conti_Val, "conti"))
    OB_cont.Value(true);
  else
    OB_first.Value(true);
  KeepDesignOnError("super", [&] {
    if (store::NumericEquals(module1_.Super_Val, 1)) {
      OB_terop.Value(true);
      // The font frame is shown only with OB_terop, and is set here in step with the option, as
      // the two click handlers do later.
      Framefont.Visible(true);
    } else {
      OB_sykhe.Value(true);
      Framefont.Visible(false);
    }
  });
  {
    // The display holds the leading number: the scroll bar shows the nearest time it has.
    const double stored = store::RoundHalfEven(store::LeadingNumber(module1_.Timing_Val));
    // Clamping comes before the cast to int, so the cast cannot overflow. With the range 1 to 20,
    // a stored 25.5 rounds to 26, is clamped to 20 and is logged; 2.5 rounds to 2 and passes
    // unremarked. An untouched scroll bar still saves the original text, not the clamped number.
    const double clamped = std::fmin(std::fmax(stored, HScroll1.Min()), HScroll1.Max());
    if (clamped != stored)
      report::Log(report::Level::kWarning, "the stored timing " + module1_.Timing_Val +
                                               " is outside " + std::to_string(HScroll1.Min()) +
                                               " to " + std::to_string(HScroll1.Max()));
    HScroll1.Value(static_cast<int>(clamped));
  }

  // Each font and colour key as the display took it: the stored text in the same conversion,
  // and the display's value where there is none or it does not convert. The first display
  // value asked for is the display window's first touch: its load step runs there, hidden.
  MainForm& display = module1_.mainform();
  // Emptied first so that no text from an earlier load can be written back for a key that is no
  // longer stored.
  stored_texts_.clear();
  // All six values are copied from the display before the stored texts are applied. A key that is
  // missing or does not convert never reaches its setter below, so the value copied here is what
  // remains.
  Labelfont.FontName(display.Label1.FontName());
  Labelfont.FontSize(display.Label1.FontSize());
  Labelfont.FontBold(display.Label1.FontBold());
  Labelfont.FontItalic(display.Label1.FontItalic());
  Labelfont.ForeColor(display.Label1.ForeColor());
  Cmd_backcolor.BackColor(display.BackColor());
  ApplyStoredLook(
      [&](const char* key) {
        // The text is noted before it is converted, so one that fails to convert is noted too and
        // survives a save that leaves its control alone. A missing key gets no note, and the save
        // then writes the control's own text.
        std::optional<std::string> text = module1_.FindSetting(key);
        if (text) stored_texts_[key] = *text;
        return text;
      },
      {.font = [&](const std::string& v) { Labelfont.FontName(v); },
       .fontsize = [&](float v) { Labelfont.FontSize(v); },
       .fontbold = [&](bool v) { Labelfont.FontBold(v); },
       .fontitalic = [&](bool v) { Labelfont.FontItalic(v); },
       .fontcolor = [&](Color v) { Labelfont.ForeColor(v); },
       .backcolor = [&](Color v) { Cmd_backcolor.BackColor(v); }});
  // The run-wide texts: a missing key reads as "1", which its control writes back.
  stored_texts_["provider"] = module1_.Provider_Val;
  stored_texts_["appear"] = module1_.Appear_Val;
  stored_texts_["conti"] = module1_.Conti_Val;
  stored_texts_["super"] = module1_.Super_Val;
  stored_texts_["timing"] = module1_.Timing_Val;
  // The states must be taken after every control has its loaded value and before the user can
  // change one. Taken earlier, they would make the load itself look like an edit, and the save
  // would overwrite stored texts nobody touched.
  loaded_states_.clear();
  for (const SettingText& setting : settings_to_store())
    loaded_states_[setting.key] = setting.state;

  init_custom_colors();
  read_word_list();
}

void SETTEI::read_word_list() {
  // A file that fails part-way keeps what was read; the display's own read
  // has already refused a missing or short file.
  read_path_ = module1_.word_list().ReadPath();
  // The one result feeds three things: the entries fill the list, the state lets may_replace
  // notice a later change to the file, and the kept bytes go back to WriteWordList at the save.
  const store::WordListRead list = store::ReadWordList(read_path_);
  read_state_ = list.state;
  module1_.Word_Count = list.count_item;
  kept_bytes_ = store::KeptEntryBytes(list);
  // The list box is sorted, so entries are shown, and later saved, in its order and not in the
  // order of the file.
  for (const std::string& entry : list.entries) List_Words.AddItem(entry);
}

void SETTEI::Cmd_font_Click() {
  runtime().MsgBox("縦書き用フォント（頭が＠）を選んでください");
  choose_font();
}

void SETTEI::choose_font() {
  cFontDlg dialog(runtime());
  // The choice lands in the hidden Labelfont, not in the display. settings_to_store reads the font
  // from that label, so a choice takes effect in the store only when the user saves.
  LabelFontTarget target(Labelfont);
  dialog.ShowFont(target, *this, toolkit::SCREEN_FONTTYPE, 0x00012543, 8, 72, true);
}

void SETTEI::Cmd_backcolor_Click() { choose_backcolor(); }

void SETTEI::choose_backcolor() {
  // A dialog that fails inside changes nothing, and the dialog goes on.
  try {
    cColor dialog(runtime());
    dialog.Color(static_cast<std::int32_t>(Cmd_backcolor.BackColor()));
    // The custom colours are lent to the dialog here and copied back below only when ShowColor
    // returns true. Otherwise both they and the button's colour keep their values.
    for (int i = 0; i < 16; ++i) dialog.CustomColor(i, Custom_Colors[i]);
    if (dialog.ShowColor(static_cast<std::uint32_t>(hWnd()), 3)) {
      Cmd_backcolor.BackColor(static_cast<Color>(dialog.Color()));
      for (int i = 0; i < 16; ++i) Custom_Colors[i] = dialog.CustomColor(i);
    }
  } catch (const std::exception& e) {
    report::Log(report::Level::kError, std::string("the colour dialog failed: ") + e.what());
  }
}

void SETTEI::init_custom_colors() {
  // Red and green stay at 0xFF while blue is 16 * i + 15, which gives a ramp from yellow to white:
  // i = 0 yields 0x000FFFFF and i = 15 yields 0x00FFFFFF. The largest value fits a signed 32-bit
  // integer.
  for (int i = 15; i >= 0; --i) Custom_Colors[i] = 0x0000FFFF + (16 * i + 15) * 0x10000;
}

void SETTEI::OB_abc_Click() {
  // Where the list resumes matters only in list order, so its frame is shown with OB_abc and
  // hidden again by OB_random.
  Frameabc.Visible(true);
  Refresh();
}

void SETTEI::OB_random_Click() {
  Frameabc.Visible(false);
  Refresh();
}

void SETTEI::OB_sykhe_Click() { Framefont.Visible(false); }

void SETTEI::OB_terop_Click() { Framefont.Visible(true); }

void SETTEI::Command3_Click() {
  // The list goes first and the settings only after it succeeded; the error message in
  // store_settings relies on this when it says the list is saved. A failure, or a refusal to
  // replace the file, returns with the dialog still open and its edits intact. The program ends
  // only when both steps succeeded.
  if (!write_word_list()) return;
  if (!store_settings()) return;
  runtime().End();
}

bool SETTEI::write_word_list() {
  const auto path = module1_.word_list().SavePath();
  const long n = List_Words.size();
  std::vector<std::string> entries;
  entries.reserve(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) entries.push_back(List_Words.List(i));
  try {
    // Thrown inside the try block so that it reaches the same message as a failed write. The test
    // runs before the user is asked about replacing and before the disk is touched.
    if (n > kMaxEntries)
      throw store::WordListError(std::to_string(n) + " entries, at most " +
                                 std::to_string(kMaxEntries) + " fit");
    if (!may_replace(path)) return false;
    // Keep is reached only when WriteWordList returned. If the write throws, the folder object is
    // destroyed without having been told to keep anything.
    store::FolderForSaving folder(path);
    // The kept bytes go along so that entries the user did not change can be written with the
    // bytes they had, where a fresh encoding would give others.
    store::WriteWordList(path, entries, kept_bytes_);
    folder.Keep();
    // A save pressed again (after a setting failed) replaces what this one wrote.
    read_path_ = path;
    try {
      // The list is already written at this point, so failing to read its state is only a warning
      // and the save still counts as done. The older state then remains, and a second save may ask
      // before replacing.
      read_state_ = store::CurrentFileState(path);
    } catch (const std::system_error& e) {
      report::Log(report::Level::kWarning, e.what());
    }
    return true;
  } catch (const store::UnencodableEntry& e) {
    report::Log(report::Level::kError, e.what());
    runtime().MsgBox(UnsavableEntryMessage(e.entry(), e.character()) +
                     "\n\nデータファイルは元のままです。設定も保存されていません。");
    return false;
  } catch (const store::WordListError& e) {
    report::Log(report::Level::kError, e.what());
    runtime().MsgBox("データファイル「" + path.string() + "」に書き込めませんでした。\n" +
                     e.what() + "\n\n一覧も設定も保存されていません。");
    return false;
  }
}

// Existence, size and digest are compared, so a file that appeared, vanished or changed its
// content since the load leads to the question. A refusal returns false, which stops the whole
// save before anything is written.
bool SETTEI::may_replace(const std::filesystem::path& path) {
  // Where the dialog read another file (the list beside the program), the one it saves into
  // was not there.
  const store::FileState expected = path == read_path_ ? read_state_ : store::FileState{};
  store::FileState now;
  try {
    now = store::CurrentFileState(path);
  } catch (const std::system_error& e) {
    // Answering true hands the decision to the write that follows, whose own error handling then
    // tells the user.
    return true;  // what cannot be read is not compared; the save says why it fails
  }
  // The bytes decide: a file only touched holds no edit to lose.
  if (now.exists == expected.exists && now.size == expected.size && now.digest == expected.digest)
    return true;
  report::Log(report::Level::kWarning, path.string() + " changed after the dialog read it");
  return runtime().MsgBoxYesNo(
      "データファイル「" + path.string() +
          "」は、この画面が読み込んだ後にほかで書き換えられています。\n\n"
          "この画面の一覧で置き換えますか？\n"
          "置き換えないときは何も保存されず、この画面の編集はそのまま残ります。",
      "置き換える", "置き換えない");
}

// Called at the load for the states alone and at the save for states and texts. For most settings
// the two are equal. They differ for the font colour, whose state follows the label while its text
// is fixed, and for "num", whose state is empty.
std::vector<SETTEI::SettingText> SETTEI::settings_to_store() const {
  auto same = [](const char* key, std::string text) { return SettingText{key, text, text}; };
  // In the order they are written. The font colour is written as white whatever the font
  // dialog chose; a colour stored by other means stays as long as nothing changes it.
  return {
      same("provider", OB_goo.Value() ? "1" : "2"),
      same("appear", OB_random.Value() ? "1" : "2"),
      same("conti", OB_cont.Value() ? "1" : "2"),
      same("super", OB_terop.Value() ? "1" : "2"),
      same("font", Labelfont.FontName()),
      same("fontsize", store::SingleText(Labelfont.FontSize())),
      {"fontcolor", store::IntegerText(AsInt32(Labelfont.ForeColor())), " 16777215"},
      same("fontbold", store::BooleanText(Labelfont.FontBold())),
      same("fontitalic", store::BooleanText(Labelfont.FontItalic())),
      same("backcolor", store::IntegerText(AsInt32(Cmd_backcolor.BackColor()))),
      {"num", "", "0"},  // list order starts again at the first entry
      same("timing", store::IntegerText(HScroll1.Value())),
  };
}

bool SETTEI::store_settings() {
  for (const SettingText& setting : settings_to_store()) {
    // What the user left alone is written back as it was stored, so that a save changes
    // only what the user changed.
    std::string text = setting.text;
    // Two lookups decide whether the control is untouched: the text found at the load and the
    // state recorded then. If either is absent, the control's current text is written.
    const auto stored = stored_texts_.find(setting.key);
    const auto loaded = loaded_states_.find(setting.key);
    // The state of "num" is empty at load and save alike, so the comparison would always call it
    // unchanged; naming it here makes sure its "0" is written. The key is wrapped in a string_view
    // because == on two char pointers would compare addresses. For the other keys, a font size
    // stored as "12.0" is written back as "12.0" while the label still holds 12.
    if (std::string_view(setting.key) != "num" && stored != stored_texts_.end() &&
        loaded != loaded_states_.end() && loaded->second == setting.state)
      text = stored->second;
    try {
      // Settings are saved one at a time, so when one fails, those before it have already been
      // saved and those after it are not attempted. Returning false keeps the dialog open, and
      // pressing the button again goes through the list and all settings once more.
      module1_.SaveSetting(setting.key, text);
    } catch (const store::StoreError& e) {
      report::Log(report::Level::kError, e.what());
      runtime().MsgBox(std::string("設定「") + setting.key + "」を保存できませんでした。\n" +
                       e.what() + "\n\n一覧は保存されています。");
      return false;
    }
  }
  return true;
}

void SETTEI::Cmd_Add_Click() {
  // Converted before it is checked, so that the check, the list and the file all deal with the
  // same form of the text.
  const std::string entry = ToCodePageForms(Text_text.Text());
  if (const auto problem = EntryProblem(entry)) {
    runtime().MsgBox(*problem);
    // The text box is not cleared on a refusal, so the user can correct the entry and try again.
    return;
  }
  // Tested with >= because one more entry is about to be added: a list may reach exactly
  // kMaxEntries, which write_word_list accepts with its > test.
  if (List_Words.size() >= kMaxEntries) {
    runtime().MsgBox("これ以上追加できません。\n一覧に入れられる言葉は " +
                     std::to_string(kMaxEntries) + " 件までです。");
    return;
  }
  List_Words.AddItem(entry);
  Text_text.Text("");
}

// An entry must stay on one line of the file, so a break within it is put into the text as a
// marker instead of a real line break.
void SETTEI::Cmd_LF_Click() { Text_text.SelText(store::kLineBreakMarker); }

void SETTEI::Cmd_Del_Click() {
  // Shows the number of entries before the deletion, and does so even when there is nothing to
  // delete.
  runtime().MsgBox(std::to_string(List_Words.size()));
  // With no current entry the list is left alone. Otherwise all selected entries go at once, since
  // the list allows extended selection.
  if (List_Words.ListIndex() == -1) return;
  List_Words.RemoveSelected();
}

}  // namespace sorazumi
