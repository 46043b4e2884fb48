#ifndef QUARNEL_SYSTEM_FILE_SYSTEM_H
#define QUARNEL_SYSTEM_FILE_SYSTEM_H

// The file system service: files opened by DOS name, for reading and for writing, and the
// details of the last device error.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "system/failure.h"

namespace quarnel {

// The details of the last device error the system reported; they stay until
// the next one. Code: low byte the device error number (0-12), high byte 128
// for a character device. Name: "C:" for a disk, else the device's name.
struct DeviceDetails {
  std::int16_t Code = 0;
  std::string Name;
};

// A file opened for reading. Every refusal raises a Failure.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to Size bytes into Buffer; 0 only at the end of the file.
  virtual std::size_t Read(char* Buffer, std::size_t Size) = 0;
  virtual void Close() = 0;
};

// A file opened for writing, empty when it was opened. Output is buffered:
// bytes reach the file when the buffer fills and at Close. A write-out that
// fails raises its code at that moment and drops what it could not write, so
// a later Close does not raise the same trouble again.
//
// Where the file system can, the bytes go to a new file that takes the
// output's name only at TakeName (or Close): until then the output keeps
// what it held before the run, and a file dropped unclosed (Discard, or
// destroyed) leaves it so, with nothing left behind. Where it cannot, the
// output is written in place, and it holds what was written so far.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void Write(std::string_view Bytes) = 0;
  // Writes out the buffer and waits until the bytes are on the disk. Raises
  // as a write-out does.
  virtual void Settle() = 0;
  // Settles the file and gives it the output's name: from here on the output
  // holds what this run wrote. Raises as a write-out does, or 75 when the
  // name cannot be taken; the output then keeps what it held.
  virtual void TakeName() = 0;
  // Closes without taking the name: an output being replaced keeps what it
  // held before the run. Never raises.
  virtual void Discard() = 0;
  // Front, Back and a CR LF, as the three writes would. A file may take the
  // line more cheaply than by three writes, as long as the bytes and the
  // moments they are written out are the same.
  virtual void WriteLine(std::string_view Front, std::string_view Back) {
    Write(Front);
    Write(Back);
    Write("\r\n");
  }
  // Takes the name unless that was done, and closes. The file is closed
  // afterwards even when this raises.
  virtual void Close() = 0;

  // Two outputs take their names as one (system/output_pair.h) in three
  // steps. TakeNameKeepingOld settles the file and gives it the output's
  // name, keeping the old output aside where the file system can; it raises
  // as TakeName, the output then as it was. RestoreOld gives the name back
  // to the old output so kept (or to none where there was none) and closes;
  // it never raises. ConfirmName drops the old output kept aside, puts the
  // name on the disk and closes; it raises as a write-out when the disk does
  // not confirm the name, which stays all the same. A file that keeps
  // nothing aside takes its name whole at the first step.
  virtual void TakeNameKeepingOld() { TakeName(); }
  virtual void RestoreOld() {}
  virtual void ConfirmName() {}
};

// The DOS view of the files: names in the 8.3 form with drive and directory,
// turned into full paths by the name form (system/dos/dos_path.h).
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file for reading, without blocking and without any
  // sharing restriction; nullptr when no file of that name exists, the
  // common outcome of a probe and so a result rather than a failure. Any
  // other refusal raises its code (53 where nothing better fits).
  virtual std::unique_ptr<InputFile> OpenIfPresent(std::string_view Name) = 0;
  // Opens an existing file for reading and closes it at once, as a probe
  // does; false when no file of that name exists. Raises as OpenIfPresent,
  // and nothing after the opening: closing an input cannot fail. A file
  // system may answer more cheaply, with the same outcome.
  virtual bool ProbeIfPresent(std::string_view Name) {
    std::unique_ptr<InputFile> File = OpenIfPresent(Name);
    if (!File) return false;
    File->Close();
    return true;
  }
  // As ProbeIfPresent; when the file is there, Spelling holds the last part
  // of its name as its directory spells it, which a reader that compares
  // names with the disk needs. Here: the last part of Name as given.
  virtual bool ProbeSpelling(std::string_view Name, std::string& Spelling) {
    if (!ProbeIfPresent(Name)) return false;
    const std::size_t Separator = Name.find_last_of("\\:");
    Spelling.assign(Name.substr(Separator == std::string_view::npos ? 0 : Separator + 1));
    return true;
  }
  // The same as OpenIfPresent, a missing file raising 53.
  std::unique_ptr<InputFile> OpenForReading(std::string_view Name) {
    std::unique_ptr<InputFile> File = OpenIfPresent(Name);
    if (!File) Raise(FailureCode::FileNotFound);
    return File;
  }
  // The list of a run: an existing regular file opened for reading, its
  // holes skipped. A missing file raises 53, anything but a regular file
  // (a FIFO, a socket, a device) 75, before any output changes; else raises
  // as OpenIfPresent.
  virtual std::unique_ptr<InputFile> OpenListForReading(std::string_view Name) {
    return OpenForReading(Name);
  }
  // Opens a file for writing, emptying it, or creates it. A refusal raises
  // its code: 75 for a read-only file, left untouched, or a directory.
  virtual std::unique_ptr<OutputFile> OpenForWriting(std::string_view Name) = 0;
  virtual const DeviceDetails& LastDeviceError() const = 0;
};

}  // namespace quarnel

#endif
