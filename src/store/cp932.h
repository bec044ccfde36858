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
  using std::runtime_error::runtime_error;
};

// Never fails. Each undecodable unit becomes one U+FFFD: a lead byte followed by a valid trail
// byte whose pair is unmapped counts as one unit (both bytes are consumed); a lead byte
// followed by anything else, or by nothing, is a unit of its own and the next byte is examined
// afresh. Every single byte is mapped, so nothing else is undecodable.
std::string Cp932ToUtf8(std::string_view bytes);

// Throws EncodingError for invalid UTF-8 and for any character without a code page 932 form;
// nothing is replaced.
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace store

#endif  // SORAZUMI_STORE_CP932_H_
