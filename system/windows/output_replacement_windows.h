#ifndef QUARNEL_SYSTEM_WINDOWS_OUTPUT_REPLACEMENT_WINDOWS_H
#define QUARNEL_SYSTEM_WINDOWS_OUTPUT_REPLACEMENT_WINDOWS_H

// The protocol that guards an output against the ends of a run on Windows:
// the new content goes to a new file, which takes the output's name whole or
// not at all, or, where the folder cannot do that, to the output itself in
// place.

#include <cstdint>
#include <string>
#include <utility>

namespace quarnel {

// One output of a run on its way to the disk.
//
// The new file is made in the output's folder under an unguessable dot-name
// (from the system's randomness, made with CREATE_NEW, retried on a
// collision) that the DOS view never shows. Over an existing output it gets
// the old file's attributes (hidden, system, archive, not indexed) and DACL
// (protected or inheriting, as the old one was) at once, and is its owner's
// alone until then, so that it never allows more than the old file did. At TakeName it is flushed
// to the disk and takes the output's name in one write-through rename (MoveFileExW), which replaces
// an existing output whole and never replaces a file that came meanwhile under the name of a new
// one. Just before that rename an old output gets a second name, a hard link under such a
// dot-name ending .old, so that it is kept aside until the naming is confirmed and can be given
// its name back (an output of two names is refused by the next run, so the link is made as late
// as can be). Until
// then, and whenever it is dropped, the old output stays as it was and the new file is removed.
//
// ReplaceFileW is not used: where it fails it can leave the old file under
// a name of the system's choosing, and some systems carry nothing over.
//
// The output is written in place (the old file emptied, or a new output made
// under its own name) where the folder refuses the new file (access denied,
// a full disk or quota, a file system that cannot) or the attributes or
// DACL cannot be carried over. Where only the
// replacement is refused at TakeName (another program holds the old output
// open without delete sharing, say), the new file's bytes are copied into
// the output in place and the new file removed.
class WindowsOutputReplacement {
 public:
  WindowsOutputReplacement() = default;
  ~WindowsOutputReplacement();
  WindowsOutputReplacement(const WindowsOutputReplacement&) = delete;
  WindowsOutputReplacement& operator=(const WindowsOutputReplacement&) = delete;

  // Begins the output at HostPath (\\?\, in the folder Folder). Old is the
  // existing output, open for writing and checked, nullptr for an output
  // that does not exist yet; it is this object's from here on. Gives 0, or
  // the error when not even writing in place is possible: then nothing is
  // held, and nothing was made or changed. The name of an output not yet
  // made must be free (ERROR_FILE_EXISTS for a link that leads nowhere).
  unsigned long Begin(const std::wstring& Folder, const std::wstring& HostPath, void* Old);

  // Where the run writes its bytes.
  void* Handle() const { return Written_; }
  // True when the output is written in place.
  bool InPlace() const { return Replacement_ == nullptr; }
  // Flushes the written file to the disk and links an old output aside;
  // the error of a refusal, else 0. A console or a pipe has no disk and
  // gives 0.
  unsigned long Settle();
  // Gives the written file the output's name; the error of a refusal, else
  // 0. Closes everything, also after a refusal (the old output then stays).
  unsigned long TakeName();
  // TakeName in the steps of two outputs named as one: the name taken, the
  // old output kept under its link; the old output given its name back (a
  // new one's name removed); the kept link dropped (0, as the rename wrote
  // through). Where the folder takes no hard links (FAT) or the name is
  // given by copying in place, the old output is not kept and cannot be
  // given back.
  unsigned long TakeNameKeepingOld();
  void RestoreOld();
  unsigned long ConfirmName();
  // Closes everything; a replacement not yet named is removed.
  void Discard();

 private:
  unsigned long BeginReplacement();
  // The new file, with Security (SECURITY_ATTRIBUTES*) when not null.
  unsigned long MakeReplacement(void* Security);
  unsigned long CarryOver();
  bool CarryAttributes() const;
  bool CarryAccessRights() const;
  unsigned long BeginInPlace();
  // Links the old output under a dot-name, where it can be kept so.
  void KeepOldAside();
  // Removes the kept link, if there is one.
  void DropKept();
  unsigned long MoveIntoPlace();
  unsigned long CopyIntoPlace();
  // Closes the new file and removes it, if there is one.
  void DropReplacement();
  void CloseHandles();

  std::wstring HostPath_;
  void* Old_ = nullptr;
  bool HadOld_ = false;
  std::pair<std::uint32_t, std::uint64_t> OldIdentity_{};
  void* Replacement_ = nullptr;
  std::wstring TemporaryPath_;
  // How the name was taken, and so what giving it back does.
  enum class Naming { None, Kept, Created };
  Naming Taken_ = Naming::None;
  std::wstring KeptPath_;  // the old output's second name while it is kept
  void* Written_ = nullptr;
  std::wstring Folder_;
};

}  // namespace quarnel

#endif
