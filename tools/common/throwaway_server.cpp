// Starting and stopping a throwaway PostgreSQL cluster through the one script
// that the test command uses too.
#include "tools/common/throwaway_server.h"

#include <cstdio>
#include <cstdlib>

#include "platform/error.h"
#include "studydb/connection.h"

namespace ardeno::tools {

std::string ShellWord(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

namespace {

std::string ClusterCommand(const char* action, const std::filesystem::path& folder) {
  const std::filesystem::path script =
      std::filesystem::path(ARDENO_SOURCE_DIR) / "scripts" / "pg-test-cluster.sh";
  return "bash " + ShellWord(script.string()) + " " + action + " " + ShellWord(folder.string());
}

}  // namespace

ThrowawayServer::ThrowawayServer(const std::filesystem::path& folder) : folder_(folder) {
  std::FILE* pipe = ::popen(ClusterCommand("start", folder_).c_str(), "r");
  if (!pipe) throw Error(kErrRunTime, "cannot run the PostgreSQL cluster script");
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) address_ += buffer;
  if (::pclose(pipe) != 0) {
    throw Error(kErrRunTime, "the throwaway PostgreSQL server did not start (see above)");
  }
  while (!address_.empty() && address_.back() == '\n') address_.pop_back();
}

ThrowawayServer::~ThrowawayServer() {
  if (std::system((ClusterCommand("stop", folder_) + " >/dev/null 2>&1").c_str()) != 0) {
    std::fprintf(stderr, "could not stop the server in %s\n", folder_.c_str());
  }
}

std::string ThrowawayServer::NewDatabase(const std::string& name) {
  studydb::Connection maintenance;
  maintenance.Open(studydb::ConnectionTarget{address_ + " dbname=postgres", ""});
  maintenance.ExecuteScript("CREATE DATABASE " + name);
  return address_ + " dbname=" + name;
}

}  // namespace ardeno::tools
