// A study of the sample protocol grown participant by participant, the way a
// real one fills: each participant's handheld loads the protocol in a first
// HotSync, the diary simulator plays the participant for the study's days,
// and a second HotSync uploads the diary.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ardeno::bench {

inline constexpr const char* kStudyPassword = "bench!mark";

class ScaleStudy {
 public:
  // A program folder in root with the programs, the settings and the sample
  // study; its database is a keyed file in it, or the server database that
  // serverAddress names.
  ScaleStudy(const std::filesystem::path& root, const std::string& serverAddress, int days);

  // Adds participants until the study has `participants`. Throws ardeno::Error
  // when a step fails, naming the file that holds its output.
  void GrowTo(int participants);

  const std::filesystem::path& program() const { return program_; }
  // The file's path or the server's connection string.
  const std::string& address() const { return address_; }
  bool onServer() const { return onServer_; }
  int participants() const { return participants_; }
  int days() const { return days_; }
  // The diary's first and last day, YYYY-MM-DD.
  std::string FirstDay() const;
  std::string LastDay() const;
  // The time of every HotSync that uploaded a diary, in the order they ran.
  const std::vector<double>& uploadSeconds() const { return uploadSeconds_; }

 private:
  void AddParticipant(int number);
  double Ardeno(const std::vector<std::string>& arguments);

  std::filesystem::path root_, program_;
  std::string address_;
  bool onServer_;
  int days_;
  int participants_ = 0;
  std::vector<double> uploadSeconds_;
};

}  // namespace ardeno::bench
