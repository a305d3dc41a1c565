// The PostgreSQL server the study-scale benchmark builds its studies on: one
// the user names by a libpq keyword/value address, or a throwaway cluster of
// its own. Each study gets a fresh database of its own; on a named server the
// databases it made are dropped when the object goes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/common/throwaway_server.h"

namespace ardeno::bench {

class StudyServer {
 public:
  // An empty address starts a throwaway cluster in clusterFolder.
  StudyServer(const std::string& address, const std::filesystem::path& clusterFolder);
  ~StudyServer();
  StudyServer(const StudyServer&) = delete;
  StudyServer& operator=(const StudyServer&) = delete;

  // A fresh, empty database (replacing one of that name); its connection string.
  std::string NewDatabase(const std::string& name);

 private:
  std::unique_ptr<tools::ThrowawayServer> cluster_;
  std::string address_;  // the named server's address, which names a database to connect to
  std::vector<std::string> made_;
};

}  // namespace ardeno::bench
