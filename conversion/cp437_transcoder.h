#ifndef QUARNEL_CONVERSION_CP437_TRANSCODER_H
#define QUARNEL_CONVERSION_CP437_TRANSCODER_H

// Descriptions of a UTF-8 list turned into code page 437, for the readers
// that decode their listing so.

#include <cstdint>
#include <string>
#include <string_view>

namespace quarnel {

class Cp437Transcoder {
 public:
  // Text in code page 437 when it is well-formed UTF-8 with a byte above
  // 127: each character as its code, '?' for one the code page lacks. Any
  // other Text is given back as it is (ASCII, or bytes of another code).
  // Views Text or the transcoder's own buffer, until the next call.
  std::string_view InCp437(std::string_view Text);
  // How many characters became '?' in the last call.
  std::uint64_t LastReplaced() const { return LastReplaced_; }

 private:
  std::string Bytes_;
  std::uint64_t LastReplaced_ = 0;
};

// The code page 437 code of a character above U+007F, or 0 when it has none.
unsigned char Cp437CodeOf(char32_t CodePoint);

}  // namespace quarnel

#endif
