/*
 * Supplies test doubles for both ends of a font or colour dialog call. The recorder installs
 * itself in a Runtime, notes each record it is given, and then lets a test's handler alter the
 * record and its memory block and choose the return value. The target holds plain values for a
 * wrapper to read and write, and can be told to fail at one property. The owner is a bare form to
 * open the dialogs from.
 */
#pragma once
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "dialogs/font_target.h"
#include "toolkit/common_dialogs/choose_font.h"
#include "toolkit/form.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/property_error.h"
#include "toolkit/runtime.h"

namespace testing_support {

// A dialog that honours the records, as a test says: it notes what it was
// given and answers as told.
class RecordDialogs : public toolkit::CommonDialogs {
 public:
  // The Runtime must outlive this object, because the destructor calls it to withdraw the
  // registration. Declare the recorder after the Runtime.
  explicit RecordDialogs(toolkit::Runtime& runtime) : runtime_(runtime) {
    runtime.common_dialogs(this);
  }
  ~RecordDialogs() override { runtime_.common_dialogs(nullptr); }

  int ChooseFont(toolkit::Runtime& runtime, toolkit::CHOOSEFONTA& record) override {
    // Copied before the handler runs, so a test sees what the wrapper sent and not what the
    // handler made of it.
    font_record = record;
    // The span is a view into the runtime's global memory: what a handler writes there is what the
    // wrapper reads back.
    auto block = runtime.global_memory().at(record.lpLogFont, sizeof(toolkit::LOGFONTA));
    // With an empty block given_font keeps its earlier value.
    if (!block.empty()) given_font = toolkit::RecordFromBytes<toolkit::LOGFONTA>(block);
    if (on_font) return on_font(record, block);
    // Without a handler the dialog answers 0, which the wrappers take as cancelled.
    return 0;
  }
  int ChooseColor(toolkit::Runtime& runtime, toolkit::CHOOSECOLORA& record) override {
    color_record = record;
    auto block = runtime.global_memory().at(record.lpCustColors, 64);
    if (on_color) return on_color(record, block);
    return 0;
  }

  std::function<int(toolkit::CHOOSEFONTA&, std::span<std::uint8_t>)> on_font;
  std::function<int(toolkit::CHOOSECOLORA&, std::span<std::uint8_t>)> on_color;
  std::optional<toolkit::CHOOSEFONTA> font_record;
  std::optional<toolkit::LOGFONTA> given_font;
  std::optional<toolkit::CHOOSECOLORA> color_record;

 private:
  toolkit::Runtime& runtime_;
};

// An object with a font whose properties can be made to fail, noting writes.
class FakeTarget : public sorazumi::FontTarget, public sorazumi::FontObject {
 public:
  std::string name = "@ＭＳ Ｐ明朝";
  float size = 36;
  bool bold = false, italic = false, underline = false, strikethrough = false;
  std::int32_t fore_color = 0xFFFFFF;
  int refreshes = 0;
  bool has_font = true;
  std::string failing;  // the property that cannot be read or written

  // The target is its own font object, so one instance holds all the values a test compares.
  sorazumi::FontObject& Font() override {
    if (!has_font) throw toolkit::InvalidPropertyValue("no Font");
    return *this;
  }
  // The comma runs check() first. When it throws, nothing is read, and in the setters the old
  // value stays.
  std::int32_t ForeColor() const override { return check("ForeColor"), fore_color; }
  void ForeColor(std::int32_t v) override { check("ForeColor"), fore_color = v; }
  void Refresh() override { ++refreshes; }

  std::string Name() const override { return check("Name"), name; }
  float Size() const override { return check("Size"), size; }
  bool Bold() const override { return check("Bold"), bold; }
  bool Italic() const override { return check("Italic"), italic; }
  bool Underline() const override { return check("Underline"), underline; }
  bool Strikethrough() const override { return check("Strikethrough"), strikethrough; }
  void Name(const std::string& v) override { check("Name"), name = v; }
  void Size(float v) override { check("Size"), size = v; }
  void Bold(bool v) override { check("Bold"), bold = v; }
  void Italic(bool v) override { check("Italic"), italic = v; }
  void Underline(bool v) override { check("Underline"), underline = v; }
  void Strikethrough(bool v) override { check("Strikethrough"), strikethrough = v; }

 private:
  // Getter and setter pass the same name, so a failing property can be neither read nor written.
  void check(const char* property) const {
    if (failing == property) throw toolkit::InvalidPropertyValue(std::string("no ") + property);
  }
};

// A form that owns the dialogs.
class OwnerForm : public toolkit::Form {
 public:
  explicit OwnerForm(toolkit::Runtime& rt)
      : toolkit::Form(rt, {.geometry = {0, 0, 4000, 4000}, .Caption = "owner"}) {}
};

}  // namespace testing_support
