#ifndef QUARNEL_SYSTEM_DOS_LONG_NAME_INDEX_H
#define QUARNEL_SYSTEM_DOS_LONG_NAME_INDEX_H

// The long-name index: a directory's names, and which of them a part of a
// long name matches.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quarnel {

// The names of one directory, in bytes (char) or UTF-16 (wchar_t on
// Windows). A part matches the name of exactly its spelling, else the first
// in code-unit order of the names that equal it with the ASCII letters
// compared without case. The names are kept once, sorted by their folded
// form and then by themselves, so that the matches of a part lie side by
// side with the first in order first, and a search by halving
// (MatchBySearch) takes O(log n) comparisons whatever the names.
//
// Match finds the same name, but first turns away at once a part that no
// name could equal, by its folded first and last units and its length: the
// common case of a name in an area whose few names with a capital are
// others.
template <typename Char>
class LongNameIndex {
 public:
  using View = std::basic_string_view<Char>;

  LongNameIndex() = default;
  explicit LongNameIndex(const std::vector<std::basic_string<Char>>& Names) {
    for (const auto& Name : Names) Add(Name);
    Sort();
  }

  // Adds a name; Sort makes it count.
  void Add(View Name) {
    const auto Offset = static_cast<std::uint32_t>(Text_.size());
    Text_.append(Name);
    Folded_.append(Name);
    std::transform(Folded_.end() - static_cast<std::ptrdiff_t>(Name.size()), Folded_.end(),
                   Folded_.end() - static_cast<std::ptrdiff_t>(Name.size()), Fold);
    const View Folded = View(Folded_).substr(Offset);
    Entries_.push_back({PrefixOf(Folded), Offset, static_cast<std::uint32_t>(Name.size())});
    const std::size_t Shape = ShapeOf(Name);
    Shapes_[Shape / 64] |= std::uint64_t{1} << Shape % 64;
  }
  void Sort() {
    std::sort(Entries_.begin(), Entries_.end(), [this](const Entry& Left, const Entry& Right) {
      if (Left.Prefix != Right.Prefix) return Left.Prefix < Right.Prefix;
      const int Order = FoldedOf(Left).compare(FoldedOf(Right));
      return Order != 0 ? Order < 0 : NameOf(Left) < NameOf(Right);
    });
  }

  // The name Part matches; empty when none does.
  View Match(View Part) const {
    const std::size_t Shape = ShapeOf(Part);
    if ((Shapes_[Shape / 64] >> Shape % 64 & 1) == 0) return {};
    return MatchBySearch(Part);
  }

  // The same by the search alone: the plain form of Match.
  View MatchBySearch(View Part) const {
    const View Wanted = FoldedPart(Part);
    return MatchFrom(FirstBySearch(Wanted), Part, Wanted);
  }

  std::size_t Size() const { return Entries_.size(); }

  // ASCII letters in lower case, every other code unit as it is.
  static Char Fold(Char Unit) {
    return Unit >= Char('A') && Unit <= Char('Z') ? static_cast<Char>(Unit - Char('A') + Char('a'))
                                                  : Unit;
  }

 private:
  struct Entry {
    // The first folded bytes in order, so that most comparisons are of
    // numbers (0 for wide names).
    std::uint64_t Prefix;
    std::uint32_t Offset;
    std::uint32_t Length;
  };
  // One of 256 shapes of a name, the same for every name of one folded form.
  static std::size_t ShapeOf(View Name) {
    if (Name.empty()) return 0;
    const Char First = Fold(Name.front());
    const Char Last = Fold(Name.back());
    return (ValueOf(First) * 7 + ValueOf(Last) * 3 + Name.size()) & 255;
  }
  static std::size_t ValueOf(Char Unit) { return static_cast<std::make_unsigned_t<Char>>(Unit); }

  static std::uint64_t PrefixOf(View Folded) {
    std::uint64_t Prefix = 0;
    if constexpr (sizeof(Char) == 1)
      for (std::size_t At = 0; At < 8; ++At)
        Prefix = Prefix << 8 | (At < Folded.size() ? static_cast<unsigned char>(Folded[At]) : 0u);
    return Prefix;
  }
  View NameOf(const Entry& Each) const { return View(Text_).substr(Each.Offset, Each.Length); }
  View FoldedOf(const Entry& Each) const { return View(Folded_).substr(Each.Offset, Each.Length); }

  View FoldedPart(View Part) const {
    Wanted_.assign(Part);
    std::transform(Wanted_.begin(), Wanted_.end(), Wanted_.begin(), Fold);
    return Wanted_;
  }

  // The position of the first entry whose folded form is not before Wanted.
  std::size_t FirstBySearch(View Wanted) const {
    const Entry Key{PrefixOf(Wanted), 0, 0};
    const auto At = std::lower_bound(Entries_.begin(), Entries_.end(), Key,
                                     [this, Wanted](const Entry& Each, const Entry& Sought) {
                                       if (Each.Prefix != Sought.Prefix)
                                         return Each.Prefix < Sought.Prefix;
                                       return FoldedOf(Each) < Wanted;
                                     });
    return static_cast<std::size_t>(At - Entries_.begin());
  }

  // From the entry at First on: the exact spelling among the names of
  // Wanted's folded form, else the first of them.
  View MatchFrom(std::size_t First, View Part, View Wanted) const {
    View Found;
    for (std::size_t At = First; At < Entries_.size() && FoldedOf(Entries_[At]) == Wanted; ++At) {
      if (NameOf(Entries_[At]) == Part) return NameOf(Entries_[At]);
      if (Found.empty()) Found = NameOf(Entries_[At]);
    }
    return Found;
  }

  std::basic_string<Char> Text_;
  std::basic_string<Char> Folded_;
  std::vector<Entry> Entries_;
  std::array<std::uint64_t, 4> Shapes_{};   // the shapes of the names, one bit each
  mutable std::basic_string<Char> Wanted_;  // the part being matched, folded
};

}  // namespace quarnel

#endif
