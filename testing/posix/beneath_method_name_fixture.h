#ifndef QUARNEL_TESTING_POSIX_BENEATH_METHOD_NAME_FIXTURE_H
#define QUARNEL_TESTING_POSIX_BENEATH_METHOD_NAME_FIXTURE_H

// For suites run once per way of resolving a path beneath the area: the way's name in the
// test's name.

#include <gtest/gtest.h>

#include <string>

#include "system/posix/beneath_opener.h"

namespace quarnel {

inline std::string BeneathMethodName(BeneathOpener::Method Method) {
  return Method == BeneathOpener::Method::Kernel ? "Kernel" : "Walk";
}

// The name generator of a suite whose parameter is the way alone.
inline std::string NameOfBeneathMethod(
    const ::testing::TestParamInfo<BeneathOpener::Method>& Info) {
  return BeneathMethodName(Info.param);
}

}  // namespace quarnel

#endif
