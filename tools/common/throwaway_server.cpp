// Starting and stopping a throwaway PostgreSQL cluster through the one script
// that the test command uses too, found in the program's data folder.
#include "tools/common/throwaway_server.h"

#include <cstdio>
#include <cstdlib>

#include "platform/data_files.h"
#include "platform/error.h"
#include "platform/shell_words.h"
#include "studydb/connection.h"

namespace ardeno::tools {

namespace {

// The command goes through a shell in popen and system, so both paths are quoted; a blank in a
// folder name would otherwise split it into two arguments.
std::string ClusterCommand(const std::filesystem::path& script, const char* action,
                           const std::filesystem::path& folder) {
  return "bash " + platform::ShellWord(script.string()) + " " + action + " " +
         platform::ShellWord(folder.string());
}

}  // namespace

ThrowawayServer::ThrowawayServer(const std::filesystem::path& folder)
    : folder_(folder), script_(platform::DataFile("pg-test-cluster.sh")) {
  // The pipe carries only standard output, which becomes the address. The script's standard error
  // goes straight to the caller's, which is what "see above" refers to.
  std::FILE* pipe = ::popen(ClusterCommand(script_, "start", folder_).c_str(), "r");
  if (!pipe) throw Error(kErrRunTime, "cannot run the PostgreSQL cluster script");
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) address_ += buffer;
  if (::pclose(pipe) != 0) {
    throw Error(kErrRunTime, "the throwaway PostgreSQL server did not start (see above)");
  }
  while (!address_.empty() && address_.back() == '\n') address_.pop_back();
}

ThrowawayServer::~ThrowawayServer() {
  // A failure is only printed, since an exception must not leave a destructor.
  if (std::system((ClusterCommand(script_, "stop", folder_) + " >/dev/null 2>&1").c_str()) != 0) {
    std::fprintf(stderr, "could not stop the server in %s\n", folder_.c_str());
  }
}

// CREATE DATABASE needs a connection to a database that already exists, hence postgres. The name
// goes into the SQL unquoted, where PostgreSQL folds capitals, but unchanged into the returned
// string, so pass a plain lower-case identifier such as demo_study.
std::string ThrowawayServer::NewDatabase(const std::string& name) {
  studydb::Connection maintenance;
  maintenance.Open(studydb::ConnectionTarget{address_ + " dbname=postgres", ""});
  maintenance.ExecuteScript("CREATE DATABASE " + name);
  return address_ + " dbname=" + name;
}

}  // namespace ardeno::tools
