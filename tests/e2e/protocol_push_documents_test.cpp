// Documents read as their authors wrote them, end to end: a Windows-1252
// protocol document lands on the handheld byte for byte, a document nested too
// deep or holding characters XML does not allow is refused without a crash,
// and "ardeno handheld apply" stores the same records whatever encoding the
// document declares.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "platform/text_encoding.h"
#include "tests/e2e/protocol_hotsync_fixture.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileText;
using testing::RunProcess;
using ProtocolDocumentsTest = testing::ProtocolHotSyncTest;

// Every record of a Palm database file in hexadecimal, one line each, as
// Debian's libpalm-perl reads them.
std::string RecordsByLibpalmPerl(const fs::path& file) {
  // Reading the file with an independent library checks the stored bytes without relying on the
  // project's own reader. Palm::Raw leaves the record data undecoded, and unpack 'H*' prints
  // lowercase digits with the high half first, the same form that Hex gives.
  const testing::ProcessResult perl = RunProcess(
      {"/usr/bin/perl", "-MPalm::PDB", "-MPalm::Raw", "-e",
       "my $p = Palm::PDB->new; $p->Load($ARGV[0]);"
       "print unpack('H*', $_->{data}), \"\\n\" for @{$p->{records}};",
       file.string()});
  EXPECT_EQ(perl.exitStatus, 0) << perl.err;
  return perl.out;
}

// The bytes are taken as unsigned, since a negative char would index outside the digits: 0xE9
// gives 14 and 9, hence "e9". NUL bytes inside the string are converted like any other.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

// The names are changed alike in the study database and in the document, and the document's file
// is named after the new protocol name.
TEST_F(ProtocolDocumentsTest, AWindows1252ProtocolLandsOnTheHandheldByteForByte) {
  const std::string protocol = "Caf\xC3\xA9 \xE2\x82\xAC";  // "Café €"
  const std::string questionnaire = "Caf\xC3\xA9";
  study_.Insert("UPDATE tbl_Protocol SET Name = ? WHERE Name = 'Mood and Sleep'", {protocol});
  study_.Insert("UPDATE tbl_Questionnaire SET Name = ? WHERE Name = 'Morning'", {questionnaire});
  std::string document = ProtocolText();
  // The edits are made on the UTF-8 text, and the conversion to Windows-1252 comes last, when the
  // file is written. Converting earlier would mix UTF-8 names into Windows-1252 text.
  document = std::regex_replace(document, std::regex("encoding=\"UTF-8\""),
                                "encoding=\"windows-1252\"");
  document = std::regex_replace(document, std::regex("name=\"Mood and Sleep\""),
                                "name=\"" + protocol + "\"");
  document = std::regex_replace(document, std::regex("name=\"Morning\""),
                                "name=\"" + questionnaire + "\"");
  WriteProtocolDocument(study_.folder().path() / "Backup" / (protocol + ".tqv"),
                        platform::Utf8ToCp1252(document));

  const std::string log = HotSync();
  EXPECT_NE(log.find("Created DB: Protocol-Tqvs\n"), std::string::npos) << log << Dialogs();
  EXPECT_EQ(Dialogs(), "");
  const std::string protocolRecords = RecordsByLibpalmPerl(SettledFile("Protocol-Tqvs"));
  // A result of 0 from rfind with position 0 means "starts with". In Windows-1252 é is E9 and € is
  // 80, so the first record must begin with 436166e9208000, the final 00 being the NUL that ends
  // the name.
  EXPECT_EQ(protocolRecords.rfind(Hex(std::string("Caf\xE9 \x80") + '\0'), 0), 0u)
      << protocolRecords;
  const std::string questionnaires = RecordsByLibpalmPerl(SettledFile("Questionaire-Tqvs"));
  const std::string cafe = Hex(std::string("Caf\xE9") + '\0');
  // The newline put before both strings ties the match to the start of a line, so the name has to
  // open a record. It also lets the first record match.
  EXPECT_NE(("\n" + questionnaires).find("\n" + cafe), std::string::npos)
      << questionnaires;
  // A second HotSync with the same document creates no database again.
  EXPECT_EQ(HotSync().find("Created DB: "), std::string::npos);
}

