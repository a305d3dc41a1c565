// Private files and folders, and the words for a refused link.
#include "platform/private_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/error.h"

namespace ardeno::platform {

std::string FileErrorText(int error_number) {
  // Other errors keep the system's words; ELOOP gets its own, which tell the user what to do.
  if (error_number == ELOOP) {
    return "it is a symbolic link, and files are never written through one (its target was "
           "left untouched); remove the link";
  }
  return std::strerror(error_number);
}

void CreatePrivateFolders(const std::string& folder) {
  std::filesystem::path partial;
  // Builds the path part by part, so "a/b/c" makes "a", then "a/b", then "a/b/c". A part that
  // exists already is accepted.
  for (const std::filesystem::path& part : std::filesystem::path(folder)) {
    partial /= part;
    if (::mkdir(partial.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
      throw Error(75, "Cannot make the folder " + partial.string() + ": " +
                          std::strerror(errno));
    }
  }
  // mkdir also reports EEXIST for a plain file, so the final path is checked to be a folder. stat
  // follows links, so a link to a folder passes.
  struct stat made {};
  if (::stat(folder.c_str(), &made) != 0 || !S_ISDIR(made.st_mode)) {
    throw Error(75, "Cannot make the folder " + folder + ": it is not a folder");
  }
}

}  // namespace ardeno::platform
