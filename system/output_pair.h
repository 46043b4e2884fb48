#ifndef QUARNEL_SYSTEM_OUTPUT_PAIR_H
#define QUARNEL_SYSTEM_OUTPUT_PAIR_H

// The run's two outputs taking their names as one.

#include "system/file_system.h"

namespace quarnel {

// Gives First and Second (either may be null) their names together: both
// are settled, then both take their names in two adjacent steps, each old
// output kept aside; if the second cannot take its name, the first gets its
// old one back, so that a refusal leaves both as they were and raises. Once
// both are named the kept files are dropped and the names put on the disk;
// a disk that does not confirm them raises, the names staying new. Settles
// and namings raise as OutputFile's do; whoever catches decides what
// becomes of a file still open (it is dropped by Discard).
void TakeNamesTogether(OutputFile* First, OutputFile* Second);

}  // namespace quarnel

#endif
