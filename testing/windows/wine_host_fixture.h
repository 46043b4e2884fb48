#ifndef QUARNEL_TESTING_WINDOWS_WINE_HOST_FIXTURE_H
#define QUARNEL_TESTING_WINDOWS_WINE_HOST_FIXTURE_H

// For tests of the Windows file system under Wine: links and names that differ only in letter
// case, made on the Linux side.

#include <windows.h>

#include <optional>
#include <string>

namespace quarnel {

// What tests of the Windows file system under Wine make on the Linux side of
// Wine's drives: symbolic links (Wine's CreateSymbolicLinkW makes nothing,
// and it has no junctions) and files whose names differ only in letter case
// (Wine's own calls find the first spelling), and directories that take no
// new names. The calls go to the Linux kernel directly, as a Windows program
// has no API for them. Only for x86-64 Linux under Wine; elsewhere
// RunsUnderWine is false.
class WineHost {
 public:
  static bool RunsUnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  }

  // The Linux path of a Windows path.
  static std::optional<std::string> UnixPathOf(const std::wstring& WindowsPath) {
    using UnixName = char*(__cdecl*)(LPCWSTR);
    const auto Convert = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (Convert == nullptr) return std::nullopt;
    char* Path = Convert(WindowsPath.c_str());
    if (Path == nullptr) return std::nullopt;
    std::string Copy(Path);
    HeapFree(GetProcessHeap(), 0, Path);
    return Copy;
  }

  // A symbolic link at Link (a Windows path) to Target, a Linux path such as
  // "../outside" or "README.TXT".
  static bool MakeSymbolicLink(const std::string& Target, const std::wstring& Link) {
    const std::optional<std::string> At = UnixPathOf(Link);
    return At && Call(88, Target.c_str(), At->c_str()) == 0;  // symlink(2)
  }

  // Removes the link (or file) at Path, a Windows path, never what it leads to.
  static bool RemoveLink(const std::wstring& Path) {
    const std::optional<std::string> At = UnixPathOf(Path);
    return At && Call(87, At->c_str()) == 0;  // unlink(2)
  }

  // Sets or clears the immutable flag of Directory (chattr +i, which takes
  // root and a file system that has it): no name in it may then be added,
  // removed or replaced, while its files may still be written.
  static bool SetImmutable(const std::wstring& Directory, bool Immutable) {
    const std::optional<std::string> At = UnixPathOf(Directory);
    if (!At) return false;
    const long Fd = Call(2, At->c_str(), reinterpret_cast<const char*>(0200000));  // O_DIRECTORY
    if (Fd < 0) return false;
    long Flags = 0;
    const auto Descriptor = reinterpret_cast<const char*>(Fd);
    const auto Place = reinterpret_cast<const char*>(&Flags);
    bool Done = Call(16, Descriptor, reinterpret_cast<const char*>(0x80086601L), Place) == 0;
    Flags = Immutable ? (Flags | 0x10) : (Flags & ~0x10L);  // FS_IMMUTABLE_FL
    Done = Done && Call(16, Descriptor, reinterpret_cast<const char*>(0x40086602L), Place) == 0;
    Call(3, Descriptor);  // close(2)
    return Done;
  }

  // A file at Directory\Name (Name in UTF-8 as Linux spells it) holding Content.
  static bool MakeFile(const std::wstring& Directory, const std::string& Name,
                       const std::string& Content) {
    const std::optional<std::string> At = UnixPathOf(Directory);
    if (!At) return false;
    const std::string Path = *At + "/" + Name;
    const long Fd = Call(2, Path.c_str(), reinterpret_cast<const char*>(0101 | 01000),  // open(2)
                         reinterpret_cast<const char*>(0644));
    if (Fd < 0) return false;
    const bool Wrote =
        Call(1, reinterpret_cast<const char*>(Fd), Content.data(),  // write(2)
             reinterpret_cast<const char*>(Content.size())) == static_cast<long>(Content.size());
    Call(3, reinterpret_cast<const char*>(Fd));  // close(2)
    return Wrote;
  }

 private:
  static long Call(long Number, const char* First, const char* Second = nullptr,
                   const char* Third = nullptr) {
    long Result;
    asm volatile("syscall"
                 : "=a"(Result)
                 : "a"(Number), "D"(First), "S"(Second), "d"(Third)
                 : "rcx", "r11", "memory");
    return Result;
  }
};

}  // namespace quarnel

#endif
