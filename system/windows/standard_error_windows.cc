/*
 * Sends bytes to whatever standard error handle the process has at that call.
 */
#include "system/standard_error.h"

#include <windows.h>

#include "system/windows/write_to_handle.h"

namespace quarnel {

void WriteStandardError(std::string_view Bytes) {
  WriteToHandle(GetStdHandle(STD_ERROR_HANDLE), Bytes);
}

}  // namespace quarnel
