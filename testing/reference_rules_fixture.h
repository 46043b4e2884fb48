#ifndef QUARNEL_TESTING_REFERENCE_RULES_FIXTURE_H
#define QUARNEL_TESTING_REFERENCE_RULES_FIXTURE_H

// The reading and wrapping rules told the slow, literal way, one byte and
// one word at a time, for tests and fuzz targets to hold the program
// against. Nothing here is used by the program itself.

#include <string>
#include <string_view>
#include <vector>

namespace quarnel::reference {

inline constexpr std::size_t LongestLine = 32766;
inline constexpr std::size_t LineLimit = 45;
inline const std::string ContinuationIndent(13, ' ');

struct Line {
  std::string Text;
  bool TooLong = false;  // reading stopped here: the line has more than 32,766
};

// A line ends at a CR that does not follow a stored LF (an LF right after
// it, NULs between, is consumed); NULs are dropped; the first Ctrl-Z ends the
// file.
inline std::vector<Line> Lines(std::string_view File) {
  File = File.substr(0, File.find('\x1A'));
  std::vector<Line> Read;
  std::size_t At = 0;
  while (At < File.size()) {
    Line Next;
    bool AfterLineFeed = false;
    while (At < File.size()) {
      const char Byte = File[At++];
      if (Byte == '\0') continue;
      if (Byte == '\r' && !AfterLineFeed) {
        while (At < File.size() && File[At] == '\0') ++At;
        if (At < File.size() && File[At] == '\n') ++At;
        break;
      }
      if (Next.Text.size() == LongestLine) {
        Next.TooLong = true;
        break;
      }
      Next.Text += Byte;
      AfterLineFeed = Byte == '\n';
    }
    Read.push_back(Next);
    if (Next.TooLong) break;
  }
  return Read;
}

// Today's line ends: CR LF, CR alone and LF alone each end a line (NULs
// between CR and LF dropped, as everywhere); a byte order mark that the
// file begins with, NULs between its bytes dropped, is no part of the first
// line; NULs are dropped, though they are bytes left to read, and the first
// Ctrl-Z ends the file.
inline std::vector<Line> TodaysLines(std::string_view File) {
  File = File.substr(0, File.find('\x1A'));
  constexpr std::string_view Mark = "\xEF\xBB\xBF";
  std::size_t At = 0;
  for (std::size_t Matched = 0, Next = 0; Next < File.size() && Matched < Mark.size(); ++Next) {
    if (File[Next] == '\0') continue;
    if (File[Next] != Mark[Matched]) break;
    if (++Matched == Mark.size()) At = Next + 1;
  }
  std::vector<Line> Read;
  while (At < File.size()) {
    Line Next;
    while (At < File.size()) {
      const char Byte = File[At++];
      if (Byte == '\0') continue;
      if (Byte == '\n') break;
      if (Byte == '\r') {
        while (At < File.size() && File[At] == '\0') ++At;
        if (At < File.size() && File[At] == '\n') ++At;
        break;
      }
      if (Next.Text.size() == LongestLine) {
        Next.TooLong = true;
        break;
      }
      Next.Text += Byte;
    }
    Read.push_back(Next);
    if (Next.TooLong) break;
  }
  return Read;
}

// The first-space position counted from 1; 0 when there is none.
inline std::size_t FirstSpace(std::string_view Text) {
  const std::size_t Found = Text.find(' ');
  return Found == std::string_view::npos ? 0 : Found + 1;
}

// The lines of a listing entry, each with its indent: start a line with the
// first word (or cut 45 characters when none of them is a space), add words
// while the line, the word and its space stay within 45, and give a last
// word that does not fit a line of its own.
inline std::vector<std::string> Wrapped(std::string_view Pending) {
  std::vector<std::string> Written;
  auto Write = [&Written](std::string_view Body) {
    if (!Body.empty()) (Written.emplace_back(Written.empty() ? "" : ContinuationIndent) += Body);
  };
  if (Pending.size() <= LineLimit) {
    Write(Pending);
    return Written;
  }
  for (;;) {
    const std::size_t P = FirstSpace(Pending);
    if (P > LineLimit) {
      Write(Pending.substr(0, LineLimit));
      Pending.remove_prefix(LineLimit);
      continue;
    }
    std::string Head(Pending.substr(0, P));
    std::string_view Tail = Pending.substr(P);
    for (;;) {
      const std::size_t Q = FirstSpace(Tail);
      if (Q == 0) {
        if (Head.size() + Tail.size() > LineLimit) {
          Write(Head);
          Write(Tail);
        } else {
          Write(Head + std::string(Tail));
        }
        return Written;
      }
      if (Head.size() + Q > LineLimit) break;
      Head += Tail.substr(0, Q);
      Tail.remove_prefix(Q);
    }
    Write(Head);
    Pending = Tail;
  }
}

}  // namespace quarnel::reference

#endif
