// Dispatch by id: names to ids, arguments by value or by reference, and the
// failures of the dispatch itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/component/component_fixture.h"

namespace ardeno::component_testing {
namespace {

// Calls the component by name and number instead of through its typed methods. GetIDsOfNames turns
// a name into an id, and Invoke takes that id with an array of variants and fills a result
// variant. The tests follow this path once with good input, checking the effect on the session's
// databases, and once for each way the dispatch can refuse. A refusal has to show twice, as the
// returned code and as the thread's error record.
struct Name {
  const char16_t* name;
  std::int32_t dispid;
};

class DispatchTest : public ComponentTest {
 protected:
  // Arguments stand in the order the method declares them, not reversed as in COM's DISPPARAMS.
  // The vector copies the variants but not the strings or arrays they point to.
  SolvaneHResult Invoke(std::int32_t dispid, std::vector<SolvaneVariant> args,
                        SolvaneVariant* result) {
    return util_->lpVtbl->Invoke(util_, dispid, args.data(),
                                 static_cast<std::uint32_t>(args.size()), result);
  }

  // Taking the record also removes it, so the next check cannot pass on a record left by this one.
  void ExpectDispatchFailure(SolvaneHResult result, SolvaneHResult expected) {
    EXPECT_EQ(result, expected);
    const std::optional<ErrorRecord> record = TakeErrorRecord();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->number, expected);
    EXPECT_FALSE(record->description.empty());
  }
};

// The variant only borrows the string. The Text it came from still frees it, so such a variant
// must not be cleared.
SolvaneVariant ByValue(SolvaneBstr text) {
  SolvaneVariant variant{};
  variant.vt = SOLVANE_VT_BSTR;
  variant.bstrVal = text;
  return variant;
}

SolvaneVariant ByValue(std::int16_t number) {
  SolvaneVariant variant{};
  variant.vt = SOLVANE_VT_I2;
  variant.iVal = number;
  return variant;
}

TEST_F(DispatchTest, EveryMethodNameGivesItsDispatchIdInAnyCase) {
  const std::vector<Name> names = {
      {u"getsettings", 0x60030000}, {u"dbexist", 0x60030001},           {u"writelog", 0x60030003},
      {u"CreateDB", 0x60030004},    {u"postrec", 0x60030008},           {u"cleardb", 0x60030009},
      {u"PalmDB2XML", 0x6003000A},  {u"getnumberoffields", 0x6003000B}, {u"readaction", 0x6003000C},
      {u"writerec", 0x6003000D},    {u"CREATEdb", 0x60030004},
  };
  for (const Name& entry : names) {
    // Starts at 0, which is no expected id, so a lookup that writes nothing fails the comparison.
    std::int32_t dispid = 0;
    EXPECT_EQ(util_->lpVtbl->GetIDsOfNames(util_, reinterpret_cast<const SolvaneChar*>(entry.name),
                                           &dispid),
              SOLVANE_S_OK);
    EXPECT_EQ(dispid, entry.dispid);
  }
  std::int32_t dispid = 0;
  ExpectDispatchFailure(util_->lpVtbl->GetIDsOfNames(
                            util_, reinterpret_cast<const SolvaneChar*>(u"XmlSafeString"), &dispid),
                        SOLVANE_DISP_E_UNKNOWNNAME);
  // The failed lookup must overwrite the 0 with -1.
  EXPECT_EQ(dispid, -1);
}

TEST_F(DispatchTest, ArgumentsMayAlsoComeByValue) {
  Text name("ByValue"), creator("Tqvs");
  SolvaneVariant result{};
  ASSERT_EQ(
      Invoke(SOLVANE_DISPID_CreateDB,
             {ByValue(name.get()), ByValue(std::int16_t{4}), ByValue(creator.get())}, &result),
      SOLVANE_S_OK);
  EXPECT_EQ(result.vt, SOLVANE_VT_BOOL);
  EXPECT_EQ(result.boolVal, SOLVANE_TRUE);
  // Reads back the 4 given to CreateDB, which shows that the by-value number arrived.
  ASSERT_EQ(Invoke(SOLVANE_DISPID_getnumberoffields, {ByValue(name.get())}, &result), SOLVANE_S_OK);
  EXPECT_EQ(result.vt, SOLVANE_VT_I2);
  EXPECT_EQ(result.iVal, 4);

  // The byte array of writerec straight in the argument, and no result wanted.
  SolvaneVariant record{};
  record.vt = SOLVANE_VT_ARRAY | SOLVANE_VT_UI1;
  const std::uint8_t bytes[] = {'x', 0};
  record.parray = Library().SafeArrayCreateBytes(bytes, sizeof bytes);
  EXPECT_EQ(Invoke(SOLVANE_DISPID_writerec, {ByValue(name.get()), record}, nullptr), SOLVANE_S_OK);
  // The call saw a copy of the variant that points to the same array; the array still belongs to
  // the test and is freed here.
  Library().VariantClear(&record);
  EXPECT_EQ(handheld_.Load("ByValue")->records.size(), 1u);
}

TEST_F(DispatchTest, TheDispatchItselfRefusesWhatItCannotCall) {
  Text name("Any");
  SolvaneVariant result{};
  // This id lies in the gap between dbexist at 0x60030001 and writelog at 0x60030003.
  ExpectDispatchFailure(Invoke(0x60030002, {ByValue(name.get())}, &result),
                        SOLVANE_DISP_E_MEMBERNOTFOUND);
  ExpectDispatchFailure(Invoke(SOLVANE_DISPID_dbexist, {}, &result), SOLVANE_DISP_E_BADPARAMCOUNT);
  ExpectDispatchFailure(
      Invoke(SOLVANE_DISPID_dbexist, {ByValue(name.get()), ByValue(name.get())}, &result),
      SOLVANE_DISP_E_BADPARAMCOUNT);
  ExpectDispatchFailure(Invoke(SOLVANE_DISPID_dbexist, {ByValue(std::int16_t{1})}, &result),
                        SOLVANE_DISP_E_TYPEMISMATCH);
  // The count of two is right here; the second argument is text where cleardb takes a 16-bit
  // number.
  ExpectDispatchFailure(
      Invoke(SOLVANE_DISPID_cleardb, {ByValue(name.get()), ByValue(name.get())}, &result),
      SOLVANE_DISP_E_TYPEMISMATCH);
  // The same variant went through all the refused calls, so a result written by one of them would
  // show here.
  EXPECT_EQ(result.vt, SOLVANE_VT_EMPTY);
}

}  // namespace
}  // namespace ardeno::component_testing
