#ifndef QUARNEL_CONVERSION_LINE_READER_H
#define QUARNEL_CONVERSION_LINE_READER_H

// The line reader, through which DESCRIPT.ION is read line by line.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "system/file_system.h"

namespace quarnel {

// The longest line of DESCRIPT.ION that can be read.
inline constexpr std::size_t MaximumLineLength = 32766;

// Reads the lines of a text file: a CR ends a line (with an LF right after
// it consumed); an LF alone is stored, and so is a CR right after stored
// LFs; NULs are dropped; the first Ctrl-Z is the end of the file. Read with
// today's line ends (ReadTodaysLineEnds), an LF alone ends a line too, and a
// UTF-8 byte order mark at the start of the file is skipped.
class LineReader {
 public:
  explicit LineReader(InputFile& File, std::size_t BufferSize = 64 * 1024);

  // True when no byte is left before the physical end or the first Ctrl-Z.
  // Looks without consuming.
  bool AtEnd();
  // Reads the next line, without its line end, and gives a view of it that
  // holds until the next call of AtEnd or ReadLine. Raises failure 5 for a
  // line longer than MaximumLineLength.
  std::string_view ReadLine();
  // How many lines ReadLine has been asked for: the number of the line read
  // last, or of the one being read when its reading raised, counted from 1
  // by the line ends the reader keeps, as an editor shows the list.
  std::uint64_t LinesRead() const { return LinesRead_; }
  // Whether an LF has been stored in a line, not taken as its end.
  bool StoredLineFeed() const { return StoredLineFeed_; }
  // The same, the line copied into Line.
  void ReadLine(std::string& Line) { Line.assign(ReadLine()); }
  // Step runs before every read of the file, which may wait, so that a stop
  // request is seen however long a line or a run of NULs is; it ends the
  // reading by throwing.
  void BeforeEachRead(std::function<void()> Step) { BeforeEachRead_ = std::move(Step); }
  // Turns on today's line ends; a mark with NULs between its bytes still
  // counts. Asked before anything is read.
  void ReadTodaysLineEnds();

 private:
  // Makes at least one unread byte available; false at the physical end.
  bool Fill();
  void Append(std::string& Line, const char* From, const char* To);
  // Moves past the NULs that start at the position, within the buffer.
  void SkipNuls();
  // After a line-ending CR: consumes the LF that follows it, if one does.
  void ConsumeLineFeedAfterReturn();
  // The position of the next byte in the buffer that is more than a
  // character of the line (CR, LF, NUL, Ctrl-Z), or Filled_ when none is.
  std::size_t NextSpecial() const;
  // Reads the next line run by run into Line.
  void ReadLineByRuns(std::string& Line);
  // Consumes the byte order mark the file begins with; bytes that began like
  // one but were none are kept in Replay_ for the first line (ReplayPending_,
  // also when they were NULs, which are dropped but still make a line).
  void SkipByteOrderMark();

  InputFile& File_;
  std::function<void()> BeforeEachRead_;
  std::vector<char> Buffer_;
  std::size_t Position_ = 0;
  std::size_t Filled_ = 0;
  bool PhysicalEnd_ = false;
  bool SoftEnd_ = false;  // the first Ctrl-Z has been met
  bool LineFeedEnds_ = false;
  bool MarkPending_ = false;  // the byte order mark is still to be looked for
  std::string Replay_;        // the first line's first bytes, taken for a mark
  bool ReplayPending_ = false;
  std::string Line_;  // the line read last
  std::uint64_t LinesRead_ = 0;
  bool StoredLineFeed_ = false;
};

}  // namespace quarnel

#endif
