// Whose clock each time of `ardeno results` is, on real HotSyncs into both
// kinds of study database: simulated diaries across the changes of daylight
// saving time read in their participant's zone (checked against Python's
// zoneinfo, not against this code's own reading), the skipped and the repeated
// hour flagged and left as the handheld gave them, a handheld clock a day ahead
// and a protocol loaded long after the diary marked suspect, and the .sav and
// .dta files read back by haven and PSPP to the same instants.
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <set>
#include <sstream>

#include "platform/time_zones.h"
#include "studydb/participant_zone.h"
#include "tests/e2e/sample_study.h"
#include "tests/support/csv_rows.h"
#include "tests/support/server_kinds.h"
#include "tests/support/statistics_readers.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;
using Row = std::vector<std::string>;

constexpr const char* kParticipant = "P101";
constexpr const char* kMorningSyncId = "A3E1B7C2-5D44-4F0A-8C19-2B6E7D90F001";

// Reads the long CSV on standard input and checks every handheld time with
// zoneinfo: a time the zone names once carries that offset and its UTC, one it
// skips or repeats is flagged with no UTC. Prints the problems, one a line, and
// then for each two sessions in a row whose offsets differ "PAIR exported real",
// the minutes between them by the export's UTC times and by zoneinfo.
constexpr const char* kCheckTimes = R"(
import csv, io, sys
from datetime import datetime, timezone
from zoneinfo import ZoneInfo
rows = list(csv.DictReader(io.StringIO(sys.stdin.buffer.read().decode('utf-8'), newline='')))
def kind(naive, zone):
    exists = [f for f in (0, 1) if naive.replace(tzinfo=zone, fold=f).astimezone(timezone.utc)
              .astimezone(zone).replace(tzinfo=None) == naive]
    offsets = {naive.replace(tzinfo=zone, fold=f).utcoffset() for f in exists}
    return 'skipped hour' if not exists else 'repeated hour' if len(offsets) > 1 else ''
sessions = {}
for row in rows:
    zone = ZoneInfo(row['time_zone'])
    for name in ('session_begin', 'answer_time'):
        local, utc, flag = row[name], row[name + '_utc'], row[name + '_flag']
        naive = datetime.fromisoformat(local[:19])
        expected = kind(naive, zone)
        if flag != expected:
            print('flag', local, repr(flag), 'is not', repr(expected))
        elif not flag:
            aware = naive.replace(tzinfo=zone)
            want = aware.isoformat()
            want_utc = aware.astimezone(timezone.utc).strftime('%Y-%m-%dT%H:%M:%SZ')
            if local != want or utc != want_utc:
                print('time', local, utc, 'is not', want, want_utc)
            if name == 'session_begin' and row['questionnaire'] != 'Alarm Audit':
                sessions[row['session']] = (aware, datetime.fromisoformat(utc))
        elif len(local) != 19 or utc:
            print('flagged', local, utc)
ordered = sorted(sessions.values(), key=lambda s: s[0])
for (a, a_utc), (b, b_utc) in zip(ordered, ordered[1:]):
    if a.utcoffset() != b.utcoffset():
        # Aware times of one zone subtract as wall clocks; the real minutes go through UTC.
        real = b.astimezone(timezone.utc) - a.astimezone(timezone.utc)
        print('PAIR', (b_utc - a_utc).total_seconds() / 60, real.total_seconds() / 60)
)";

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}


class ResultsClocksTest : public ::testing::TestWithParam<studydb::ServerKind> {
 protected:
  void SetUp() override { ARDENO_SKIP_WITHOUT_SERVER(GetParam()); }

  // A study whose desktop is in `desktopZone` and whose participant has no
  // zone set, so their times are read in the zone of their HotSyncs; its first
  // HotSync loads the protocol, dated long before the diaries unless the test
  // is about that.
  std::unique_ptr<SampleStudy> Study(const std::string& desktopZone, bool backdate = true) {
    auto sample = std::make_unique<SampleStudy>(AvailableKind(GetParam()));
    sample->study().connection().Execute("DELETE FROM tbl_ParticipantZone");
    sample->options().environment["TZ"] = desktopZone;
    sample->SetParticipant(kParticipant);
    const ProcessResult loaded = sample->HotSync();
    EXPECT_EQ(loaded.exitStatus, 0) << loaded.err;
    if (backdate) {
      sample->study().connection().Execute(
          "UPDATE tbl_SyncHistory SET StartTime = '2024-01-01 00:00:00' WHERE ProtocolLoaded = ?",
          {true});
    }
    return sample;
  }
  static void SimulateDiary(SampleStudy& sample, const std::string& start, int days) {
    const ProcessResult diary = sample.Ardeno({"handheld", "diary", sample.handheld().string(),
                                               "--start", start, "--days", std::to_string(days)});
    ASSERT_EQ(diary.exitStatus, 0) << diary.err;
  }
  static void Upload(SampleStudy& sample) {
    const ProcessResult upload = sample.HotSync();
    ASSERT_EQ(upload.exitStatus, 0) << upload.err;
  }
  static std::string Results(SampleStudy& sample, std::vector<std::string> options) {
    options.insert(options.begin(), {"results", sample.folder().string()});
    const ProcessResult run = sample.Ardeno(options);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return run.out;
  }
  static std::string CheckedByZoneinfo(const std::string& csv) {
    ProcessOptions options;
    options.input = csv;
    const ProcessResult run = RunProcess({"/usr/bin/env", "python3", "-c", kCheckTimes}, options);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return run.out;
  }
  // The clock-suspect count of the participant's last HotSync.
  static std::string SuspectCount(SampleStudy& sample) {
    return sample.study().Value(
        "SELECT ClockSuspectSessions FROM tbl_SyncHistory ORDER BY HistoryId DESC LIMIT 1");
  }
};
ARDENO_ON_BOTH_SERVER_KINDS(ResultsClocksTest);

