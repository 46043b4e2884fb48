#ifndef QUARNEL_TESTING_POSIX_SCOPED_ENVIRONMENT_FIXTURE_H
#define QUARNEL_TESTING_POSIX_SCOPED_ENVIRONMENT_FIXTURE_H

// An environment variable set for the length of a scope, for tests.

#include <cstdlib>
#include <optional>
#include <string>

namespace quarnel {

class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* Name, const char* Value) : Name_(Name) {
    if (const char* Old = std::getenv(Name)) Old_ = Old;
    if (Value) {
      ::setenv(Name, Value, 1);
    } else {
      ::unsetenv(Name);
    }
  }
  ~ScopedEnvironment() {
    if (Old_) {
      ::setenv(Name_, Old_->c_str(), 1);
    } else {
      ::unsetenv(Name_);
    }
  }

 private:
  const char* Name_;
  std::optional<std::string> Old_;
};

}  // namespace quarnel

#endif
