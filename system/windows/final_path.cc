/*
 * Asks Windows for the normalized DOS path of an open handle, growing the buffer until the answer
 * fits; a failed call gives an empty path.
 */
#include "system/windows/final_path.h"

#include <windows.h>

namespace quarnel {

std::wstring FinalPathOf(void* Handle) {
  std::wstring Path(MAX_PATH, L'\0');
  while (true) {
    const DWORD Size =
        GetFinalPathNameByHandleW(Handle, Path.data(), static_cast<DWORD>(Path.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (Size == 0) return {};
    // A result below the buffer's size is the path's length without its null; otherwise it is the
    // size needed, null included, for another try.
    if (Size < Path.size()) {
      Path.resize(Size);
      return Path;
    }
    Path.resize(Size);
  }
}

}  // namespace quarnel