TEST_F(ProtocolDocumentsTest, ADocumentNestedTooDeepIsRefusedWithoutACrash) {
  // The tags are balanced, so depth is the only thing wrong with the document: 100000 levels
  // against the limit of 1000 that the box names.
  std::string deep = "<tqv>";
  for (int k = 0; k < 100000; ++k) deep += "<e>";
  for (int k = 0; k < 100000; ++k) deep += "</e>";
  WriteProtocolDocument(ProtocolPath(), deep + "</tqv>");
  const std::string log = HotSync();
  EXPECT_NE(log.find("There was an error parsing incoming XML:15 "), std::string::npos) << log;
  EXPECT_EQ(log.find("Created DB: "), std::string::npos);
  EXPECT_NE(Dialogs().find("nested deeper than 1000 levels"), std::string::npos);
  EXPECT_NE(Dialogs().find("\"Error getting Protocol - New Protocol not loaded\""),
            std::string::npos);
}

// Characters XML does not allow, written raw or as references, are refused
// with the parse-error box wherever they stand: nothing is cut short, turned
// into "?" or stored as it is.
TEST_F(ProtocolDocumentsTest, CharactersXmlDoesNotAllowAreRefusedInEveryDocument) {
  // Each text to replace must occur both in the sample protocol and in the small table document
  // below, which the two ASSERT_NE checks enforce. The quote in the last case makes it hit a name
  // attribute instead of the greeting text.
  const struct {
    const char* what;
    std::string from;  // replaced in the sample protocol and in the table document
    std::string to;
  } kCases[] = {
      {"NUL reference", "Good morning", "Good&#0; morning"},
      {"surrogate reference", "Good morning", "Good&#xD800; morning"},
      {"reference beyond Unicode", "Good morning", "Good&#99999999999; morning"},
      {"control character reference", "Good morning", "Good&#1; morning"},
      {"raw control byte", "Good morning", "Good\x01 morning"},
      {"raw U+FFFE", "Good morning", "Good\xEF\xBF\xBE morning"},
      {"NUL in a table name", "Morning\"", "Morn&#0;ing\""},
  };
  // This first push supplies the tables that the refused documents must leave untouched.
  HotSync();
  const std::string tablesBefore = NineTables();
  // The new date makes the document due for another push. With the old date the tables could stay
  // the same merely because nothing was new.
  SetModificationDate("2026-12-01T08:00:00");
  const std::string sound = ProtocolText();
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.what);
    // Starting from the sound text keeps the cases apart, with one forbidden character in each
    // document.
    std::string document = sound;
    const std::size_t at = document.find(testCase.from);
    ASSERT_NE(at, std::string::npos);
    document.replace(at, testCase.from.size(), testCase.to);
    WriteProtocolDocument(ProtocolPath(), document);
    // Removing the log makes sure that a box found below belongs to this case and not to an
    // earlier one. Nothing happens if the file is missing.
    fs::remove(handheld_.path() / "dialogs.jsonl");
    const std::string log = HotSync();
    EXPECT_NE(log.find("There was an error parsing incoming XML:15 "), std::string::npos) << log;
    EXPECT_NE(Dialogs().find("not allow"), std::string::npos) << Dialogs();
    EXPECT_EQ(NineTables(), tablesBefore);

    // A new handheld for each case means that a database found on it could only come from this
    // document.
    testing::TemporaryHandheld other;
    Ardeno({"handheld", "init", other.path().string()});
    const fs::path table = other.path() / "document.xml";
    std::string tableDocument =
        "<database><table name=\"Morning\" numfields=\"1\" action=\"create\" creatorid=\"Tqvs\" >"
        "<R><F1>Good morning</F1></R></table></database>";
    const std::size_t in = tableDocument.find(testCase.from);
    ASSERT_NE(in, std::string::npos);
    tableDocument.replace(in, testCase.from.size(), testCase.to);
    WriteProtocolDocument(table, tableDocument);
    // RunProcess is called directly because Ardeno would report the expected status 1 as a
    // failure.
    const testing::ProcessResult applied =
        RunProcess({(study_.folder().path() / "ardeno").string(), "handheld", "apply",
                    other.path().string(), table.string()},
                   options_);
    EXPECT_EQ(applied.exitStatus, 1) << applied.err;
    EXPECT_NE(applied.out.find("There was an error parsing incoming XML:14"), std::string::npos)
        << applied.out;
    EXPECT_NE(applied.err.find("not allow"), std::string::npos)
        << applied.err;
    // Looking for the creator id instead of the table name also covers the case whose table name
    // is altered.
    EXPECT_EQ(Ardeno({"handheld", "ls", other.path().string()}).out.find("Tqvs "),
              std::string::npos);
  }
  // The sound document with the same new date is pushed now, which shows that the refusals neither
  // blocked the handheld nor marked the protocol as loaded.
  WriteProtocolDocument(ProtocolPath(), sound);
  EXPECT_NE(HotSync().find("Created DB: Protocol-Tqvs\n"), std::string::npos);
}

