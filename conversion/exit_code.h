#ifndef QUARNEL_CONVERSION_EXIT_CODE_H
#define QUARNEL_CONVERSION_EXIT_CODE_H

// The program's exit codes.

namespace quarnel::ExitCode {

inline constexpr int Success = 0;
inline constexpr int ConversionFailed = 1;  // the run ended through the failure screen
inline constexpr int PlainFailureReport = 255;
// The command-line tail asked for something the program does not know;
// nothing was read or written.
inline constexpr int UsageError = 2;
// Ctrl-C (Ctrl-Break) before the conversion was complete: what was written is
// only part of the listing. 128 + SIGINT, as a shell reports an interrupted
// program.
inline constexpr int Interrupted = 130;
// Plus the signal's number: the run was stopped by SIGTERM, SIGHUP or SIGQUIT.
inline constexpr int StoppedBySignal = 128;

}  // namespace quarnel::ExitCode

#endif
