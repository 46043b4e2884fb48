#ifndef QUARNEL_SYSTEM_POSIX_LISTING_SINK_H
#define QUARNEL_SYSTEM_POSIX_LISTING_SINK_H

// A listing sink: a second reader of the area's directory listing, which the
// file view passes on entry by entry as it reads it, so that the directory
// is read once for both.

#include <string_view>

namespace quarnel {

class ListingSink {
 public:
  virtual ~ListingSink() = default;
  // Whether the listing is wanted; asked once, before it is read.
  virtual bool WantsListing() const = 0;
  // Each entry as the listing gives it (on POSIX the type is d_type).
  virtual void Listed(std::string_view Name, unsigned char Type) = 0;
  // Every entry has been passed on. Not called when the reading failed.
  virtual void ListingComplete() = 0;
};

}  // namespace quarnel

#endif
