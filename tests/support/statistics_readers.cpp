// Running PSPP and R's haven on a statistics file.
#include "tests/support/statistics_readers.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/process_runner.h"

namespace ardeno::testing {

namespace {

// Runs PSPP and R as child processes on a statistics file and hands back what they wrote, as text
// for tests to compare. Both R scripts travel as the -e argument and take the file path, and for
// the dictionary the variable name, from commandArgs. The listing script reads a .sav twice,
// without and with user_na: a cell that is NA in the first reading but not in the second is a
// user-missing value, and the second reading supplies its mark and value label.
constexpr const char* kHavenListing = R"(
suppressMessages(library(haven))
path <- commandArgs(TRUE)[1]
sav <- grepl("[.]sav$", path)
d <- if (sav) read_sav(path) else read_dta(path)
kept <- if (sav) read_sav(path, user_na = TRUE) else d
text <- function(s) if (is.null(s) || length(s) == 0) "" else encodeString(s, quote = '"')
line <- function(...) cat(paste(..., sep = "\t"), "\n", sep = "")
moment <- function(x) inherits(x, "POSIXct") || inherits(x, "Date") || inherits(x, "hms")
line("file", text(attr(d, "label")))
for (n in names(d)) {
  x <- d[[n]]
  line("variable", n, text(attr(x, "label")), class(x)[1])
  raw <- unclass(x)
  user <- unclass(kept[[n]])
  labels <- attr(kept[[n]], "labels")
  for (i in seq_along(raw)) {
    v <- raw[i]
    cell <- if (is.character(v)) text(v)
      else if (inherits(x, "POSIXct")) format(x[i], "%Y-%m-%d %H:%M:%S", tz = "UTC")
      else if (inherits(x, "Date") || inherits(x, "hms")) format(x[i])
      else if (is.na(v)) "NA"
      else format(v, digits = 15)
    if (is.na(cell)) cell <- "NA"
    facts <- c("value", n, i, cell)
    if (sav && is.na(v) && !is.na(user[i])) {
      facts <- c(facts, "missing", if (moment(x)) "" else format(user[i], digits = 15))
    }
    if (!sav && is.numeric(v) && !is.na(na_tag(v))) facts <- c(facts, "missing", na_tag(v))
    if (!is.null(labels) && !is.character(v)) {
      u <- if (sav) user[i] else v
      found <- if (is.na(u)) which(is.na(labels) & na_tag(labels) %in% na_tag(u))
               else which(!is.na(labels) & labels == u)
      if (length(found) > 0) facts <- c(facts, "label", text(names(labels)[found[1]]))
    }
    do.call(line, as.list(facts))
  }
}
)";

// format.spss is tried first; where it is absent, format.stata is used. A label on a tagged
// missing value is shown by its tag letter, because formatting the value itself would print NA for
// each tag alike.
constexpr const char* kHavenDictionary = R"(
suppressMessages(library(haven))
path <- commandArgs(TRUE)[1]
x <- (if (grepl("[.]sav$", path)) read_sav(path, user_na = TRUE) else read_dta(path))[[
  commandArgs(TRUE)[2]]]
format <- attr(x, "format.spss")
if (is.null(format)) format <- attr(x, "format.stata")
cat("format\t", format, "\n", sep = "")
labels <- attr(x, "labels")
for (i in seq_along(labels)) {
  v <- unclass(labels)[i]
  shown <- if (is.na(v) && !is.na(na_tag(v))) na_tag(v) else format(v, digits = 15)
  cat("label\t", shown, "\t", names(labels)[i], "\n", sep = "")
}
)";

std::string Run(const std::vector<std::string>& argv, const std::string& reader) {
  ProcessOptions options;
  // A fixed UTF-8 locale keeps accented labels and texts the same whatever locale the tests are
  // started in.
  options.environment["LANG"] = "C.UTF-8";
  options.environment["LC_ALL"] = "C.UTF-8";
  const ProcessResult run = RunProcess(argv, options);
  // EXPECT_EQ does not stop the test: a failed run is recorded and the caller still gets whatever
  // was printed.
  EXPECT_EQ(run.exitStatus, 0) << reader << " failed" << (run.exitStatus == 127 ? " (not installed? run scripts/install-deps.sh)" : "") << ":\n" << run.err;
  return run.out;
}

}  // namespace

std::string PsppCsv(const std::filesystem::path& savFile, const std::filesystem::path& folder) {
  const std::filesystem::path syntax = folder / "read.sps";
  const std::filesystem::path output = folder / "read.csv";
  // The unnamed stream is closed at the end of this statement, so the syntax file is complete on
  // disk before PSPP starts.
  std::ofstream(syntax) << "GET FILE=\"" << savFile.string()
                        << "\".\nDISPLAY DICTIONARY.\nDISPLAY FILE LABEL.\nLIST.\n";
  Run({"/usr/bin/pspp", syntax.string(), "-o", output.string()}, "pspp");
  // When there is no output file the stream does not open and the result is an empty string.
  std::ifstream in(output, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string HavenListing(const std::filesystem::path& file) {
  return Run({"/usr/bin/Rscript", "--vanilla", "-e", kHavenListing, file.string()}, "R haven");
}

std::string HavenDictionary(const std::filesystem::path& file, const std::string& variable) {
  return Run({"/usr/bin/Rscript", "--vanilla", "-e", kHavenDictionary, file.string(), variable},
             "R haven");
}

}  // namespace ardeno::testing
