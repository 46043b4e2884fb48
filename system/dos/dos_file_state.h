#ifndef QUARNEL_SYSTEM_DOS_DOS_FILE_STATE_H
#define QUARNEL_SYSTEM_DOS_DOS_FILE_STATE_H

// What the open files of the DOS file view share with the view that opened
// them: the interrupts, the register of open files, the last device error,
// and the platform's refusal table with the one way a refusal is raised.

#include "system/dos/file_host.h"
#include "system/dos/host_refusal.h"
#include "system/dos/open_files.h"
#include "system/file_system.h"
#include "system/interrupts.h"

namespace quarnel {

struct DosFileState {
  DosFileState(Interrupts& Asked, RefusalTable Table) : Breaks(Asked), Refusals(Table) {}

  // Raises the failure that stands for the host's refusal Error at Step; a
  // device error is noted as one of drive C:, the only disk.
  [[noreturn]] void Refuse(HostError Error, HostStep Step) {
    const HostRefusal Refusal = Refusals(Error, Step);
    if (Refusal.DeviceError) LastDeviceError = DeviceDetails{*Refusal.DeviceError, "C:"};
    Raise(Refusal.Code);
  }

  Interrupts& Breaks;
  RefusalTable Refusals;
  OpenFiles<HostIdentity> Open;
  DeviceDetails LastDeviceError;
};

}  // namespace quarnel

#endif
