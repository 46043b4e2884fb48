/*
 * Writes the bytes unbuffered to standard error and drops WriteAll's result.
 */
#include "system/standard_error.h"

#include <unistd.h>

#include "system/posix/write_all.h"

namespace quarnel {

void WriteStandardError(std::string_view Bytes) { WriteAll(STDERR_FILENO, Bytes); }

}  // namespace quarnel
