// The upload's reading of the handheld's clock: a session's time, read in its
// participant's zone, that the clock cannot have given (after this HotSync, or
// long before the protocol it was answered under reached the handheld). Such
// sessions are counted; their times are stored as the handheld gave them.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "platform/desktop_date_time.h"
#include "session/session_state.h"

namespace ardeno {

class HandheldClock {
 public:
  // Reads the participant's zone and their protocol's last load.
  explicit HandheldClock(SessionState& state);

  bool Suspect(DesktopDateTime handheldLocal) const;

 private:
  std::string zone_;
  double zoneBias_ = 0;
  std::time_t syncStart_ = 0;
  std::optional<std::time_t> protocolLoaded_;
};

}  // namespace ardeno
