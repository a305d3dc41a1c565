// The library's strings and byte arrays, and the error record of the calling
// thread, as a caller in another language would use them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "tests/component/component_fixture.h"

namespace ardeno::component_testing {
namespace {

// Looks at the library's strings both through its functions and directly in memory, where a
// four-byte length stands before the first character. Conversion is tried with malformed text and
// with a buffer that is too small. The error record tests then make calls fail on purpose and
// follow the record: which thread sees it, when it disappears and what null pointers leave in it.
std::uint32_t StoredByteLength(SolvaneBstr text) {
  std::uint32_t length = 0;
  std::memcpy(&length, reinterpret_cast<const char*>(text) - 4, sizeof length);
  return length;
}

TEST(StringsTest, AStringCarriesItsByteLengthBeforeItAndAZeroAfterIt) {
  // Six characters take one UTF-16 unit each and the last one takes a surrogate pair: 8 units, or
  // 16 bytes.
  const std::u16string units = u"Gr\u00FC\u00DFe \U0001F600";
  SolvaneBstr text = Library().AllocStringLen(reinterpret_cast<const SolvaneChar*>(units.data()),
                                              static_cast<std::uint32_t>(units.size()));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Library().StringLen(text), 8u);
  EXPECT_EQ(StoredByteLength(text), 16u);
  EXPECT_EQ(text[8], 0);
  EXPECT_EQ(Utf8Of(text), "Gr\u00FC\u00DFe \U0001F600");
  Library().FreeString(text);

  SolvaneBstr copy = Library().AllocString(reinterpret_cast<const SolvaneChar*>(u"abc"));
  EXPECT_EQ(Library().StringLen(copy), 3u);
  Library().FreeString(copy);
  EXPECT_EQ(Library().StringLen(nullptr), 0u) << "NULL is the empty text";
}

TEST(StringsTest, ConversionReplacesWhatIsNotTextAndCutsAtWholeCharacters) {
  const SolvaneChar loneSurrogate[] = {u'a', 0xD800, u'b', 0};
  SolvaneBstr text = Library().AllocString(loneSurrogate);
  EXPECT_EQ(Utf8Of(text), "a\uFFFDb");
  Library().FreeString(text);

  text = Library().AllocStringUtf8("x\xFFy");
  // The byte 0xFF occurs nowhere in valid UTF-8 and becomes one replacement character, so three
  // bytes give three units.
  EXPECT_EQ(Library().StringLen(text), 3u);
  EXPECT_EQ(text[1], 0xFFFD);
  Library().FreeString(text);

  text = Library().AllocStringUtf8("\u00E9\u00E9");  // two bytes each in UTF-8
  char buffer[4];
  // The full text needs 4 bytes and a zero, hence 5. The buffer has room for 3 bytes of text, so
  // the second character does not fit whole and is dropped.
  EXPECT_EQ(Library().StringToUtf8(text, buffer, sizeof buffer), 5u);
  EXPECT_STREQ(buffer, "\u00E9");
  Library().FreeString(text);
}

class ErrorRecordTest : public ComponentTest {};

TEST_F(ErrorRecordTest, AFailedCallLeavesOneRecordForItsThreadOnly) {
  Text name("Nowhere");
  std::int16_t fields = 0;
  ASSERT_TRUE(SOLVANE_FAILED(util_->lpVtbl->getnumberoffields(util_, name.ref(), &fields)));

  // Starts with a value, so the empty result must come from the other thread; join makes it ready
  // to read.
  std::optional<ErrorRecord> elsewhere = ErrorRecord{};
  std::thread([&] { elsewhere = TakeErrorRecord(); }).join();
  EXPECT_EQ(elsewhere, std::nullopt) << "another thread has no record";

  const std::optional<ErrorRecord> record = TakeErrorRecord();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->number, static_cast<std::int32_t>(0x80042010u));
  EXPECT_EQ(TakeErrorRecord(), std::nullopt) << "handed over once";

  // This record is deliberately not taken, so that only the successful call after it can have
  // removed it.
  ASSERT_TRUE(SOLVANE_FAILED(util_->lpVtbl->getnumberoffields(util_, name.ref(), &fields)));
  SolvaneBool exists = SOLVANE_TRUE;
  ASSERT_EQ(util_->lpVtbl->dbexist(util_, name.ref(), &exists), SOLVANE_S_OK);
  EXPECT_EQ(TakeErrorRecord(), std::nullopt) << "a later success clears the record";
}

TEST_F(ErrorRecordTest, NullArgumentsAreRefusedNotFollowed) {
  // Starts as true to show that a refused call still sets its result to false.
  SolvaneBool result = SOLVANE_TRUE;
  EXPECT_EQ(util_->lpVtbl->dbexist(util_, nullptr, &result), SOLVANE_E_POINTER);
  EXPECT_EQ(result, SOLVANE_FALSE);
  Text name("x");
  EXPECT_EQ(util_->lpVtbl->dbexist(util_, name.ref(), nullptr), SOLVANE_E_POINTER);
  // The record belongs to the call just above, refused for its missing result pointer.
  EXPECT_EQ(TakeErrorRecord()->number, SOLVANE_E_POINTER);
  EXPECT_EQ(Library().GetErrorInfo(nullptr), SOLVANE_E_POINTER);
}

}  // namespace
}  // namespace ardeno::component_testing
