#ifndef QUARNEL_CONVERSION_LOCATION_H
#define QUARNEL_CONVERSION_LOCATION_H

// Location numbers: the stretch of steps the run is in, which a failure report names.

#include <exception>

namespace quarnel {

namespace Location {
inline constexpr int StartUp = 0;
inline constexpr int TitleAndMonths = 100;
inline constexpr int Frame = 200;
inline constexpr int WindowAndBanner = 300;
inline constexpr int Conversion = 1000;
inline constexpr int LoopHead = 2000;
inline constexpr int ProbeOpening = 2010;
inline constexpr int Listing = 2020;
inline constexpr int EchoMessage = 5000;
inline constexpr int Handler = 3000;
inline constexpr int FailureScreen = 10000;
inline constexpr int WindUp = 14465;
}  // namespace Location

// The stretch the program is in now.
class LocationTracker {
 public:
  int Current() const { return Current_; }
  void Set(int Number) { Current_ = Number; }

 private:
  int Current_ = Location::StartUp;
};

// A routine that carries its own number: the caller's number is back after
// it returns, but a failure leaving it keeps the routine's number for the
// failure handler.
class LocationScope {
 public:
  LocationScope(LocationTracker& Tracker, int Number)
      : Tracker_(Tracker), Saved_(Tracker.Current()), Uncaught_(std::uncaught_exceptions()) {
    Tracker_.Set(Number);
  }
  ~LocationScope() {
    if (std::uncaught_exceptions() == Uncaught_) Tracker_.Set(Saved_);
  }
  LocationScope(const LocationScope&) = delete;
  LocationScope& operator=(const LocationScope&) = delete;

 private:
  LocationTracker& Tracker_;
  int Saved_;
  int Uncaught_;
};

}  // namespace quarnel

#endif
