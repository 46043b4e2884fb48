#ifndef QUARNEL_SYSTEM_POSIX_NULL_DEVICE_H
#define QUARNEL_SYSTEM_POSIX_NULL_DEVICE_H

// Whether a descriptor writes to the null device, where nobody reads what is written.

namespace quarnel {

// Whether Descriptor is open on a character device with the device number of
// /dev/null. Asked once, at the start: a transcript that nobody can read
// need not be composed.
bool IsNullDevice(int Descriptor);

}  // namespace quarnel

#endif