TEST_P(ResultsClocksTest, EveryHandheldTimeIsReadInTheParticipantsZoneAcrossTheChanges) {
  const struct {
    const char* desktop;
    const char* participantZone;  // set by the team; "" for the desktop's
    const char* start;
    int days;
    std::set<std::string> offsets;
    double lostMinutes;  // by the change: the clocks went forward 60, back -60
  } cases[] = {
      {"Europe/Berlin", "", "2025-03-27", 6, {"+01:00", "+02:00"}, 60},
      {"Europe/Berlin", "", "2025-10-24", 5, {"+02:00", "+01:00"}, -60},
      {"America/New_York", "", "2025-03-07", 4, {"-05:00", "-04:00"}, 60},
      {"America/New_York", "", "2025-10-31", 4, {"-04:00", "-05:00"}, -60},
      {"Asia/Kolkata", "", "2025-03-28", 3, {"+05:30"}, 0},
      {"Europe/Berlin", "America/New_York", "2025-03-07", 4, {"-05:00", "-04:00"}, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.desktop) + " " + c.participantZone + " from " + c.start);
    const std::string zone = *c.participantZone ? c.participantZone : c.desktop;
    const std::string before = UtcNow();
    auto sample = Study(c.desktop);
    if (*c.participantZone) {
      studydb::SetParticipantZone(sample->study().connection(), kParticipant, zone);
    }
    ASSERT_NO_FATAL_FAILURE(SimulateDiary(*sample, c.start, c.days));
    ASSERT_NO_FATAL_FAILURE(Upload(*sample));
    const std::string after = UtcNow();

    const std::string csv = Results(*sample, {"--audit"});
    const auto records = CsvRecords(csv);
    ASSERT_GT(records.size(), 10u);
    std::set<std::string> offsets;
    std::size_t audit = 0;
    const std::string version = sample->study().Value(
        "SELECT ProtocolVersion FROM tbl_SyncHistory ORDER BY HistoryId DESC LIMIT 1");
    EXPECT_FALSE(version.empty() || version == "NULL");
    for (const auto& r : records) {
      EXPECT_EQ(r.at("time_zone"), zone);
      EXPECT_EQ(r.at("protocol_version"), version);
      offsets.insert(r.at("session_begin").substr(19));
      // The audit session's upload time is the desktop's local time, converted.
      EXPECT_GE(r.at("uploaded_utc"), before) << r.at("questionnaire");
      EXPECT_LE(r.at("uploaded_utc"), after) << r.at("questionnaire");
      if (r.at("questionnaire") == "Alarm Audit") {
        ++audit;
        EXPECT_EQ(r.at("clock_suspect"), "");
      } else {
        EXPECT_EQ(r.at("clock_suspect"), "0") << r.at("session_begin");
      }
    }
    EXPECT_GT(audit, 0u);
    EXPECT_EQ(offsets, c.offsets);
    EXPECT_EQ(SuspectCount(*sample), "0");

    // No problem found; the minutes between sessions either side of a change are the real ones.
    std::istringstream checked(CheckedByZoneinfo(csv));
    std::size_t pairs = 0;
    for (std::string line; std::getline(checked, line);) {
      std::istringstream fields(line);
      std::string word;
      double exported = 0, real = 0;
      fields >> word >> exported >> real;
      ASSERT_EQ(word, "PAIR") << line;
      EXPECT_EQ(exported, real);
      ++pairs;
    }
    EXPECT_EQ(pairs, c.offsets.size() - 1);
  }
}

