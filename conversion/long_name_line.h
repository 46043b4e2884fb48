#ifndef QUARNEL_CONVERSION_LONG_NAME_LINE_H
#define QUARNEL_CONVERSION_LONG_NAME_LINE_H

// A line of a list in the long-name mode taken apart: its name, quoted or
// not, and its description, with the marks that today's file managers add.

#include <string>
#include <string_view>

namespace quarnel {

class LongNameLine {
 public:
  enum class Kind {
    Skipped,      // empty, or a single space
    Invalid,      // begins with a space or TAB, or its quotes are broken
    SpaceInName,  // a quoted name that holds a space: never probed nor listed
    Named,        // Name names a file, Description describes it
  };

  // Takes Line apart; Name and Description may view Line, which must
  // outlive them.
  void TakeApart(std::string_view Line);

  Kind What() const { return What_; }
  // The name as the list wrote it, without its quotes.
  std::string_view Name() const { return Name_; }
  // The description's lines, each without trailing spaces and TABs, the
  // empty ones dropped, joined by LFs (no line of the list holds one); empty
  // when there is no description.
  std::string_view Description() const { return Description_; }

 private:
  // Line after the name, or false when what follows a quoted name is no blank.
  bool TakeName(std::string_view Line, std::string_view& Rest);
  void TakeDescription(std::string_view Rest);
  // Adds one line of a description of many, unless it is empty once its
  // trailing blanks go.
  void AddDescriptionLine(std::string_view Line);

  Kind What_ = Kind::Skipped;
  std::string_view Name_;
  std::string_view Description_;  // views the line, or Lines_ for many lines
  std::string Lines_;
  std::string Unescaped_;
};

}  // namespace quarnel

#endif
