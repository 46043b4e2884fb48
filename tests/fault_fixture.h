#ifndef QUARNEL_TESTS_FAULT_FIXTURE_H
#define QUARNEL_TESTS_FAULT_FIXTURE_H

// For the fault tests: long lists, what an undisturbed run makes of them, old outputs that a
// failed run must keep, and sockets in the area.

#include <map>
#include <string>

#include "tests/binary_fixture.h"

namespace quarnel {

// A list of Count records naming a.txt, long enough to wrap, every
// seventh naming a missing file unless told otherwise.
std::string LongList(int Count, int First = 0, bool WithMissing = true);

struct Outputs {
  std::string Listing;
  std::string Errors;
};

// What an undisturbed run makes of List, with a.txt in the area.
Outputs UndisturbedRun(const std::string& List);

// Outputs of an earlier run, written into an area before the run under test.
extern const std::map<std::string, std::string> OldOutputs;
void WriteOldOutputs(const TemporaryArea& Area);

// Binds a socket at Path, left behind in the directory when it is closed.
void MakeSocket(const std::string& Path);

}  // namespace quarnel

#endif