TEST_P(ResultsClocksTest, MinutesAcrossTheSpringChangeAreTheRealOnes) {
  // Two sessions the handheld wrote either side of the change in Berlin:
  // 11 hours 58 minutes apart on its clock, 10 hours 58 minutes in fact.
  auto sample = Study("Europe/Berlin");
  AddDiaries(sample->handheld(), "Session-Tqvs",
             {{1, PalmTime(2025, 3, 29, 21, 9, 44), "Morning", "", kMorningSyncId},
              {2, PalmTime(2025, 3, 30, 9, 7, 44), "Morning", "", kMorningSyncId}});
  AddDiaries(sample->handheld(), "Answer-Tqvs",
             {{1, PalmTime(2025, 3, 29, 21, 10, 0), "", "M1", "23:00"},
              {2, PalmTime(2025, 3, 30, 9, 8, 0), "", "M1", "23:30"}});
  ASSERT_NO_FATAL_FAILURE(Upload(*sample));
  const auto records = CsvRecords(Results(*sample, {"--wide"}));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].at("session_begin"), "2025-03-29T21:09:44+01:00");
  EXPECT_EQ(records[0].at("session_begin_utc"), "2025-03-29T20:09:44Z");
  EXPECT_EQ(records[1].at("session_begin"), "2025-03-30T09:07:44+02:00");
  EXPECT_EQ(records[1].at("session_begin_utc"), "2025-03-30T07:07:44Z");
  // As R would compute it from the two UTC columns.
  ProcessOptions options;
  const ProcessResult minutes = RunProcess(
      {"/usr/bin/Rscript", "--vanilla", "-e",
       "cat(as.numeric(difftime(as.POSIXct('" + records[1].at("session_begin_utc") +
           "', format='%Y-%m-%dT%H:%M:%SZ', tz='UTC'), as.POSIXct('" +
           records[0].at("session_begin_utc") +
           "', format='%Y-%m-%dT%H:%M:%SZ', tz='UTC'), units='mins')))"},
      options);
  ASSERT_EQ(minutes.exitStatus, 0) << minutes.err;
  EXPECT_EQ(minutes.out, "658");
}

TEST_P(ResultsClocksTest, SkippedAndRepeatedHoursAreFlaggedAndAClockADayAheadIsSuspect) {
  auto sample = Study("Europe/Berlin");
  // Tomorrow on a clock in Berlin, as the handheld would show it.
  const std::time_t tomorrow = std::time(nullptr) + 24 * 3600;
  const std::time_t shown = tomorrow + platform::UtcOffsetMinutesAt("Europe/Berlin", tomorrow) * 60;
  std::tm ahead{};
  gmtime_r(&shown, &ahead);
  const struct {
    int year, month, day, hour, minute;
  } begins[] = {{2025, 3, 30, 2, 30}, {2025, 10, 26, 2, 30}, {2025, 10, 26, 3, 30},
                {ahead.tm_year + 1900, ahead.tm_mon + 1, ahead.tm_mday, ahead.tm_hour,
                 ahead.tm_min}};
  std::vector<Diary> sessions, answers;
  for (std::int16_t key = 1; key <= 4; ++key) {
    const auto& b = begins[key - 1];
    const std::uint32_t time = PalmTime(b.year, b.month, b.day, b.hour, b.minute, 0);
    sessions.push_back({key, time, "Morning", "", kMorningSyncId});
    answers.push_back({key, time + 10, "", "M4", "75"});
  }
  AddDiaries(sample->handheld(), "Session-Tqvs", sessions);
  AddDiaries(sample->handheld(), "Answer-Tqvs", answers);
  ASSERT_NO_FATAL_FAILURE(Upload(*sample));

  const auto records = CsvRecords(Results(*sample, {}));
  ASSERT_EQ(records.size(), 4u);
  const auto column = [&](const char* name) {
    std::vector<std::string> values;
    for (const auto& r : records) values.push_back(r.at(name));
    return values;
  };
  EXPECT_EQ(column("session_begin"),
            (std::vector<std::string>{"2025-03-30T02:30:00", "2025-10-26T02:30:00",
                                      "2025-10-26T03:30:00+01:00", column("session_begin")[3]}));
  EXPECT_EQ(column("session_begin_utc"),
            (std::vector<std::string>{"", "", "2025-10-26T02:30:00Z",
                                      column("session_begin_utc")[3]}));
  EXPECT_EQ(column("session_begin_flag"),
            (std::vector<std::string>{"skipped hour", "repeated hour", "", ""}));
  EXPECT_EQ(column("answer_time"),
            (std::vector<std::string>{"2025-03-30T02:30:10", "2025-10-26T02:30:10",
                                      "2025-10-26T03:30:10+01:00", column("answer_time")[3]}));
  EXPECT_EQ(column("answer_time_flag"),
            (std::vector<std::string>{"skipped hour", "repeated hour", "", ""}));
  EXPECT_GT(column("session_begin_utc")[3], UtcNow());
  EXPECT_EQ(column("clock_suspect"), (std::vector<std::string>{"0", "0", "0", "1"}));
  EXPECT_EQ(SuspectCount(*sample), "1");
  // Nothing stored was shifted.
  EXPECT_EQ(sample->study().Value("SELECT count(*) FROM tbl_DeviceSession WHERE BeginTime = "
                                  "'2025-03-30 02:30:00'"),
            "1");
}

