#ifndef QUARNEL_SYSTEM_LONG_NAME_LOOKUP_H
#define QUARNEL_SYSTEM_LONG_NAME_LOOKUP_H

// The long-name lookup service: a file beneath the area found by the long
// name that a list of today's file managers gives it, part by part.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

// Each part of a name is matched in its directory: the entry of exactly
// that spelling first, else the first in byte order of the entries that
// equal it when ASCII letters are compared without case. No 8.3 form: no
// dot is put in, no extension cut. Every part but the last must be a
// directory and the last a regular file; links are followed while they stay
// beneath the area.
class LongNameLookup {
 public:
  virtual ~LongNameLookup() = default;
  // The run is in the long-name mode and is about to open its list: a
  // lookup may take its listing of the area from the reading of the area
  // that the opening makes, rather than read the area again.
  virtual void Prepare() {}
  // Parts: a resolved name (none empty, "." or ".."), in the list's bytes.
  // Opens the file for reading and closes it at once. True when it is
  // there; Spelling then holds each part as its directory spells it, in the
  // list's bytes. False when no such file can be opened, whatever the
  // reason. Raises only for trouble of the system itself: 67 when no file
  // handle is left, 57 for a device error, 61 for a full disk, 71 and 72
  // for a drive without a medium or with one it cannot read.
  virtual bool FindFile(std::span<const std::string_view> Parts,
                        std::vector<std::string>& Spelling) = 0;
};

}  // namespace quarnel

#endif
