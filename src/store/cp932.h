// Windows code page 932, the encoding of the word list file.
//
// Decoding follows Microsoft's table, including the NEC and IBM extension rows, the
// user-defined area (0xF040-0xF9FC <-> U+E000-U+E757) and the few single bytes Windows maps
// to private-use characters (0x80, 0xA0, 0xFD-0xFF). Encoding writes the form Windows writes
// for characters with several codes: JIS rows first, then NEC row 13, then the IBM rows
// 0xFA-0xFC, and the NEC-selected IBM rows 0xED-0xEE last.
#ifndef SORAZUMI_STORE_CP932_H_
#define SORAZUMI_STORE_CP932_H_

#include <stdexcept>
#include <string>
#include <string_view>

namespace store {

// A character code page 932 cannot hold, or text that is not UTF-8.
class EncodingError : public std::runtime_error {
 public:
  explicit EncodingError(const std::string& what, char32_t character = 0)
      : std::runtime_error(what), character_(character) {}
  // The character without a code; 0 for text that is not UTF-8.
  char32_t character() const { return character_; }

 private:
  char32_t character_;
};

// Never fails. Each undecodable unit becomes one U+FFFD: a lead byte followed by a valid trail
// byte whose pair is unmapped counts as one unit (both bytes are consumed); a lead byte
// followed by anything else, or by nothing, is a unit of its own and the next byte is examined
// afresh. Every single byte is mapped, so nothing else is undecodable.
std::string Cp932ToUtf8(std::string_view bytes);

struct Cp932Decoding {
  std::string text;  // UTF-8, as Cp932ToUtf8 gives it
  // Whether encoding the text gives the same bytes back: false for bytes that do not decode
  // and for the second codes of characters that have several.
  bool encodes_back = true;
};
Cp932Decoding DecodeCp932(std::string_view bytes);

// Throws EncodingError for invalid UTF-8 and for any character without a code page 932 form;
// nothing is replaced.
std::string Utf8ToCp932(std::string_view utf8);

// The characters that Linux input methods and editors write where code page 932 has a form of
// its own (〜 for ～, − for －, and the like), turned into that form; all else, bytes that are
// not UTF-8 included, is left as it is.
std::string ToCodePageForms(std::string_view text);

}  // namespace store

#endif  // SORAZUMI_STORE_CP932_H_
