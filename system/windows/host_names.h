#ifndef QUARNEL_SYSTEM_WINDOWS_HOST_NAMES_H
#define QUARNEL_SYSTEM_WINDOWS_HOST_NAMES_H

#include <optional>
#include <string>
#include <string_view>

namespace quarnel {

// Windows names are UTF-16; the program's names are code page 437 bytes, so
// a host name is turned into bytes through the program's own table, whatever
// code page the system has set: the host "Café.txt" is the bytes
// "Caf\x82.txt", which stand for the DOS part "CAF\x82.TXT".

// The code page 437 bytes of a host name; nothing when a character of it has
// no code (such as a letter of another script, or a control character), so
// that the name stands for no DOS part. ASCII 32 to 126 keep their codes; a
// space is 32, never 0.
std::optional<std::string> Cp437FromHostName(std::wstring_view HostName);

// The host name for code page 437 bytes: each byte's glyph.
std::wstring HostNameFromCp437(std::string_view Bytes);

}  // namespace quarnel

#endif
