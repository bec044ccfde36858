#pragma once
#include <clocale>
#include <string>

namespace testing_support {

// Puts one category of the C library's locale into `name` for one scope, as
// GTK's start puts the user's; ok() is false where the system lacks it.
class ScopedLocale {
 public:
  ScopedLocale(int category, const char* name) : category_(category) {
    if (const char* old = std::setlocale(category, nullptr)) old_ = old;
    ok_ = std::setlocale(category, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(category_, old_.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

  bool ok() const { return ok_; }

 private:
  int category_;
  std::string old_;
  bool ok_ = false;
};

// The locales whose decimal mark is a comma, as the set-up generates them.
inline constexpr const char* kCommaDecimalLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8"};

}  // namespace testing_support
