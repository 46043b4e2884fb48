/*
 * Settles, names and confirms up to two outputs, finishing each step for both before the next.
 */
#include "system/output_pair.h"

#include <optional>

#include "system/failure.h"

namespace quarnel {

void TakeNamesTogether(OutputFile* First, OutputFile* Second) {
  // A full disk raises here, before either name has changed.
  if (First) First->Settle();
  if (Second) Second->Settle();
  if (First) First->TakeNameKeepingOld();
  try {
    if (Second) Second->TakeNameKeepingOld();
  } catch (const Failure&) {
    if (First) First->RestoreOld();
    throw;
  }
  std::optional<Failure> Unconfirmed;
  for (OutputFile* Named : {First, Second}) {
    if (!Named) continue;
    try {
      Named->ConfirmName();
    } catch (const Failure& Raised) {
      // Held back rather than thrown, so that Second is still confirmed and closed after First
      // fails.
      if (!Unconfirmed) Unconfirmed = Raised;
    }
  }
  if (Unconfirmed) throw *Unconfirmed;
}

}  // namespace quarnel
