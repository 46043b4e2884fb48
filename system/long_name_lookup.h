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
  // The list is not UTF-8: a name that matches no file as its bytes is
  // matched once more decoded in a code page, the folder's names being
  // UTF-8, and its spelling encoded back (a part the code page cannot hold
  // as the list wrote it). CodePage is the one named (KnownCodePages), or 0:
  // then the first of 866, 1251, 437, 850, 1252, 1250 under which a name
  // matches is taken for the rest of the list. A lookup whose host decodes
  // names in code pages of its own (Windows: OEM, then ANSI) takes only a
  // named one, instead of its own.
  virtual void DecodeNamesIn(unsigned CodePage) { static_cast<void>(CodePage); }
  // The code page taken by that guess, 0 while none is.
  virtual unsigned GuessedCodePage() const { return 0; }
  // Whether the listing writes a name's separators as the list did (\ and /
  // both part a name, as on Windows); else it writes / between the parts.
  virtual bool KeepsListSeparators() const { return false; }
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