TEST_F(ProtocolDocumentsTest, DialogTextsStayValidUtf8WhateverTheDocumentHolds) {
  // Declared UTF-8 but written in Windows-1252: refused, and the box's source
  // line is still a valid JSON text.
  WriteProtocolDocument(ProtocolPath(), "<tqv>\n<protocol name=\"Caf\xE9\"/>\n</tqv>");
  // In UTF-8 the byte E9 opens a sequence of three bytes, but a quote follows it here, so the
  // document is invalid.
  HotSync();
  const std::string dialogs = Dialogs();
  EXPECT_NE(dialogs.find("not valid UTF-8"), std::string::npos) << dialogs;
  // npos means that no invalid byte was found in the log, although the refused line itself holds
  // one.
  EXPECT_EQ(platform::FirstInvalidUtf8(dialogs), std::string::npos) << dialogs;
}

TEST_F(ProtocolDocumentsTest, ApplyStoresTheSameRecordsWhateverTheDeclaredEncoding) {
  const std::string body =
      "<database><table name=\"Question-Tqvs\" numfields=\"2\" action=\"create\" "
      "creatorid=\"Tqvs\" ><R><F1>Caf\xC3\xA9 \xE2\x82\xAC</F1><F2>na\xC3\xAFve</F2></R>"
      "</table></database>";
  // FF FE is the byte order mark of little-endian UTF-16, so the low byte of each unit is written
  // first.
  std::string utf16 = "\xFF\xFE";
  // The declaration is plain ASCII, so the high byte is always zero.
  for (char32_t c : std::u32string(U"<?xml version=\"1.0\" encoding=\"UTF-16\"?>")) {
    utf16 += static_cast<char>(c);
    utf16 += '\0';
  }
  // Utf8CharacterAt returns the number of bytes it read, which moves the loop on by whole
  // characters. € is U+20AC and becomes AC 20. One unit of two bytes is enough for the characters
  // in this body; one above U+FFFF would need a surrogate pair.
  for (std::size_t at = 0; at < body.size();) {
    char32_t c = 0;
    at += platform::Utf8CharacterAt(body, at, c);
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  const struct {
    const char* what;
    std::string bytes;
  } documents[] = {
      {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body},
      {"Windows-1252",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + platform::Utf8ToCp1252(body)},
      {"UTF-16", utf16},
  };
  // One record is expected: both fields in Windows-1252, each ended by a NUL, then three zero
  // bytes. In hexadecimal that is 436166e9208000, 6e61ef766500 and 000000 on a single line.
  const std::string expected = Hex(std::string("Caf\xE9 \x80") + '\0' + "na\xEFve" + '\0') +
                               "000000\n";
  // A fresh handheld for each document keeps the records of one encoding from standing in for
  // those of another.
  for (const auto& document : documents) {
    testing::TemporaryHandheld handheld;
    Ardeno({"handheld", "init", handheld.path().string()});
    const fs::path file = handheld.path() / "document.xml";
    WriteProtocolDocument(file, document.bytes);
    const std::string log =
        Ardeno({"handheld", "apply", handheld.path().string(), file.string()}).out;
    EXPECT_NE(log.find("Created DB: Question-Tqvs"), std::string::npos) << document.what << log;
    EXPECT_EQ(RecordsByLibpalmPerl(handheld.path() / "Question-Tqvs.pdb"), expected)
        << document.what;
  }
}

}  // namespace
}  // namespace ardeno
