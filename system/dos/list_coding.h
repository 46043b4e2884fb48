#ifndef QUARNEL_SYSTEM_DOS_LIST_CODING_H
#define QUARNEL_SYSTEM_DOS_LIST_CODING_H

// Whether a list's bytes read as UTF-8: the check fed with the list piece by piece.

#include <cstddef>
#include <string_view>

namespace quarnel {

// Fed with a list's bytes in order, says whether they read as UTF-8: the
// list begins with a byte order mark, or every byte before its first Ctrl-Z
// is part of a well-formed UTF-8 sequence (no overlong form, no surrogate,
// nothing above U+10FFFF) and none is left open at the end.
class ListCoding {
 public:
  void Add(std::string_view Bytes);
  bool ReadsAsUtf8() const { return Marked_ || (!Broken_ && Open_.Needed == 0); }
  // No later byte can change the answer.
  bool Settled() const { return Marked_ || Broken_ || Ended_; }

 private:
  // The UTF-8 sequence being read: how many continuation bytes are still to
  // come, and the range of the next.
  struct Utf8Sequence {
    int Needed = 0;
    unsigned char Low = 0x80;
    unsigned char High = 0xBF;
    // False when Byte cannot come next in well-formed UTF-8.
    bool Take(unsigned char Byte) {
      if (Needed > 0) {
        const bool InRange = Byte >= Low && Byte <= High;
        --Needed;
        Low = 0x80;
        High = 0xBF;
        return InRange;
      }
      return Byte < 0x80 || Lead(Byte);
    }
    // The lead byte: how many continuation bytes follow, and the range of
    // the first, which keeps out overlong forms, surrogates and too large
    // values.
    bool Lead(unsigned char Byte) {
      if (Byte >= 0xC2 && Byte <= 0xDF) {
        Needed = 1;
      } else if (Byte >= 0xE0 && Byte <= 0xEF) {
        Needed = 2;
        if (Byte == 0xE0) Low = 0xA0;
        if (Byte == 0xED) High = 0x9F;
      } else if (Byte >= 0xF0 && Byte <= 0xF4) {
        Needed = 3;
        if (Byte == 0xF0) Low = 0x90;
        if (Byte == 0xF4) High = 0x8F;
      } else {
        return false;
      }
      return true;
    }
  };

  std::size_t Seen_ = 0;         // bytes of the list so far, up to the mark's size
  std::size_t MarkMatched_ = 0;  // of them, the first ones that began a mark
  bool Marked_ = false;
  bool Broken_ = false;
  bool Ended_ = false;  // the first Ctrl-Z has been met
  Utf8Sequence Open_;
};

}  // namespace quarnel

#endif
