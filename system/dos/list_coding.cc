#include "system/dos/list_coding.h"

namespace quarnel {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr unsigned char CtrlZ = 26;

}  // namespace

void ListCoding::Add(std::string_view Bytes) {
  std::size_t At = 0;
  for (; At < Bytes.size() && Seen_ < ByteOrderMark.size(); ++At) {
    if (Settled()) return;
    const char Each = Bytes[At];
    if (static_cast<unsigned char>(Each) == CtrlZ) {
      Ended_ = true;
      return;
    }
    if (MarkMatched_ == Seen_ && Each == ByteOrderMark[Seen_])
      Marked_ = ++MarkMatched_ == ByteOrderMark.size();
    ++Seen_;
    Broken_ = !Open_.Take(static_cast<unsigned char>(Each));
  }
  if (Settled()) return;
  // The loop of a long list, its state held apart from the members, which
  // each byte's store would otherwise make the compiler read again.
  Utf8Sequence Open = Open_;
  for (; At < Bytes.size(); ++At) {
    const auto Byte = static_cast<unsigned char>(Bytes[At]);
    if (Byte == CtrlZ) {
      Ended_ = true;
      break;
    }
    if (!Open.Take(Byte)) {
      Broken_ = true;
      break;
    }
  }
  Open_ = Open;
}

}  // namespace quarnel
