#ifndef QUARNEL_CONVERSION_RUN_FILES_H
#define QUARNEL_CONVERSION_RUN_FILES_H

// The three files of the conversion: opened one by one at its start, closed
// together at the wind-up.

#include <memory>
#include <optional>

#include "conversion/line_reader.h"
#include "system/file_system.h"

namespace quarnel {

class RunFiles {
 public:
  explicit RunFiles(FileSystem& Files) : Files_(Files) {}

  // Each opening raises as the file system does; a missing DESCRIPT.ION is 53.
  void OpenDescriptIon();
  void OpenFilesBbs();
  void OpenFilesBbsErr();

  LineReader& DescriptIon() { return *Reader_; }
  // Whether the list reads as UTF-8 (system/dos/list_coding.h): it is read
  // once more for this, whole, through an opening of its own.
  bool DescriptIonReadsAsUtf8();
  const LineReader& DescriptIon() const { return *Reader_; }
  bool DescriptIonOpen() const { return Reader_.has_value(); }
  OutputFile& FilesBbs() { return *FilesBbs_; }
  OutputFile& FilesBbsErr() { return *FilesBbsErr_; }

  // Gives both outputs their names with what the run wrote to them, as one
  // (system/output_pair.h): a refusal of either leaves both as they were
  // before the run (each is then dropped) and raises; a disk that does not
  // confirm the names raises with both outputs new.
  void CompleteOutputs();
  // Drops what the run wrote: outputs being replaced keep what they held.
  void DiscardOutputs();
  // From here on a run that fails keeps the old outputs rather than what it
  // wrote before the failure.
  void KeepOldOutputsOnFailure() { KeepOldOnFailure_ = true; }
  // The run has failed (the failure screen, a break before the listing was
  // complete, the plain report): outputs that have not taken their names
  // are dropped if the old ones are kept, else left to take them.
  void RunFailed() {
    if (KeepOldOnFailure_) DiscardOutputs();
  }

  // Closes every open file, the three in order, the outputs completed first.
  // Raises the first refusal once all have been tried; each file is closed
  // afterwards all the same.
  void CloseAllFiles();

 private:
  FileSystem& Files_;
  std::unique_ptr<InputFile> DescriptIon_;
  std::optional<LineReader> Reader_;
  std::unique_ptr<OutputFile> FilesBbs_;
  std::unique_ptr<OutputFile> FilesBbsErr_;
  bool KeepOldOnFailure_ = false;
};

}  // namespace quarnel

#endif
