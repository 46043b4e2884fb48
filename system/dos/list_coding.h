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
  bool ReadsAsUtf8() const { return Marked_ || (!Broken_ && Needed_ == 0); }
  // No later byte can change the answer.
  bool Settled() const { return Marked_ || Broken_ || Ended_; }

 private:
  void AddByte(unsigned char Byte);

  std::size_t Seen_ = 0;         // bytes of the list so far
  std::size_t MarkMatched_ = 0;  // of them, the first ones that began a mark
  bool Marked_ = false;
  bool Broken_ = false;
  bool Ended_ = false;  // the first Ctrl-Z has been met
  int Needed_ = 0;      // continuation bytes still to come
  unsigned char Low_ = 0x80;
  unsigned char High_ = 0xBF;
};

}  // namespace quarnel

#endif
