#include "system/posix/standard_error.h"

#include "system/standard_error.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system/posix/write_all.h"

namespace quarnel {

bool WriteToStandardError(std::string_view Bytes) {
  return WriteAll(STDERR_FILENO, Bytes).Unwritten == 0;
}

void WriteStandardError(std::string_view Bytes) { WriteToStandardError(Bytes); }

void NoteTranscriptLost(int Error) {
  static bool Noted = false;
  if (Noted) return;
  Noted = true;
  // Formed on the stack, with strerrordesc_np, which needs no memory and
  // no locale: the note can come when memory has run out.
  const char* Reason = strerrordesc_np(Error != 0 ? Error : ENOSPC);
  char Line[256] = "quarnel: standard output cannot take the transcript: ";
  std::strncat(Line, Reason != nullptr ? Reason : "unknown error",
               sizeof Line - std::strlen(Line) - 2);
  std::strcat(Line, "\n");
  WriteToStandardError(Line);
}

}  // namespace quarnel
