#ifndef QUARNEL_SYSTEM_POSIX_CODE_PAGE_TEXT_H
#define QUARNEL_SYSTEM_POSIX_CODE_PAGE_TEXT_H

// Text in a single-byte code page as UTF-8 and back, by the C library's
// iconv, which knows every code page of DOS and Windows lists.

#include <iconv.h>

#include <string>
#include <string_view>

namespace quarnel {

class CodePageText {
 public:
  // CodePage: a number such as 866 or 1251, iconv's CP866 or CP1251.
  explicit CodePageText(unsigned CodePage);
  ~CodePageText();
  CodePageText(const CodePageText&) = delete;
  CodePageText& operator=(const CodePageText&) = delete;

  // Bytes in the code page as UTF-8; false when a byte has no character
  // there (or iconv does not know the code page).
  bool Decode(std::string_view Bytes, std::string& Utf8);
  // UTF-8 in the code page; false when it holds a character the code page
  // lacks.
  bool Encode(std::string_view Utf8, std::string& Bytes);

 private:
  static bool Convert(iconv_t Converter, std::string_view From, std::string& Into);

  iconv_t ToUtf8_;
  iconv_t FromUtf8_;
};

}  // namespace quarnel

#endif
