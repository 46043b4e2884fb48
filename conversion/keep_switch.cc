/*
 * Walks the tail's words with a callback that latches Asked, so a later word cannot undo a match.
 */
#include "conversion/keep_switch.h"

#include "conversion/tail_words.h"

namespace quarnel {

bool AsksToKeepOnFailure(std::string_view Tail) {
  bool Asked = false;
  ForEachTailWord(Tail, [&Asked](std::string_view Word) {
    Asked = Asked || SameInAnyCase(Word, "/KEEP") || Word == "--keep-on-failure";
  });
  return Asked;
}

}  // namespace quarnel
