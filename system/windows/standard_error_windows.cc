#include "system/standard_error.h"

#include <windows.h>

namespace quarnel {

void WriteStandardError(std::string_view Bytes) {
  const HANDLE Error = GetStdHandle(STD_ERROR_HANDLE);
  if (Error == nullptr || Error == INVALID_HANDLE_VALUE) return;
  while (!Bytes.empty()) {
    DWORD Written = 0;
    if (!WriteFile(Error, Bytes.data(), static_cast<DWORD>(Bytes.size()), &Written, nullptr) ||
        Written == 0)
      return;
    Bytes.remove_prefix(Written);
  }
}

}  // namespace quarnel
