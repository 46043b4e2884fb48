#ifndef QUARNEL_CONVERSION_CONVERSION_RUN_H
#define QUARNEL_CONVERSION_CONVERSION_RUN_H

// One run of the program, from the start-up to the end: DESCRIPT.ION in,
// FILES.BBS and FILESBBS.ERR out, the console showing how it goes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/banner.h"
#include "console/console.h"
#include "console/run_clock.h"
#include "conversion/error_list.h"
#include "conversion/exit_code.h"
#include "conversion/failure_handler.h"
#include "conversion/listing_writer.h"
#include "conversion/long_name_list.h"
#include "conversion/reader_listing.h"
#include "conversion/run_files.h"
#include "conversion/run_totals.h"
#include "conversion/steps.h"
#include "system/clock.h"
#include "system/file_system.h"
#include "system/interrupts.h"
#include "system/keyboard.h"
#include "system/process.h"
#include "system/speaker.h"

namespace quarnel {

class ConversionRun {
 public:
  // The platform services of the run; the entry point hands in the real
  // ones, tests fakes. Sound is the failure handler's only.
  ConversionRun(Clock& Time, Keyboard& Keys, Speaker& Sound, FileSystem& Files, Process& Host,
                Interrupts& Breaks, Console& Screen, LongNameLookup& LongNames);

  // The whole run; gives the exit code.
  int Run();
  // How many characters of the listing's descriptions became '?', having
  // no code in the code page of the reader it was written for.
  std::uint64_t CharactersReplaced() const { return Readers_.CharactersReplaced(); }

 private:
  // Runs steps on the failure route and gives where the run goes on next: a
  // failure they raise goes to the failure handler, which decides it.
  template <typename StepsToRun>
  Continuation NextAfter(StepsToRun&& Do);
  // Where the run goes on after the failure handler has taken Raised.
  Continuation NextAfterFailure(const Failure& Raised);
  // Where the run is, as the line on standard error of a failure raised at
  // LocationNumber names it.
  FailurePlace PlaceAt(int LocationNumber) const;
  // The name that the line of the pass gave, as the list wrote it.
  std::string_view ListedName() const;
  // The end of the list: in the default mode, a list read as one record
  // that holds an LF is told on standard error.
  Continuation EndOfList();
  void StartUp();
  void ConsoleSetUp();
  void EchoMessage(std::string_view Message);
  void Conversion();
  // Handles lines until none is left (WindUp), or until a failure raised
  // while a missing file was reported has ended the program.
  Continuation RecordLoop();
  // One pass of the record loop: RecordLoopHead for the next line.
  Continuation RecordLoopPass();
  // The rest of a pass in the long-name mode: the line read, unless one is
  // in hand, and a reader's entry listed once no line continues it.
  Continuation LongNamePass();
  // A line of the long-name mode that begins an entry of its own.
  Continuation LongNameEntry();
  // Keeps the entry found for a reader, Listed as the directories spell it,
  // until the lines that continue its description have been read.
  Continuation HoldForReader(std::string_view Listed, std::string_view Description);
  Continuation ListHeldEntry();
  // At the first line with a byte of 128 or more: how the list is read, by
  // its coding.
  void SettleListCoding();
  // A line of blanks and text right after a described entry.
  Continuation ContinueDescription();
  // Says once which code page the lookup has guessed for the list's names.
  void ShowGuessedCodePage();
  Continuation ReportInvalidLine();
  // The rest of a pass of the program's own mode when the listing is for a
  // reader, once the line is found to name a file.
  Continuation ReaderPass(std::size_t NameLength);
  // Lists the file Name (as its directory spells it) for the reader, or
  // reports it when the reader cannot take it whole.
  Continuation ListForReader(std::string_view Name, std::string_view Description);
  // False when no file of the name FileName exists.
  bool ProbeOpen();
  int WindUp();
  RunTotals Totals() const;
  int Break();
  // What a break ends the run with: the conversion's own result once it is
  // known, else Interrupted.
  int BreakExitCode() const;
  int Stop(int Signal);
  int EndProgram(int Code);

  Clock& Time_;
  Keyboard& Keys_;
  FileSystem& Area_;
  Process& Host_;
  Interrupts& Breaks_;
  Console& Screen_;
  Steps Steps_;
  RunClock Clock_;
  Banner Banner_;
  RunFiles Files_;
  FailureHandler Handler_;
  std::optional<ListingWriter> Listing_;
  std::optional<ErrorList> Errors_;
  // The line of the pass, as the list's reader holds it until its next line.
  std::string_view InputLine;
  std::string FileName;
  std::uint64_t RecordsSkipped = 0;
  // What the run was doing where that is no line of the list, and whether
  // a line's entry was going to the error list rather than the listing.
  std::string_view Doing_;
  bool WritingErrorList_ = false;
  // The long-name mode: the command-line tail asked for it.
  bool LongNames_ = false;
  LongNameList LongNameList_;
  // The line read last is still to be handled, by the next pass.
  bool LineInHand_ = false;
  // An entry for a reader waits, named by HostName_, for the further lines
  // of its description.
  bool EntryHeld_ = false;
  std::string HeldDescription_;
  // The reader the listing is written for, and the name of its entry as
  // the directory spells it.
  ReaderListing Readers_;
  std::string HostName_;
};

}  // namespace quarnel

#endif
