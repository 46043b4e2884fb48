#ifndef QUARNEL_TESTING_TRANSCRIPT_FILE_FIXTURE_H
#define QUARNEL_TESTING_TRANSCRIPT_FILE_FIXTURE_H

// For the transcript's tests: a transcript written to a temporary file and
// read back whole.

#include <string>

#include "system/text/output_buffer.h"
#include "system/text/transcript_display.h"
#include "testing/temporary_file_fixture.h"

namespace quarnel {

struct TranscriptFile {
  TranscriptFile() : Out(File_.Descriptor()), Screen(Out) {}

  // What has been written so far.
  std::string Written() {
    Out.Flush();
    return File_.Content();
  }

  TemporaryFile File_;
  OutputBuffer Out;
  TranscriptDisplay Screen;
};

}  // namespace quarnel

#endif
