// A throwaway PostgreSQL cluster of its own for the demo and the server
// benchmark: made in a folder by pg-test-cluster.sh of the program's data
// folder, listening only on a Unix socket there, stopped and removed when the
// object goes.
#pragma once

#include <filesystem>
#include <string>

namespace ardeno::tools {

class ThrowawayServer {
 public:
  // Starts the cluster in folder (which must not exist yet). Throws ardeno::Error
  // when the server cannot be started, with the script's own words.
  explicit ThrowawayServer(const std::filesystem::path& folder);
  ~ThrowawayServer();
  ThrowawayServer(const ThrowawayServer&) = delete;
  ThrowawayServer& operator=(const ThrowawayServer&) = delete;

  // A fresh, empty database on the cluster; its libpq connection string.
  std::string NewDatabase(const std::string& name);

 private:
  std::filesystem::path folder_;
  std::filesystem::path script_;  // the start-up script
  std::string address_;  // the cluster's socket folder and user
};

}  // namespace ardeno::tools
