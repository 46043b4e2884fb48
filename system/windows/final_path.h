#ifndef QUARNEL_SYSTEM_WINDOWS_FINAL_PATH_H
#define QUARNEL_SYSTEM_WINDOWS_FINAL_PATH_H

// The path an open handle finally names, links resolved, for the checks that
// keep the file views beneath the area.

#include <string>

namespace quarnel {

// The final path of an open handle (\\?\C:\...), empty when it has none.
std::wstring FinalPathOf(void* Handle);

}  // namespace quarnel

#endif
