/*
 * Cuts a buffered input file into lines, copying runs of ordinary bytes whole and stopping only at
 * carriage return, line feed, Ctrl-Z and NUL. AtEnd and ReadLine share one buffer position, and
 * both first look for a byte order mark if ReadTodaysLineEnds asked for it, so that call belongs
 * before the first read. ReadLine gives an empty line at the end of the file too, so AtEnd has to
 * tell the two apart. Its view points into Line_, which the next call overwrites.
 */
#include "conversion/line_reader.h"

#include <cstring>
#include <string_view>

#include "conversion/nul_run.h"
#include "system/failure.h"

namespace quarnel {
namespace {

constexpr char Return = 13;
constexpr char LineFeed = 10;
constexpr char Nul = 0;
constexpr char CtrlZ = 26;

// The bytes that need more than storing; every other byte is copied in runs.
// A NUL needs more too: strcspn stops at it as at the end of its string.
constexpr const char* SpecialBytes = "\r\n\x1a";

}  // namespace

LineReader::LineReader(InputFile& File, std::size_t BufferSize)
    : File_(File), Buffer_(BufferSize + 1) {}

bool LineReader::Fill() {
  if (Position_ < Filled_) return true;
  if (PhysicalEnd_) return false;
  if (BeforeEachRead_) BeforeEachRead_();
  Filled_ = File_.Read(Buffer_.data(), Buffer_.size() - 1);
  Buffer_[Filled_] = Nul;  // where a run of ordinary bytes ends at the latest
  Position_ = 0;
  PhysicalEnd_ = Filled_ == 0;
  return !PhysicalEnd_;
}

void LineReader::ReadTodaysLineEnds() {
  LineFeedEnds_ = true;
  MarkPending_ = true;
}

void LineReader::SkipByteOrderMark() {
  MarkPending_ = false;
  constexpr std::string_view Mark = "\xEF\xBB\xBF";
  // NULs are dropped inside the mark too, and bytes taken before a mismatch wait in Replay_ for
  // the first line: EF BB 41 keeps EF BB there and leaves 41 in the buffer.
  while (Replay_.size() < Mark.size() && Fill()) {
    const char Next = Buffer_[Position_];
    if (Next != Nul && Next != Mark[Replay_.size()]) break;
    ++Position_;
    ReplayPending_ = true;
    if (Next != Nul) Replay_ += Next;
  }
  if (Replay_ == Mark) {
    Replay_.clear();
    ReplayPending_ = false;
  }
}

bool LineReader::AtEnd() {
  if (MarkPending_) SkipByteOrderMark();
  // Bytes already taken, even mere NULs with Replay_ empty, still owe a line.
  if (ReplayPending_) return false;
  if (SoftEnd_ || !Fill()) return true;
  SoftEnd_ = Buffer_[Position_] == CtrlZ;
  return SoftEnd_;
}

std::size_t LineReader::NextSpecial() const {
  return Position_ + std::strcspn(Buffer_.data() + Position_, SpecialBytes);
}

void LineReader::Append(std::string& Line, const char* From, const char* To) {
  const auto Length = static_cast<std::size_t>(To - From);
  if (Line.size() + Length > MaximumLineLength) Raise(FailureCode::IllegalFunctionCall);
  Line.append(From, Length);
}

void LineReader::SkipNuls() {
  const char* Filled = Buffer_.data() + Filled_;
  Position_ =
      static_cast<std::size_t>(EndOfNulRun(Buffer_.data() + Position_, Filled) - Buffer_.data());
}

void LineReader::ConsumeLineFeedAfterReturn() {
  // Fill may read the next block here, as the pair can be split between two; a byte other than a
  // line feed stays for the next line.
  while (Fill()) {
    const char Next = Buffer_[Position_];
    if (Next == Nul) {  // dropped wherever it stands
      SkipNuls();
      continue;
    }
    if (Next == LineFeed) ++Position_;
    return;
  }
}

std::string_view LineReader::ReadLine() {
  ++LinesRead_;
  if (MarkPending_) SkipByteOrderMark();
  ReadLineByRuns(Line_);
  return Line_;
}

void LineReader::ReadLineByRuns(std::string& Line) {
  Line.assign(Replay_);
  Replay_.clear();
  ReplayPending_ = false;
  bool AfterStoredLineFeed = false;
  while (!SoftEnd_ && Fill()) {
    const char* Begin = Buffer_.data() + Position_;
    const char* End = Buffer_.data() + Filled_;
    const char* Run = Buffer_.data() + NextSpecial();
    if (Run != Begin) {
      Append(Line, Begin, Run);
      AfterStoredLineFeed = false;
    }
    Position_ += static_cast<std::size_t>(Run - Begin);
    // A stop at End is the terminator Fill placed, not a NUL of the file.
    if (Run == End) continue;
    const char Byte = *Run;
    if (Byte == CtrlZ) {
      SoftEnd_ = true;
      return;
    }
    if (Byte == Nul) {
      SkipNuls();
      continue;
    }
    ++Position_;
    if (Byte == LineFeed && LineFeedEnds_) return;
    // A return right after a stored line feed is stored as well: with LineFeedEnds_ off, the bytes
    // a LF CR b CR LF make the one line a LF CR b.
    if (Byte == Return && !AfterStoredLineFeed) {
      ConsumeLineFeedAfterReturn();
      return;
    }
    Append(Line, Run, Run + 1);
    AfterStoredLineFeed = Byte == LineFeed;
    StoredLineFeed_ = StoredLineFeed_ || AfterStoredLineFeed;
  }
}

}  // namespace quarnel
