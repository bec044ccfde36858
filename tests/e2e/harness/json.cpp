/*
 * Turns text into a tree of Json values by recursive descent and hands the parts back through
 * checked accessors. One parser object walks a single view with one position: value() looks at the
 * next character that is no blank, picks a branch and calls itself for members and elements. The
 * accessors convert nothing: asking for another type than the one stored throws.
 */
#include "e2e/harness/json.h"

#include <cstdlib>

#include "e2e/harness/harness_error.h"

namespace e2e {

class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {}

  Json document() {
    Json v = value();
    skip_blanks();
    // One value must fill the text but for blanks: "1 2" stops at offset 2 and fails.
    if (at_ < text_.size()) fail("text after the value");
    return v;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw HarnessError("not JSON (" + what + " at " + std::to_string(at_) + ")");
  }
  void skip_blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
      ++at_;
  }
  // Leaves the character unread but moves past the blanks before it, and throws at the end of the
  // text, so callers may index at_ right after.
  char peek() {
    skip_blanks();
    if (at_ >= text_.size()) fail("end of text");
    return text_[at_];
  }
  void expect(char c) {
    if (peek() != c) fail(std::string("no '") + c + "'");
    ++at_;
  }
  // Skips no blanks itself, relying on the peek() in value(). It moves on only after a full match,
  // so a failed try leaves at_ for the next one.
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }

  Json value() {
    // Starts as null, which is why the "null" branch below has nothing to assign.
    Json v;
    const char c = peek();
    if (c == '{') {
      ++at_;
      Json::Object o;
      if (peek() != '}') {
        for (;;) {
          // A key must follow each comma, so {"a":1,} fails here at the brace.
          std::string key = string();
          expect(':');
          // When a key is repeated, the last value wins.
          o[key] = value();
          if (peek() == ',') {
            ++at_;
            continue;
          }
          break;
        }
      }
      expect('}');
      v.value_ = std::move(o);
    } else if (c == '[') {
      ++at_;
      Json::Array a;
      if (peek() != ']') {
        for (;;) {
          a.push_back(value());
          if (peek() == ',') {
            ++at_;
            continue;
          }
          break;
        }
      }
      expect(']');
      v.value_ = std::move(a);
    } else if (c == '"') {
      v.value_ = string();
    } else if (word("true")) {
      v.value_ = true;
    } else if (word("false")) {
      v.value_ = false;
    } else if (word("null")) {
    } else {
      // Takes the longest run of number characters, then copies it because strtod needs a
      // terminated string: "-1.5e3," takes six characters and gives -1500.
      std::size_t n = 0;
      while (at_ + n < text_.size() &&
             std::string_view("+-0123456789.eE").find(text_[at_ + n]) != std::string_view::npos)
        ++n;
      if (n == 0) fail("no value");
      const double d = std::strtod(std::string(text_.substr(at_, n)).c_str(), nullptr);
      at_ += n;
      v.value_ = d;
    }
    return v;
  }

  std::string string() {
    expect('"');
    std::string s;
    // Reads characters raw, so blanks inside the quotes are kept. Unterminated text leaves the
    // loop too and fails in the expect() after it.
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c == '\\') {
        if (at_ >= text_.size()) fail("end in an escape");
        const char e = text_[at_++];
        switch (e) {
          case 'n':
            c = '\n';
            break;
          case 't':
            c = '\t';
            break;
          case 'r':
            c = '\r';
            break;
          case 'b':
            c = '\b';
            break;
          case 'f':
            c = '\f';
            break;
          case 'u': {
            if (at_ + 4 > text_.size()) fail("short \\u escape");
            const unsigned code = std::stoul(std::string(text_.substr(at_, 4)), nullptr, 16);
            at_ += 4;
            // Names and titles only: code points beyond the first plane stay escaped.
            if (code < 0x80) {
              s += static_cast<char>(code);
            } else if (code < 0x800) {
              // Two UTF-8 bytes, six low bits in the second: 00e9 becomes C3 A9.
              s += static_cast<char>(0xC0 | (code >> 6));
              s += static_cast<char>(0x80 | (code & 0x3F));
            } else {
              s += static_cast<char>(0xE0 | (code >> 12));
              s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
              s += static_cast<char>(0x80 | (code & 0x3F));
            }
            // The bytes are already appended, so the common append below must be skipped.
            continue;
          }
          default:
            // A quote, backslash or slash stands for itself.
            c = e;
        }
      }
      s += c;
    }
    expect('"');
    return s;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

Json Json::Parse(std::string_view text) { return JsonParser(text).document(); }

namespace {
template <typename T>
const T& As(const auto& variant, const char* what) {
  if (const T* v = std::get_if<T>(&variant)) return *v;
  throw HarnessError(std::string("JSON value is not ") + what);
}
}  // namespace

const Json::Array& Json::array() const { return As<Array>(value_, "an array"); }
const Json::Object& Json::object() const { return As<Object>(value_, "an object"); }
const std::string& Json::string() const { return As<std::string>(value_, "a string"); }
double Json::number() const { return As<double>(value_, "a number"); }
bool Json::boolean() const { return As<bool>(value_, "a boolean"); }

// Throws when this value is no object. An absent key gives a shared null, so a further [] on that
// result throws as well.
const Json& Json::operator[](const std::string& key) const {
  static const Json kNull;
  const Object& o = object();
  const auto it = o.find(key);
  return it == o.end() ? kNull : it->second;
}

}  // namespace e2e