TEST_P(ResultsClocksTest, AProtocolLoadedLongAfterTheDiaryMarksItsSessionsSuspect) {
  // The diary of March 2025 reaches a handheld whose protocol was loaded today.
  auto sample = Study("Europe/Berlin", false);
  ASSERT_NO_FATAL_FAILURE(SimulateDiary(*sample, "2025-03-27", 2));
  ASSERT_NO_FATAL_FAILURE(Upload(*sample));
  const auto records = CsvRecords(Results(*sample, {"--wide"}));
  ASSERT_FALSE(records.empty());
  for (const auto& r : records) EXPECT_EQ(r.at("clock_suspect"), "1") << r.at("session_begin");
  EXPECT_EQ(SuspectCount(*sample), std::to_string(records.size()));
}

TEST_P(ResultsClocksTest, HavenAndPsppShowEachTimeAsItsLabelSays) {
  auto sample = Study("Europe/Berlin");
  ASSERT_NO_FATAL_FAILURE(SimulateDiary(*sample, "2025-03-29", 2));
  ASSERT_NO_FATAL_FAILURE(Upload(*sample));
  const auto records = CsvRecords(Results(*sample, {"--wide"}));
  ASSERT_GT(records.size(), 2u);
  // The local variable holds the handheld's wall clock, the _utc one the instant.
  const auto moment = [](std::string iso) {
    iso = iso.substr(0, 19);
    iso[10] = ' ';
    return iso;
  };
  for (const std::string format : {"sav", "dta"}) {
    const fs::path file = sample->folder() / ("wide." + format);
    ASSERT_EQ(Results(*sample, {"--wide", "--format", format, "--out", file.string()}), "");
    const std::string listing = HavenListing(file);
    for (const char* line :
         {"variable\tsession_begin\t\"Session began, participant's local time\"\tPOSIXct",
          "variable\tsession_begin_utc\t\"Session began, UTC\"\tPOSIXct",
          "variable\tsession_begin_flag\t\"Why session_begin has no UTC time\"\tcharacter",
          "variable\ttime_zone\t\"Time zone the local times are read in\"\tcharacter"}) {
      EXPECT_NE(listing.find(std::string(line) + "\n"), std::string::npos)
          << format << ": " << line;
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
      const std::string row = std::to_string(i + 1);
      for (const std::string& line :
           {"value\tsession_begin\t" + row + "\t" + moment(records[i].at("session_begin")),
            "value\tsession_begin_utc\t" + row + "\t" + moment(records[i].at("session_begin_utc")),
            "value\tuploaded_utc\t" + row + "\t" + moment(records[i].at("uploaded_utc")),
            "value\ttime_zone\t" + row + "\t\"Europe/Berlin\""}) {
        EXPECT_NE(listing.find(line + "\n"), std::string::npos) << format << ": " << line;
      }
    }
  }
  // PSPP shows both moments of a session after the change: 2 hours apart.
  const std::string& after = records.back().at("session_begin");
  ASSERT_EQ(after.substr(19), "+02:00");
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const auto pspp = [](const std::string& iso) {
    return iso.substr(8, 2) + "-" + kMonths[std::stoi(iso.substr(5, 2)) - 1] + "-" +
           iso.substr(0, 4) + " " + iso.substr(11, 8);
  };
  const std::string listed = PsppCsv(sample->folder() / "wide.sav", sample->folder());
  EXPECT_NE(listed.find(pspp(after) + "," + pspp(records.back().at("session_begin_utc"))),
            std::string::npos)
      << listed.substr(0, 3000);

  const ProcessResult codebook =
      sample->Ardeno({"codebook", sample->folder().string(), "--format", "csv"});
  ASSERT_EQ(codebook.exitStatus, 0) << codebook.err;
  std::map<std::string, std::string> types;
  for (const auto& entry : CsvRecords(codebook.out)) types[entry.at("variable")] = entry.at("type");
  EXPECT_EQ(types["session_begin"], "date and time, participant's local time");
  EXPECT_EQ(types["session_begin_utc"], "date and time, UTC");
  EXPECT_EQ(types["uploaded_utc"], "date and time, UTC");
  EXPECT_EQ(types["time_zone"], "text");
}

}  // namespace
}  // namespace ardeno::testing
