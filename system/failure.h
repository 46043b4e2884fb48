#ifndef QUARNEL_SYSTEM_FAILURE_H
#define QUARNEL_SYSTEM_FAILURE_H

// Failures: the codes a step raises and the exception that carries them.

#include <exception>

namespace quarnel {

// The failure codes that the program's steps raise; each has one fixed
// meaning (see conversion/failure_codes.cc for their texts).
enum class FailureCode : int {
  IllegalFunctionCall = 5,
  OutOfStringSpace = 14,
  DeviceFault = 25,
  FileNotFound = 53,
  BadFileMode = 54,
  FileAlreadyOpen = 55,
  DeviceIoError = 57,
  DiskFull = 61,
  BadFileName = 64,
  TooManyFiles = 67,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  PathFileAccessError = 75,
  PathNotFound = 76,
  FeatureRemoved = 80,
};

// The one way a step reports trouble: it throws a Failure and is abandoned
// together with whatever called it. Only the failure handler catches it.
class Failure : public std::exception {
 public:
  explicit Failure(FailureCode Code) : Code_(Code) {}
  FailureCode Code() const { return Code_; }
  const char* what() const noexcept override { return "quarnel failure"; }

 private:
  FailureCode Code_;
};

[[noreturn]] inline void Raise(FailureCode Code) { throw Failure(Code); }

}  // namespace quarnel

#endif
