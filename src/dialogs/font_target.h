#pragma once
#include <cstdint>
#include <string>

namespace toolkit {
class Label;
}

namespace sorazumi {

// The font of an object that the font dialog edits.
class FontObject {
 public:
  virtual ~FontObject() = default;
  virtual std::string Name() const = 0;
  virtual float Size() const = 0;
  virtual bool Bold() const = 0;
  virtual bool Italic() const = 0;
  virtual bool Underline() const = 0;
  virtual bool Strikethrough() const = 0;
  virtual void Name(const std::string& v) = 0;
  virtual void Size(float v) = 0;
  virtual void Bold(bool v) = 0;
  virtual void Italic(bool v) = 0;
  virtual void Underline(bool v) = 0;
  virtual void Strikethrough(bool v) = 0;
};

// An object with a font, a text colour and a repaint. A member throws an
// error of the toolkit's when the object has no such property.
class FontTarget {
 public:
  virtual ~FontTarget() = default;
  virtual FontObject& Font() = 0;
  virtual std::int32_t ForeColor() const = 0;
  virtual void ForeColor(std::int32_t v) = 0;
  virtual void Refresh() = 0;
};

// A label as a font dialog's target.
class LabelFontTarget : public FontTarget, private FontObject {
 public:
  explicit LabelFontTarget(toolkit::Label& label) : label_(label) {}

  FontObject& Font() override { return *this; }
  std::int32_t ForeColor() const override;
  void ForeColor(std::int32_t v) override;
  void Refresh() override;

 private:
  std::string Name() const override;
  float Size() const override;
  bool Bold() const override;
  bool Italic() const override;
  bool Underline() const override;
  bool Strikethrough() const override;
  void Name(const std::string& v) override;
  void Size(float v) override;
  void Bold(bool v) override;
  void Italic(bool v) override;
  void Underline(bool v) override;
  void Strikethrough(bool v) override;

  toolkit::Label& label_;
};

}  // namespace sorazumi
