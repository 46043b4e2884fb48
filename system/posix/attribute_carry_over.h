#ifndef QUARNEL_SYSTEM_POSIX_ATTRIBUTE_CARRY_OVER_H
#define QUARNEL_SYSTEM_POSIX_ATTRIBUTE_CARRY_OVER_H

// What a new file that replaces an output takes from the old one, so that
// it never allows more than the old file did.

#include <sys/stat.h>

namespace quarnel {

// The owner, mode and every extended attribute (ACLs included) of the old
// output From, whose fstat is Old, on the new file To, which loses any
// attribute From lacks; false where one of them could not be carried and
// the new file would differ.
bool CarryOver(int From, const struct stat& Old, int To);

}  // namespace quarnel

#endif
