// The values one run of the conduit keeps: who is syncing, the study database
// connection and the shared handheld objects. Lives for exactly one run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "handheld/solvane_util.h"
#include "handheld/synch.h"

namespace ardeno {

namespace studydb {
class Connection;
}

struct SessionState {
  bool debugMode = false;
  double zoneBias = 0;           // minutes to add to local time to get UTC
  std::string participantCode;   // trimmed
  std::int64_t participantId = 0;
  std::string accountName;
  std::shared_ptr<studydb::Connection> connection;
  // This HotSync's row of the study database's HotSync history, once written.
  std::optional<std::int64_t> historyId;

  // The shared utility and import objects, created on first use.
  CSolvaneUtil& util() {
    if (!util_) util_ = std::make_unique<CSolvaneUtil>();
    return *util_;
  }
  CSynch& synch() {
    if (!synch_) synch_ = std::make_unique<CSynch>();
    return *synch_;
  }

 private:
  std::unique_ptr<CSolvaneUtil> util_;
  std::unique_ptr<CSynch> synch_;
};

}  // namespace ardeno
