// Entries of the sync log that are also the conduit's outcome report.
#include "logs/outcome_report.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "logs/logs.h"
#include "platform/palm_file_io.h"
#include "platform/secret_mask.h"

namespace ardeno {

void WriteOutcomeEntry(const std::string& text) {
  WriteSyncLogEntry(text, false);
  const char* path = std::getenv(kOutcomeFileVariable);
  if (!path || !*path) return;
  // One entry, one line: no text inside an entry can start another.
  std::string line = platform::MaskSecrets(text);
  std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  line += '\n';
  try {
    platform::AppendFileBytes(path, platform::Bytes(line.begin(), line.end()));
  } catch (const std::exception& failure) {
    std::cerr << "ardenosync: the outcome was not reported: " << failure.what() << "\n";
  }
}

}  // namespace ardeno
