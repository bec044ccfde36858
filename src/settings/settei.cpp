#include "settings/settei.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dialogs/cColor.h"
#include "dialogs/cFontDlg.h"
#include "display/main_form.h"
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
constexpr const char* kLineBreakMarker = "→";
constexpr long kMaxEntries = 32767;

// Focus order of the visible controls; the hidden ones come after them.
enum TabOrder : int {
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

// A stored text that does not convert leaves its control as designed.
template <typename Apply>
void KeepDesignOnError(const char* key, Apply&& apply) {
  try {
    apply();
  } catch (const store::ConversionError& e) {
    std::fprintf(stderr, "sorazumi: ignoring the stored %s: %s\n", key, e.what());
  }
}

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
    if (store::NumericEquals(module1_.Provider_Val, 1))
      OB_goo.Value(true);
    else
      OB_lycos.Value(true);
  });
  KeepDesignOnError("appear", [&] {
    if (store::NumericEquals(module1_.Appear_Val, 1)) {
      OB_random.Value(true);
      Frameabc.Visible(false);
    } else {
      OB_abc.Value(true);
    }
  });
  KeepDesignOnError("conti", [&] {
    if (store::NumericEquals(module1_.Conti_Val, 1))
      OB_cont.Value(true);
    else
      OB_first.Value(true);
  });
  KeepDesignOnError("super", [&] {
    if (store::NumericEquals(module1_.Super_Val, 1)) {
      OB_terop.Value(true);
      Framefont.Visible(true);
    } else {
      OB_sykhe.Value(true);
      Framefont.Visible(false);
    }
  });
  KeepDesignOnError("timing", [&] {
    // The scroll bar cannot take a time outside its range: the nearest end.
    const double stored = store::RoundHalfEven(store::StrictNumber(module1_.Timing_Val));
    const double clamped = std::fmin(std::fmax(stored, HScroll1.Min()), HScroll1.Max());
    if (clamped != stored)
      std::fprintf(stderr, "sorazumi: the stored timing %s is outside %d to %d\n",
                   module1_.Timing_Val.c_str(), HScroll1.Min(), HScroll1.Max());
    HScroll1.Value(static_cast<int>(clamped));
  });

  // The first touch of the display window: its load step runs here, hidden.
  MainForm& display = module1_.mainform();
  Labelfont.FontName(module1_.GetSetting("font", display.Label1.FontName()));
  KeepDesignOnError("fontsize", [&] {
    Labelfont.FontSize(store::ToSingle(
        module1_.GetSetting("fontsize", store::SingleText(display.Label1.FontSize()))));
  });
  KeepDesignOnError("fontbold", [&] {
    Labelfont.FontBold(store::ToBoolean(
        module1_.GetSetting("fontbold", store::BooleanText(display.Label1.FontBold()))));
  });
  KeepDesignOnError("fontitalic", [&] {
    Labelfont.FontItalic(store::ToBoolean(
        module1_.GetSetting("fontitalic", store::BooleanText(display.Label1.FontItalic()))));
  });
  KeepDesignOnError("fontcolor", [&] {
    Labelfont.ForeColor(static_cast<Color>(store::ToInt32(module1_.GetSetting(
        "fontcolor", store::IntegerText(AsInt32(display.Label1.ForeColor()))))));
  });
  KeepDesignOnError("backcolor", [&] {
    Cmd_backcolor.BackColor(static_cast<Color>(store::ToInt32(
        module1_.GetSetting("backcolor", store::IntegerText(AsInt32(display.BackColor()))))));
  });
  init_custom_colors();
  read_word_list();
}

void SETTEI::read_word_list() {
  // A file that fails part-way keeps what was read; the display's own read
  // has already refused a missing or short file.
  const store::WordListRead list = store::ReadWordList(module1_.word_list().ReadPath());
  module1_.Word_Count = list.count_item;
  for (const std::string& entry : list.entries) List_Words.AddItem(entry);
}

void SETTEI::Cmd_font_Click() {
  runtime().MsgBox("縦書き用フォント（頭が＠）を選んでください");
  choose_font();
}

