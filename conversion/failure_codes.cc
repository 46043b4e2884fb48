/*
 * Gives each failure code a fixed text and sets that text into the plain failure report, so a
 * change of wording here changes the report too.
 */
#include "conversion/failure_codes.h"

#include <cstdio>

namespace quarnel {

std::string_view FailureText(FailureCode Code) {
  // Without a default label the compiler can warn of a code that has no text, while an unlisted
  // value still reaches the fallback.
  switch (Code) {
    case FailureCode::IllegalFunctionCall: return "Illegal function call";
    case FailureCode::OutOfStringSpace: return "Out of string space";
    case FailureCode::DeviceFault: return "Device fault";
    case FailureCode::FileNotFound: return "File not found";
    case FailureCode::BadFileMode: return "Bad file mode";
    case FailureCode::FileAlreadyOpen: return "File already open";
    case FailureCode::DeviceIoError: return "Device I/O error";
    case FailureCode::DiskFull: return "Disk full";
    case FailureCode::BadFileName: return "Bad file name";
    case FailureCode::TooManyFiles: return "Too many files";
    case FailureCode::DeviceUnavailable: return "Device unavailable";
    case FailureCode::PermissionDenied: return "Permission denied";
    case FailureCode::DiskNotReady: return "Disk not ready";
    case FailureCode::DiskMediaError: return "Disk-media error";
    case FailureCode::PathFileAccessError: return "Path/File access error";
    case FailureCode::PathNotFound: return "Path not found";
    case FailureCode::FeatureRemoved: return "Feature removed";
  }
  return "Unprintable error";
}

PlainReportLine PlainFailureReportLine(FailureCode Code, int LocationNumber) {
  PlainReportLine Line{};
  const std::string_view Text = FailureText(Code);
  // The precision limits the text to its view, which need not end in a zero byte. Location 14465
  // and code 61 give 3881:003D; the masks hold each group to four digits.
  const int Size = std::snprintf(Line.Bytes, sizeof Line.Bytes,
                                 "\r\n%.*s in line %d of module QUARNEL  at address %04X:%04X\r\n",
                                 static_cast<int>(Text.size()), Text.data(), LocationNumber,
                                 static_cast<unsigned>(LocationNumber) & 0xFFFFu,
                                 static_cast<unsigned>(Code) & 0xFFFFu);
  // snprintf returns the length the whole line needs, so Size is right only while the line fits in
  // Bytes. The longest text, 22 characters, with an 11-character number takes 86 of the 128. A
  // negative result gives an empty line.
  Line.Size = Size > 0 ? static_cast<std::size_t>(Size) : 0;
  return Line;
}

}  // namespace quarnel
