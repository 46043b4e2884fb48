#ifndef QUARNEL_SYSTEM_DOS_DOS_OUTPUT_FILE_H
#define QUARNEL_SYSTEM_DOS_DOS_OUTPUT_FILE_H

// A file of the DOS file view open for writing, the same on every platform:
// its buffer, its place in the register of open files, the order of its
// settling, naming and dropping, and the refusals they raise; the host
// output under it writes the bytes and gives the output its name.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "system/dos/dos_file_state.h"
#include "system/dos/file_write_buffer.h"
#include "system/dos/host_refusal.h"
#include "system/failure.h"
#include "system/file_system.h"

namespace quarnel {

// HostOutput is one output on its way to the disk, holding the area's lock:
//   void WriteAll(std::string_view Bytes, DosFileState& State);
//     writes the bytes out, raising through State what it could not write;
//   HostError Settle();    // puts what was written on the disk; 0, or the error
//   HostError TakeNameKeepingOld();  // gives it the output's name, the old output
//                          // kept aside where it can be; 0, or the error (then as it was)
//   void RestoreOld();     // the name back to the old output kept aside, or to none
//   HostError ConfirmName();  // drops what was kept aside, puts the name on the disk
//   void Discard();        // closes it; an output not named yet stays as it was
//   void Close();          // gives back what it holds but the lock
//   void ReleaseLock();    // gives back its hold of the area's lock
template <typename HostOutput>
class DosOutputFile final : public OutputFile {
 public:
  // The host output made of Made; stands in the register as DosPath from
  // here on.
  template <typename... Arguments>
  DosOutputFile(std::shared_ptr<DosFileState> State, std::string DosPath, Arguments&&... Made)
      : Output_(std::forward<Arguments>(Made)...),
        State_(std::move(State)),
        DosPath_(std::move(DosPath)) {
    State_->Open.AddOutput(DosPath_);
  }
  // Dropping an unclosed file drops what was written, its buffer unwritten.
  ~DosOutputFile() override { Discard(); }
  DosOutputFile(const DosOutputFile&) = delete;
  DosOutputFile& operator=(const DosOutputFile&) = delete;

  HostOutput& Output() { return Output_; }

  void Write(std::string_view Bytes) override {
    Settled_ = false;
    Buffer_.Add(Bytes, [this] { WriteOut(); });
  }

  void WriteLine(std::string_view Front, std::string_view Back) override {
    Settled_ = false;
    Buffer_.AddLine(Front, Back, [this] { WriteOut(); });
  }

  // A file settled with nothing written since is on the disk already: the
  // run settles both outputs before either takes its name.
  void Settle() override {
    if (!Open_ || Settled_) return;
    WriteOut();
    if (const HostError Error = Output_.Settle(); Error != 0)
      State_->Refuse(Error, HostStep::WritingOut);
    Settled_ = true;
  }

  void TakeName() override {
    TakeNameKeepingOld();
    ConfirmName();
  }

  void TakeNameKeepingOld() override {
    if (!Open_ || Named_) return;
    try {
      Settle();
    } catch (const Failure&) {
      Discard();
      throw;
    }
    if (const HostError Error = Output_.TakeNameKeepingOld(); Error != 0) {
      Discard();
      State_->Refuse(Error, HostStep::WritingOut);
    }
    Named_ = true;
  }

  void RestoreOld() override {
    if (!Open_ || !Named_) return;
    Output_.RestoreOld();
    Discard();
  }

  void ConfirmName() override {
    if (!Open_ || !Named_) return;
    const HostError Error = Output_.ConfirmName();
    Discard();
    if (Error != 0) State_->Refuse(Error, HostStep::WritingOut);
  }

  void Discard() override {
    if (!Open_) return;
    Output_.Discard();
    Release();
  }

  void Close() override { TakeName(); }

 private:
  // Whatever cannot be written is dropped, so it cannot fail a second time.
  void WriteOut() {
    const std::string_view Held = Buffer_.Held();
    Buffer_.Empty();
    Output_.WriteAll(Held, *State_);
  }

  void Release() {
    Open_ = false;
    Output_.Close();
    State_->Open.RemoveOutput(DosPath_);
    Output_.ReleaseLock();
  }

  HostOutput Output_;
  std::shared_ptr<DosFileState> State_;
  std::string DosPath_;
  bool Open_ = true;
  bool Settled_ = false;
  bool Named_ = false;
  FileWriteBuffer Buffer_;
};

}  // namespace quarnel

#endif