void SETTEI::choose_font() {
  cFontDlg dialog(runtime());
  LabelFontTarget target(Labelfont);
  dialog.ShowFont(target, *this, toolkit::SCREEN_FONTTYPE, 0x00012543, 8, 72, true);
}

void SETTEI::Cmd_backcolor_Click() { choose_backcolor(); }

void SETTEI::choose_backcolor() {
  // A dialog that fails inside changes nothing, and the dialog goes on.
  try {
    cColor dialog(runtime());
    dialog.Color(static_cast<std::int32_t>(Cmd_backcolor.BackColor()));
    for (int i = 0; i < 16; ++i) dialog.CustomColor(i, Custom_Colors[i]);
    if (dialog.ShowColor(static_cast<std::uint32_t>(hWnd()), 3)) {
      Cmd_backcolor.BackColor(static_cast<Color>(dialog.Color()));
      for (int i = 0; i < 16; ++i) Custom_Colors[i] = dialog.CustomColor(i);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sorazumi: the colour dialog failed: %s\n", e.what());
  }
}

void SETTEI::init_custom_colors() {
  for (int i = 15; i >= 0; --i) Custom_Colors[i] = 0x0000FFFF + (16 * i + 15) * 0x10000;
}

void SETTEI::OB_abc_Click() {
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
    if (n > kMaxEntries)
      throw store::WordListError(std::to_string(n) + " entries, at most " +
                                 std::to_string(kMaxEntries) + " fit");
    store::FolderForSaving folder(path);
    store::WriteWordList(path, entries);
    folder.Keep();
    return true;
  } catch (const store::WordListError& e) {
    std::fprintf(stderr, "sorazumi: %s\n", e.what());
    runtime().MsgBox("データファイル「" + path.string() + "」に書き込めませんでした。\n" +
                     e.what() + "\n\n一覧も設定も保存されていません。");
    return false;
  }
}

bool SETTEI::store_settings() {
  const std::pair<const char*, std::string> settings[] = {
      {"provider", OB_goo.Value() ? "1" : "2"},
      {"appear", OB_random.Value() ? "1" : "2"},
      {"conti", OB_cont.Value() ? "1" : "2"},
      {"super", OB_terop.Value() ? "1" : "2"},
      {"font", Labelfont.FontName()},
      {"fontsize", store::SingleText(Labelfont.FontSize())},
      {"fontcolor", " 16777215"},
      {"fontbold", store::BooleanText(Labelfont.FontBold())},
      {"fontitalic", store::BooleanText(Labelfont.FontItalic())},
      {"backcolor", store::IntegerText(AsInt32(Cmd_backcolor.BackColor()))},
      {"num", "0"},
      {"timing", store::IntegerText(HScroll1.Value())},
  };
  for (const auto& [key, text] : settings) {
    try {
      module1_.SaveSetting(key, text);
    } catch (const store::StoreError& e) {
      std::fprintf(stderr, "sorazumi: %s\n", e.what());
      runtime().MsgBox(std::string("設定「") + key + "」を保存できませんでした。\n" + e.what());
      return false;
    }
  }
  return true;
}

void SETTEI::Cmd_Add_Click() {
  const std::string entry = ToCodePageForms(Text_text.Text());
  if (const auto problem = EntryProblem(entry)) {
    runtime().MsgBox(*problem);
    return;
  }
  if (List_Words.size() >= kMaxEntries) {
    runtime().MsgBox("これ以上追加できません。\n一覧に入れられる言葉は " +
                     std::to_string(kMaxEntries) + " 件までです。");
    return;
  }
  List_Words.AddItem(entry);
  Text_text.Text("");
}

void SETTEI::Cmd_LF_Click() { Text_text.SelText(kLineBreakMarker); }

void SETTEI::Cmd_Del_Click() {
  runtime().MsgBox(std::to_string(List_Words.size()));
  if (List_Words.ListIndex() == -1) return;
  List_Words.RemoveSelected();
}

}  // namespace sorazumi
