#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace toolkit {

// Orders texts as the user's locale does, without regard to letter case (ICU
// collation at secondary strength).
class Collator {
 public:
  // The ICU locale of the first of LC_ALL, LC_COLLATE and LANG that is set and
  // not empty, without its encoding and modifier; Japanese where that is C or
  // POSIX or nothing is set.
  static std::string LocaleFromEnvironment(const char* lc_all, const char* lc_collate,
                                           const char* lang);
  static std::string LocaleFromEnvironment();

  // An unknown locale falls back to the root order, as ICU does.
  explicit Collator(const std::string& icu_locale);
  ~Collator();
  Collator(const Collator&) = delete;
  Collator& operator=(const Collator&) = delete;

  // Bytes whose order (as unsigned bytes) is the order of the texts: texts that
  // compare equal have equal keys. Invalid UTF-8 counts as U+FFFD.
  std::string sort_key(std::string_view utf8) const;

  const std::string& locale() const { return locale_; }

 private:
  struct Impl;
  std::string locale_;
  std::unique_ptr<Impl> impl_;
};

// Thrown when ICU cannot open any collator at all.
class CollationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace toolkit
