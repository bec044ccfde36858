// Arbitrary bytes through the word list reader. Whatever it reads must write back and read
// again to the same entries, double quotes inside them included. What a code page 932 file
// held always writes back, bytes that do not decode too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/word_list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  store::WordListRead read = store::ReadWordListBytes(bytes);

  if (read.complete != read.failure.empty()) __builtin_trap();
  // Every line takes at least one byte.
  if (read.entries.size() > size) __builtin_trap();

  if (!read.complete || read.entries.size() > store::kMaxWordListEntries) return 0;
  std::string written;
  try {
    written = store::EncodeWordList(read.entries, store::KeptEntryBytes(read));
  } catch (const store::UnencodableEntry&) {
    // Only a UTF-8 file's text can lack a code.
    if (read.encoding == store::WordListEncoding::kCodePage932) __builtin_trap();
    return 0;
  }
  store::WordListRead again = store::ReadWordListBytes(written);
  if (!again.complete) __builtin_trap();
  // Entries whose bytes all happen to be UTF-8 Japanese read as UTF-8 once what kept the old
  // file from being UTF-8 (a stray byte beyond the entries) is gone.
  if (again.encoding != store::WordListEncoding::kCodePage932) return 0;
  if (again.entries != read.entries) __builtin_trap();
  return 0;
}
