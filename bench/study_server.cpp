// Databases for the study-scale benchmark on a named server or a throwaway one.
#include "bench/study_server.h"

#include <cstdio>
#include <exception>

#include "studydb/database_handle.h"

namespace ardeno::bench {

namespace {

void RunOnServer(const std::string& address, const std::string& sql) {
  // A handle of its own, closed at once: a shared one would stay open.
  studydb::OpenDatabase({address, ""}, false)->RunScript(sql);
}

}  // namespace

StudyServer::StudyServer(const std::string& address, const std::filesystem::path& clusterFolder)
    : address_(address) {
  if (address_.empty()) cluster_ = std::make_unique<tools::ThrowawayServer>(clusterFolder);
}

StudyServer::~StudyServer() {
  for (const std::string& name : made_) {
    try {
      RunOnServer(address_, "DROP DATABASE IF EXISTS " + name);
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "could not drop the database %s: %s\n", name.c_str(), failure.what());
    }
  }
}

std::string StudyServer::NewDatabase(const std::string& name) {
  if (cluster_) return cluster_->NewDatabase(name);
  RunOnServer(address_, "DROP DATABASE IF EXISTS " + name);
  RunOnServer(address_, "CREATE DATABASE " + name);
  made_.push_back(name);
  // The last dbname of a libpq connection string counts.
  return address_ + " dbname=" + name;
}

}  // namespace ardeno::bench
