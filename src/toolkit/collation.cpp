/*
 * Turns UTF-8 text into ICU sort keys, byte strings whose plain byte order is the collation order
 * of a locale. The locale name can be taken from the environment; the constructor opens one
 * collator for it, which sort_key then uses for its keys. Compare only keys made with the same
 * locale and strength.
 */
#include "toolkit/collation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <vector>

namespace toolkit {

struct Collator::Impl {
  UCollator* collator = nullptr;
  ~Impl() {
    if (collator) ucol_close(collator);
  }
};

std::string Collator::LocaleFromEnvironment(const char* lc_all, const char* lc_collate,
                                            const char* lang) {
  const char* chosen = nullptr;
  for (const char* v : {lc_all, lc_collate, lang}) {
    if (v && *v) {
      chosen = v;
      break;
    }
  }
  std::string name = chosen ? chosen : "";
  // "ja_JP.UTF-8@modifier": ICU wants the language and territory.
  name = name.substr(0, name.find_first_of(".@"));
  // "C.UTF-8" has been cut to "C" by now, so it gives "ja", as does an environment with nothing
  // set.
  if (name.empty() || name == "C" || name == "POSIX") return "ja";
  return name;
}

std::string Collator::LocaleFromEnvironment() {
  return LocaleFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_COLLATE"),
                               std::getenv("LANG"));
}

Collator::Collator(const std::string& icu_locale)
    : locale_(icu_locale), impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  impl_->collator = ucol_open(icu_locale.c_str(), &status);
  if (U_FAILURE(status)) {
    // ICU calls return at once while status holds a failure, so it is cleared before the root
    // locale is tried.
    status = U_ZERO_ERROR;
    impl_->collator = ucol_open("", &status);
  }
  if (U_FAILURE(status) || !impl_->collator)
    throw CollationError(std::string("no collator for ") + icu_locale + ": " + u_errorName(status));
  // Secondary: accents count, letter case does not.
  ucol_setStrength(impl_->collator, UCOL_SECONDARY);
}

Collator::~Collator() = default;

std::string Collator::sort_key(std::string_view utf8) const {
  // UTF-16 needs no more units than UTF-8 has bytes; the extra one leaves room for the terminator.
  std::vector<UChar> text(utf8.size() + 1);
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(text.data(), static_cast<int32_t>(text.size()), &length, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) length = 0;

  std::string key(64, '\0');
  for (;;) {
    const int32_t needed =
        ucol_getSortKey(impl_->collator, text.data(), length,
                        reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    // The size needed includes the closing zero: 65 means a second pass, then a 64-byte key.
    if (needed <= static_cast<int32_t>(key.size())) {
      // The key ends with a zero byte that orders nothing.
      key.resize(needed > 0 ? static_cast<std::size_t>(needed - 1) : 0);
      return key;
    }
    key.resize(static_cast<std::size_t>(needed));
  }
}

}  // namespace toolkit
