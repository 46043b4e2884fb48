#include "system/dos/list_coding.h"

namespace quarnel {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr unsigned char CtrlZ = 26;

}  // namespace

void ListCoding::Add(std::string_view Bytes) {
  for (const char Each : Bytes) {
    if (Ended_ || Marked_ || Broken_) return;
    const auto Byte = static_cast<unsigned char>(Each);
    if (Byte == CtrlZ) {
      Ended_ = true;
      return;
    }
    if (MarkMatched_ == Seen_ && Seen_ < ByteOrderMark.size() && Each == ByteOrderMark[Seen_])
      Marked_ = ++MarkMatched_ == ByteOrderMark.size();
    ++Seen_;
    AddByte(Byte);
  }
}

void ListCoding::AddByte(unsigned char Byte) {
  if (Needed_ > 0) {
    if (Byte < Low_ || Byte > High_) Broken_ = true;
    --Needed_;
    Low_ = 0x80;
    High_ = 0xBF;
    return;
  }
  if (Byte < 0x80) return;
  // The lead byte: how many continuation bytes follow, and the range of the
  // first, which keeps out overlong forms, surrogates and too large values.
  if (Byte >= 0xC2 && Byte <= 0xDF) {
    Needed_ = 1;
  } else if (Byte >= 0xE0 && Byte <= 0xEF) {
    Needed_ = 2;
    if (Byte == 0xE0) Low_ = 0xA0;
    if (Byte == 0xED) High_ = 0x9F;
  } else if (Byte >= 0xF0 && Byte <= 0xF4) {
    Needed_ = 3;
    if (Byte == 0xF0) Low_ = 0x90;
    if (Byte == 0xF4) High_ = 0x8F;
  } else {
    Broken_ = true;
  }
}

}  // namespace quarnel
