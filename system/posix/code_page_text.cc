#include "system/posix/code_page_text.h"

namespace quarnel {
namespace {

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

std::string IconvName(unsigned CodePage) { return "CP" + std::to_string(CodePage); }

}  // namespace

CodePageText::CodePageText(unsigned CodePage)
    : ToUtf8_(iconv_open("UTF-8", IconvName(CodePage).c_str())),
      FromUtf8_(iconv_open(IconvName(CodePage).c_str(), "UTF-8")) {}

CodePageText::~CodePageText() {
  if (ToUtf8_ != NoConverter) iconv_close(ToUtf8_);
  if (FromUtf8_ != NoConverter) iconv_close(FromUtf8_);
}

bool CodePageText::Decode(std::string_view Bytes, std::string& Utf8) {
  return Convert(ToUtf8_, Bytes, Utf8);
}

bool CodePageText::Encode(std::string_view Utf8, std::string& Bytes) {
  return Convert(FromUtf8_, Utf8, Bytes);
}

// A single-byte character takes at most 4 bytes of UTF-8, and no UTF-8
// character fewer bytes than its single-byte form, so one pass fits.
bool CodePageText::Convert(iconv_t Converter, std::string_view From, std::string& Into) {
  Into.clear();
  if (Converter == NoConverter) return false;
  iconv(Converter, nullptr, nullptr, nullptr, nullptr);  // a fresh start
  Into.resize(From.size() * 4);
  char* In = const_cast<char*>(From.data());  // iconv's type; it does not write there
  std::size_t InLeft = From.size();
  char* Out = Into.data();
  std::size_t OutLeft = Into.size();
  const std::size_t Done = iconv(Converter, &In, &InLeft, &Out, &OutLeft);
  if (Done == static_cast<std::size_t>(-1) || InLeft != 0) return false;
  Into.resize(Into.size() - OutLeft);
  return true;
}

}  // namespace quarnel
