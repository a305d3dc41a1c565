// Time for tests.
#include "tests/support/time_fixtures.h"

#include <time.h>

#include <cstdlib>

namespace ardeno::testing {

// Switches the process's TZ variable and puts the earlier state back on destruction, calling tzset
// after each change so that local-time conversions follow.
ScopedTimeZone::ScopedTimeZone(const std::string& zone) {
  if (const char* old = std::getenv("TZ")) saved_ = old;
  ::setenv("TZ", zone.c_str(), 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  // A TZ that was unset is unset again, since an empty value means something else.
  if (saved_) {
    ::setenv("TZ", saved_->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  tzset();
}

}  // namespace ardeno::testing
