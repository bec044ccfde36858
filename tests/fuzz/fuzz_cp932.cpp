// Decoding never fails, and a decoded text encodes and decodes back to itself unless it
// holds U+FFFD (an undecodable unit, which has no code). Inputs that are valid UTF-8 are
// also tried as text to encode.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/cp932.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

void CheckRoundTrip(const std::string& text) {
  std::string encoded;
  try {
    encoded = store::Utf8ToCp932(text);
  } catch (const store::EncodingError&) {
    return;
  }
  if (store::Cp932ToUtf8(encoded) != text) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string text = store::Cp932ToUtf8(bytes);
  try {
    std::string encoded = store::Utf8ToCp932(text);
    if (store::Cp932ToUtf8(encoded) != text) __builtin_trap();
    // Each code and the form Windows prefers for its character have the same length.
    if (encoded.size() != size) __builtin_trap();
  } catch (const store::EncodingError&) {
    // Every mapped character has a code; only replacements may fail.
    if (text.find(kReplacement) == std::string::npos) __builtin_trap();
  }
  CheckRoundTrip(std::string(bytes));
  return 0;
}
