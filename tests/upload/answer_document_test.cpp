// The answer document parsed once and indexed by session key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "upload/answer_document.h"
#include "upload/exported_record.h"

namespace ardeno {
namespace {

// Builds small exports by hand and checks how AnswerDocument finds the records of a session by the
// text of F1. Answer() varies the key and F4 and keeps the other fields fixed; Items() reads F4
// back from the nodes found, so that both the grouping and the order show in a list of letters.
std::string Answer(const std::string& key, const std::string& item) {
  return "<R><F1>" + key + "</F1><F2> 0</F2><F3></F3><F4>" + item + "</F4><F5></F5><F6> 1</F6></R>";
}

// The nodes are handles into the parsed tree and do not own it, so the document they came from
// must still exist here.
std::vector<std::string> Items(const std::vector<pugi::xml_node>& records) {
  std::vector<std::string> items;
  for (const auto record : records) items.push_back(FieldOf(record, 4));
  return items;
}

TEST(AnswerDocumentTest, GroupsRecordsBySessionKeyInDocumentOrder) {
  // The keys " 1" and "1 " both trim to "1" and share a group; "01" stays apart because keys are
  // compared as text, not as numbers.
  const AnswerDocument answers("<table name=\"Answer-Tqvs\" >" + Answer(" 1", "a") +
                               Answer("2", "b") + Answer("1 ", "c") + Answer("0", "d") +
                               Answer("01", "e") + "</table>");
  EXPECT_EQ(answers.parseError().errorCode, 0);
  EXPECT_EQ(answers.records().size(), 5u);
  EXPECT_EQ(Items(answers.RecordsOfSession("1")), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(Items(answers.RecordsOfSession("2")), (std::vector<std::string>{"b"}));
  EXPECT_EQ(Items(answers.RecordsOfSession("0")), (std::vector<std::string>{"d"}));
  EXPECT_EQ(Items(answers.RecordsOfSession("01")), (std::vector<std::string>{"e"}));
  EXPECT_TRUE(answers.RecordsOfSession("3").empty());
  EXPECT_TRUE(answers.RecordsOfSession(" 1").empty());  // keys compare exactly
  EXPECT_FALSE(answers.keyFailure());
}

TEST(AnswerDocumentTest, ARecordWithoutKeyEndsTheIndexWhereAScanWouldStop) {
  // The second record has no F1. It and "late" still count among the three records, but indexing
  // stops there, so key "1" finds "a" alone and the failure is kept for the caller to ask for.
  const AnswerDocument answers("<table>" + Answer("1", "a") +
                               "<R><F2> 0</F2></R>" + Answer("1", "late") + "</table>");
  EXPECT_EQ(answers.records().size(), 3u);
  EXPECT_EQ(Items(answers.RecordsOfSession("1")), (std::vector<std::string>{"a"}));
  ASSERT_TRUE(answers.keyFailure());
  EXPECT_EQ(answers.keyFailure()->number(), kErrMissingNode);
}

TEST(AnswerDocumentTest, KeepsTheParseErrorOfEmptyAndMalformedText) {
  const AnswerDocument empty("");
  EXPECT_EQ(empty.parseError().errorCode, kXmlNoRootElement);
  EXPECT_TRUE(empty.records().empty());

  const AnswerDocument malformed("<table><R>");
  EXPECT_NE(malformed.parseError().errorCode, 0);
  EXPECT_NE(malformed.parseError().errorCode, kXmlNoRootElement);
  // The source text stays available even when parsing failed.
  EXPECT_EQ(malformed.text(), "<table><R>");
}

}  // namespace
}  // namespace ardeno
