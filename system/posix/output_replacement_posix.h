#ifndef QUARNEL_SYSTEM_POSIX_OUTPUT_REPLACEMENT_POSIX_H
#define QUARNEL_SYSTEM_POSIX_OUTPUT_REPLACEMENT_POSIX_H

// The protocol that guards an output against every end of the run: the new
// content goes to a new file, which takes the output's name whole or not at
// all, or, where the directory or file system cannot do that, to the output
// itself in place.

#include <sys/stat.h>

#include <string>

namespace quarnel {

// One output of a run on its way to the disk.
//
// The new file is made without a name (O_TMPFILE) where the file system has
// that, else under an unguessable dot-name (from getrandom, made with
// O_EXCL) that the DOS view never shows. It gets the old output's owner,
// mode and every extended attribute (ACLs included), and loses any the old
// one lacks, so it never allows more than the old file did. At TakeName it
// is put on the disk (fsync), takes the output's name in one link or
// exchange, and the directory is put on the disk after it. Until then, and whenever
// it is dropped, the old output stays as it was and nothing is left behind.
//
// The output is written in place (the old file emptied, or a new output
// made under its own name) where the replacement cannot hold: in an
// append-only or immutable directory, one that takes no new names, one
// without room for a new file (ENOSPC, EDQUOT), and where the owner, mode
// or an attribute cannot be carried over. A name that is refused only at
// TakeName (a rename or link refused) is given in place by copying the new
// file's bytes into the output.
class OutputReplacement {
 public:
  // How new files are made: nameless where the file system allows (the
  // program's way), or always under a dot-name, as file systems without
  // O_TMPFILE need, for testing that form.
  enum class NewFiles { Nameless, Named };
  explicit OutputReplacement(NewFiles Made = NewFiles::Nameless) : Made_(Made) {}

  // Begins the output HostName in the directory Folder (a descriptor kept
  // by the caller; O_PATH is enough). Old is the existing output, open for
  // writing and checked, with what fstat said of it; OldFd -1 for an output
  // that does not exist yet. OldFd is this object's from here on, unless it
  // gives false, with errno, when not even writing in place is possible:
  // then it holds nothing and the caller closes OldFd.
  bool Begin(int Folder, const char* HostName, int OldFd, const struct stat* Old);
  ~OutputReplacement();
  OutputReplacement(const OutputReplacement&) = delete;
  OutputReplacement& operator=(const OutputReplacement&) = delete;

  // Where the run writes its bytes.
  int Descriptor() const { return Written_; }
  // True when the output is written in place.
  bool InPlace() const { return Replacement_ < 0; }
  // Counts Bytes written to Descriptor(); every few megabytes the disk is
  // asked to start writing them (without waiting), so that Settle finds
  // little left to wait for.
  void Wrote(std::size_t Bytes);
  // Puts the written file on the disk, and gives a nameless one that is to
  // replace an output a dot-name; the errno of a refusal, else 0.
  int Settle();
  // Gives the written file the output's name; the errno of a refusal, else
  // 0. Closes everything, also after a refusal (the old output then stays).
  int TakeName();
  // TakeName in the steps of two outputs named as one: the name taken, by
  // an exchange that keeps the old output under the dot-name; the old
  // output given its name back; the kept file dropped and the folder put on
  // the disk (the errno of that, else 0). Where the file system cannot
  // exchange (an old NFS) or the name is given by copying in place, the old
  // output is not kept and cannot be given back.
  int TakeNameKeepingOld();
  void RestoreOld();
  int ConfirmName();
  // Closes everything; a replacement not yet named is dropped.
  void Discard();

 private:
  bool BeginReplacement(const struct stat* Old);
  bool BeginInPlace();
  // The new file, nameless where the file system allows; -1 with errno.
  int NewFile(mode_t Mode);
  // Closes the new file and removes its name, if it has one; keeps errno.
  void DropReplacement();
  int LinkAs(const char* Name) const;
  int LinkAside();
  int LinkIntoPlace();
  int CopyIntoPlace();
  int SettleFolder() const;

  // How the name was taken, and so what giving it back does.
  enum class Naming { None, Exchanged, Created, Replaced, InPlace };
  Naming Taken_ = Naming::None;

  NewFiles Made_;
  int Folder_ = -1;  // the caller's
  std::string HostName_;
  int Old_ = -1;
  int Replacement_ = -1;
  std::string TemporaryName_;  // empty for a nameless file
  int Written_ = -1;
  off_t WrittenBytes_ = 0;
  off_t WrittenBack_ = 0;  // up to where the disk was asked to write
};

}  // namespace quarnel

#endif
