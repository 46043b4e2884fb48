#ifndef QUARNEL_SYSTEM_DOS_PART_SHAPE_FILTER_H
#define QUARNEL_SYSTEM_DOS_PART_SHAPE_FILTER_H

// The filter in front of the directory index's sorted search: the shapes of
// the parts it holds, one bit each.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quarnel {

// A part's shape is made of its first and last bytes and its length; the
// filter keeps one bit of 64 for the shape of each part added. A part whose
// bit is clear equals no part added, so it needs no search: in an area of
// lower-case files the index keeps only its few upper-case names, and
// nearly every part is turned away at once. It never turns away a part that
// was added (the directory index's test holds its search with the filter
// equal to the search without it).
class PartShapeFilter {
 public:
  // Part: not empty.
  void Add(std::string_view Part) { Bits_ |= BitOf(Part); }
  bool MayHold(std::string_view Part) const { return (Bits_ & BitOf(Part)) != 0; }

 private:
  static std::uint64_t BitOf(std::string_view Part) {
    const std::size_t Shape = static_cast<unsigned char>(Part.front()) * 7u +
                              static_cast<unsigned char>(Part.back()) * 3u + Part.size();
    return std::uint64_t{1} << (Shape % 64);
  }

  std::uint64_t Bits_ = 0;
};

}  // namespace quarnel

#endif
