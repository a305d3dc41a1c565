// Which session an answer belongs to, the record digest, and the lines that
// tell what an upload did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "upload/answer_assignment.h"
#include "upload/record_digest.h"
#include "upload/upload_tally.h"

namespace ardeno::testing {
namespace {

// Pins down the rules of the upload that need no database: how AssignAnswers shares answers out
// over sessions, how RecordDigest separates contents, and how UploadTally words its totals.
// Sessions and answers are built alike by one helper as a key and a time, because those two values
// decide the assignment, and the unique ids serve to recognise the records afterwards. The tally
// tests fill the counters by hand and compare whole lines, so a change in wording, order or
// punctuation breaks them.
ModifiedRecord Diary(const std::string& key, std::uint32_t time, std::uint32_t id) {
  return {id, false, {}, {static_cast<std::int16_t>(std::stoi(key)), time, "", "", ""}};
}

// Two sessions carry key 5 and stand newest first, so the expected result depends on their times
// and not on their order in the list.
TEST(AnswerAssignment, SharedKeysGoToTheLatestSessionBegunAtOrBeforeTheAnswer) {
  const std::vector<ModifiedRecord> sessions{Diary("5", 2000, 1), Diary("5", 1000, 2),
                                             Diary("6", 1500, 3)};
  // Ids 10 to 16 name the cases. With key 5 begun at 1000 and 2000, an answer at 1999 goes to the
  // earlier session and one at 2500 to the later. Key 0 marks an audit entry, and key 7 has no
  // session at all. Id 14 is older than its session at 1500 but still goes there, as the earliest
  // with key 6.
  const std::vector<ModifiedRecord> answers{
      Diary("5", 1000, 10),  // at the second session's very begin
      Diary("5", 1999, 11), Diary("5", 2500, 12),
      Diary("5", 10, 13),    // before both: the earliest
      Diary("6", 1, 14),  Diary("0", 1, 15), Diary("7", 3000, 16)};
  std::vector<const ModifiedRecord*> s;
  std::vector<const ModifiedRecord*> a;
  // The pointers refer to elements of the two vectors above, so neither vector may grow after this
  // point.
  for (const auto& r : sessions) s.push_back(&r);
  for (const auto& r : answers) a.push_back(&r);

  const AnswerAssignment assignment = AssignAnswers(s, a);
  auto ids = [](const std::vector<const ModifiedRecord*>& records) {
    std::vector<std::uint32_t> out;
    for (const ModifiedRecord* r : records) out.push_back(r->uniqueId);
    return out;
  };
  // ofSession runs parallel to the sessions passed in: index 0 is the one begun at 2000, index 1
  // the one begun at 1000.
  EXPECT_EQ(ids(assignment.ofSession[0]), (std::vector<std::uint32_t>{12}));
  EXPECT_EQ(ids(assignment.ofSession[1]), (std::vector<std::uint32_t>{10, 11, 13}));
  EXPECT_EQ(ids(assignment.ofSession[2]), (std::vector<std::uint32_t>{14}));
  EXPECT_EQ(ids(assignment.auditEntries), (std::vector<std::uint32_t>{15}));
  EXPECT_EQ(ids(assignment.withoutSession), (std::vector<std::uint32_t>{16}));
}

TEST(RecordDigest, TellsContentApart) {
  const platform::Bytes a{0, 1, 2, 3};
  EXPECT_EQ(RecordDigest(a), RecordDigest(platform::Bytes{0, 1, 2, 3}));
  EXPECT_NE(RecordDigest(a), RecordDigest(platform::Bytes{0, 1, 2, 4}));
  // A trailing zero byte must change the digest, so the length counts as well as the bytes.
  EXPECT_NE(RecordDigest(a), RecordDigest(platform::Bytes{0, 1, 2, 3, 0}));
  // rfind with position 0 matches at the start only, which makes this a prefix test.
  EXPECT_EQ(RecordDigest({}).rfind("0:", 0), 0u);
}

TEST(UploadTally, SummaryAndLeftLines) {
  UploadTally tally;
  tally.countedByUpload = true;
  EXPECT_EQ(UploadSummaryLine(tally),
            "Upload summary: stored 0 sessions, 0 answers, 0 audit entries; already stored 0 "
            "sessions, 0 answers, 0 audit entries; left on the handheld 0 sessions, 0 answers, 0 "
            "audit entries");
  EXPECT_TRUE(tally.Complete());

  // What is left is dirty less stored less already stored: 4-2-1 = 1 session, 30-20-4 = 6 answers
  // and 5-5-0 = 0 audit entries.
  tally.dirty = {4, 30, 5};
  tally.stored = {2, 20, 5};
  tally.alreadyStored = {1, 4, 0};
  tally.AddReason("one reason");
  tally.AddReason("another");
  // A reason given twice appears once in the line, and the first mention fixes its place.
  tally.AddReason("one reason");
  EXPECT_EQ(UploadSummaryLine(tally),
            "Upload summary: stored 2 sessions, 20 answers, 5 audit entries; already stored 1 "
            "sessions, 4 answers, 0 audit entries; left on the handheld 1 sessions, 6 answers, 0 "
            "audit entries");
  EXPECT_EQ(LeftOnHandheldLine(tally),
            "Left on the handheld for the next HotSync: 1 sessions, 6 answers, 0 audit entries "
            "(one reason; another)");
  EXPECT_FALSE(tally.Complete());
}

// An upload that stopped before it counted leaves the count to the handheld,
// and a database there that cannot be read is named, never counted as empty.
TEST(UploadTally, WhatTheUploadDidNotCountIsWhatTheHandheldHolds) {
  // countedByUpload stays at its default here, so the dirty counts below must not show up in
  // either line.
  UploadTally tally;
  tally.dirty = {4, 30, 5};  // read, but not to the end
  // A count of nullopt stands for a database that could not be read; it is reported by name, while
  // the 100 records of the other one are reported as a number.
  tally.onHandheld = {{"Session-Tqvs", "sessions", std::nullopt},
                      {"Answer-Tqvs", "answers and audit entries", 100}};
  tally.AddReason("Session-Tqvs cannot be read: damaged");
  EXPECT_EQ(UploadSummaryLine(tally),
            "Upload summary: stored 0 sessions, 0 answers, 0 audit entries; already stored 0 "
            "sessions, 0 answers, 0 audit entries; left on the handheld Session-Tqvs cannot be "
            "read: records there not counted, 100 answers and audit entries");
  EXPECT_EQ(LeftOnHandheldLine(tally),
            "Left on the handheld for the next HotSync: Session-Tqvs cannot be read: records "
            "there not counted, 100 answers and audit entries (Session-Tqvs cannot be read: "
            "damaged)");
  EXPECT_FALSE(tally.Complete());
}

}  // namespace
}  // namespace ardeno::testing
