#include "system/posix/standard_error.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system/posix/write_all.h"

namespace quarnel {
namespace {

// The line is formed on the stack: the note can come when memory has run
// out, or from a write below a signal handler's.
constexpr std::size_t LongestLine = 256;

}  // namespace

bool WriteStandardErrorLine(std::string_view Text) {
  char Line[LongestLine];
  std::size_t Size = 0;
  auto Add = [&Line, &Size](std::string_view Part) {
    for (const char Byte : Part)
      if (Byte != '\r' && Byte != '\n' && Size < LongestLine - 1) Line[Size++] = Byte;
  };
  Add("quarnel: ");
  Add(Text);
  Line[Size++] = '\n';
  return WriteAll(STDERR_FILENO, std::string_view(Line, Size)).Unwritten == 0;
}

void NoteTranscriptLost(int Error) {
  static bool Noted = false;
  if (Noted) return;
  Noted = true;
  // strerrordesc_np needs no memory and no locale, unlike strerror.
  const char* Reason = strerrordesc_np(Error != 0 ? Error : ENOSPC);
  char Text[LongestLine] = "standard output cannot take the transcript: ";
  std::strncat(Text, Reason != nullptr ? Reason : "unknown error",
               sizeof Text - std::strlen(Text) - 1);
  WriteStandardErrorLine(Text);
}

}  // namespace quarnel
