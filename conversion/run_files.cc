/*
 * Opens the conversion's list and two outputs, gives the outputs their names together and closes
 * everything at the end. CloseAllFiles completes the outputs before it closes them, and a failure
 * there does not keep the remaining files from being closed.
 */
#include "conversion/run_files.h"

#include <utility>
#include <vector>

#include "system/dos/list_coding.h"
#include "system/failure.h"
#include "system/output_pair.h"

namespace quarnel {

void RunFiles::OpenDescriptIon() {
  DescriptIon_ = Files_.OpenListForReading("DESCRIPT.ION");
  Reader_.emplace(*DescriptIon_);
}

bool RunFiles::DescriptIonReadsAsUtf8() {
  const std::unique_ptr<InputFile> List = Files_.OpenListForReading("DESCRIPT.ION");
  ListCoding Coding;
  std::vector<char> Buffer(64 * 1024);
  // Reading stops as soon as the coding is settled, or at a read of no bytes, the end of the list.
  while (!Coding.Settled())
    if (const std::size_t Got = List->Read(Buffer.data(), Buffer.size()); Got > 0)
      Coding.Add(std::string_view(Buffer.data(), Got));
    else
      break;
  List->Close();
  return Coding.ReadsAsUtf8();
}

void RunFiles::OpenFilesBbs() { FilesBbs_ = Files_.OpenForWriting("FILES.BBS"); }

void RunFiles::OpenFilesBbsErr() { FilesBbsErr_ = Files_.OpenForWriting("FILESBBS.ERR"); }

void RunFiles::CompleteOutputs() {
  try {
    TakeNamesTogether(FilesBbs_.get(), FilesBbsErr_.get());
  } catch (const Failure&) {
    DiscardOutputs();
    throw;
  }
}

void RunFiles::DiscardOutputs() {
  if (FilesBbs_) FilesBbs_->Discard();
  if (FilesBbsErr_) FilesBbsErr_->Discard();
}

void RunFiles::CloseAllFiles() {
  std::optional<Failure> First;
  try {
    CompleteOutputs();
  } catch (const Failure& Raised) {
    First = Raised;
  }
  auto CloseOne = [&First](auto& Owned) {
    if (!Owned) return;
    // Moving the pointer out empties the member before Close can raise, so the file is released
    // either way and a second call passes over it.
    auto Closing = std::move(Owned);
    try {
      Closing->Close();
    } catch (const Failure& Raised) {
      if (!First) First = Raised;
    }
  };
  // The reader was built on the list's file, so it goes before that file does.
  Reader_.reset();
  CloseOne(DescriptIon_);
  CloseOne(FilesBbs_);
  CloseOne(FilesBbsErr_);
  if (First) throw *First;
}

}  // namespace quarnel
