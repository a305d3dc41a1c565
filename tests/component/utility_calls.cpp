// Calls through the function table and through Invoke.
#include "tests/component/utility_calls.h"

#include <gtest/gtest.h>

#include "tests/component/component_library.h"

namespace ardeno::component_testing {

namespace {

// Offers the same set of calls in two ways, so that one test can run against both the function
// table and Invoke. Each method turns its C++ arguments into library strings, hands everything
// over by reference and returns the call's code together with its result. Results start with
// values that a working call must replace, which makes an unwritten result visible. Library
// strings made for arguments are freed when the method returns, and a returned string is freed
// once it is copied.
class InterfaceCalls : public UtilityCalls {
 public:
  // Takes no reference of its own, so the instance must outlive this object.
  explicit InterfaceCalls(Solvane_CSolvaneUtil* util) : util_(util), table_(*util->lpVtbl) {}

  Outcome<std::string> getsettings(const std::string& setting) override {
    Text argument(setting);
    // The result is taken whatever hr says, so it has to start as null: an unset pointer would be
    // read and freed if the call wrote nothing.
    SolvaneBstr result = nullptr;
    const SolvaneHResult hr = table_.getsettings(util_, argument.ref(), &result);
    return {hr, TakeString(result)};
  }

  Outcome<SolvaneBool> dbexist(const std::string& dbname) override {
    Text name(dbname);
    SolvaneBool result = 1;
    // Braces evaluate from left to right, so the call has filled result before it is copied. The
    // same form in the methods below relies on this order; an ordinary argument list in
    // parentheses would not ensure it.
    return {table_.dbexist(util_, name.ref(), &result), result};
  }

  // The address of palm is that of this method's copy, so a change made by the callee does not
  // reach the test.
  Outcome<SolvaneVarType> writelog(const std::string& logstring, SolvaneBool palm) override {
    Text text(logstring);
    SolvaneVariant result{};
    result.vt = SOLVANE_VT_I2;  // must come back emptied
    return {table_.writelog(util_, text.ref(), &palm, &result), result.vt};
  }

  Outcome<SolvaneBool> CreateDB(const std::string& dbname, std::int16_t nofields,
                                const std::string& creatorid) override {
    Text name(dbname), creator(creatorid);
    // A non-zero start, so a result that was not written cannot pass for False.
    SolvaneBool result = 1;
    return {table_.CreateDB(util_, name.ref(), &nofields, creator.ref(), &result), result};
  }

  Outcome<SolvaneBool> postrec(const std::string& rec, const std::string& tablename) override {
    Text record(rec), table(tablename);
    SolvaneBool result = 1;
    return {table_.postrec(util_, record.ref(), table.ref(), &result), result};
  }

  Outcome<SolvaneBool> cleardb(const std::string& dbname, std::int16_t action) override {
    Text name(dbname);
    SolvaneBool result = 1;
    return {table_.cleardb(util_, name.ref(), &action, &result), result};
  }

  Outcome<std::string> PalmDB2XML(const std::string& dbname, std::int16_t nofields) override {
    Text name(dbname);
    SolvaneBstr result = nullptr;
    const SolvaneHResult hr = table_.PalmDB2XML(util_, name.ref(), &nofields, &result);
    return {hr, TakeString(result)};
  }

  Outcome<std::int16_t> getnumberoffields(const std::string& dbname) override {
    Text name(dbname);
    // No database has -1 fields, so this value shows that the call wrote nothing.
    std::int16_t result = -1;
    return {table_.getnumberoffields(util_, name.ref(), &result), result};
  }

  Outcome<SolvaneBool> readaction(const std::string& tablename) override {
    Text table(tablename);
    SolvaneBool result = 1;
    return {table_.readaction(util_, table.ref(), &result), result};
  }

  // The array variant is the test's own and not a copy, so the test keeps it and clears it after
  // the call.
  Outcome<SolvaneVarType> writerec(const std::string& tablename,
                                   SolvaneVariant& binarray) override {
    Text table(tablename);
    SolvaneVariant result{};
    // As in writelog, a type that the call has to reset to empty.
    result.vt = SOLVANE_VT_I2;
    return {table_.writerec(util_, table.ref(), &binarray, &result), result.vt};
  }

 private:
  Solvane_CSolvaneUtil* util_;
  const Solvane_CSolvaneUtilVtbl& table_;
};

// Every argument goes by reference, as a late-bound caller passes its variables.
class DispatchCalls : public UtilityCalls {
 public:
  // Borrows the instance as InterfaceCalls does and must not outlive it.
  explicit DispatchCalls(Solvane_CSolvaneUtil* util) : util_(util) {}

  Outcome<std::string> getsettings(const std::string& setting) override {
    Text argument(setting);
    // The variant holds the address inside argument, which therefore has to live until Invoke
    // returns.
    std::vector<SolvaneVariant> args = {TextReference(argument)};
    SolvaneVariant result = Invoke(SOLVANE_DISPID_getsettings, args, SOLVANE_VT_BSTR);
    // The type is checked first because a failed call leaves the variant empty, with no string to
    // read. A string that did arrive belongs to this method, and TakeString frees it.
    return {last_, result.vt == SOLVANE_VT_BSTR ? TakeString(result.bstrVal) : ""};
  }

  Outcome<SolvaneBool> dbexist(const std::string& dbname) override {
    Text name(dbname);
    std::vector<SolvaneVariant> args = {TextReference(name)};
    const SolvaneVariant result = Invoke(SOLVANE_DISPID_dbexist, args, SOLVANE_VT_BOOL);
    // Invoke zeroes the variant beforehand, so a call that leaves it alone reads as 0 here, where
    // InterfaceCalls would give 1. The code in last_ tells a failure from a real False.
    return {last_, result.boolVal};
  }

  Outcome<SolvaneVarType> writelog(const std::string& logstring, SolvaneBool palm) override {
    Text text(logstring);
    std::vector<SolvaneVariant> args = {TextReference(text), BooleanReference(palm)};
    const SolvaneVariant result = Invoke(SOLVANE_DISPID_writelog, args, SOLVANE_VT_EMPTY);
    return {last_, result.vt};
  }

  Outcome<SolvaneBool> CreateDB(const std::string& dbname, std::int16_t nofields,
                                const std::string& creatorid) override {
    Text name(dbname), creator(creatorid);
    // Name, field count and creator follow the order of the typed method; Invoke matches them by
    // position.
    std::vector<SolvaneVariant> args = {TextReference(name), IntegerReference(nofields),
                                        TextReference(creator)};
    const SolvaneVariant result = Invoke(SOLVANE_DISPID_CreateDB, args, SOLVANE_VT_BOOL);
    return {last_, result.boolVal};
  }

  Outcome<SolvaneBool> postrec(const std::string& rec, const std::string& tablename) override {
    Text record(rec), table(tablename);
    std::vector<SolvaneVariant> args = {TextReference(record), TextReference(table)};
    const SolvaneVariant result = Invoke(SOLVANE_DISPID_postrec, args, SOLVANE_VT_BOOL);
    return {last_, result.boolVal};
  }

  Outcome<SolvaneBool> cleardb(const std::string& dbname, std::int16_t action) override {
    Text name(dbname);
    std::vector<SolvaneVariant> args = {TextReference(name), IntegerReference(action)};
    const SolvaneVariant result = Invoke(SOLVANE_DISPID_cleardb, args, SOLVANE_VT_BOOL);
    return {last_, result.boolVal};
  }

  Outcome<std::string> PalmDB2XML(const std::string& dbname, std::int16_t nofields) override {
    Text name(dbname);
    std::vector<SolvaneVariant> args = {TextReference(name), IntegerReference(nofields)};
    SolvaneVariant result = Invoke(SOLVANE_DISPID_PalmDB2XML, args, SOLVANE_VT_BSTR);
    return {last_, result.vt == SOLVANE_VT_BSTR ? TakeString(result.bstrVal) : ""};
  }

  Outcome<std::int16_t> getnumberoffields(const std::string& dbname) override {
    Text name(dbname);
    std::vector<SolvaneVariant> args = {TextReference(name)};
    const SolvaneVariant result = Invoke(SOLVANE_DISPID_getnumberoffields, args, SOLVANE_VT_I2);
    // A failed call that leaves the variant alone gives 0 here and not the -1 of InterfaceCalls.
    return {last_, result.iVal};
  }

  Outcome<SolvaneBool> readaction(const std::string& tablename) override {
    Text table(tablename);
    std::vector<SolvaneVariant> args = {TextReference(table)};
    const SolvaneVariant result = Invoke(SOLVANE_DISPID_readaction, args, SOLVANE_VT_BOOL);
    return {last_, result.boolVal};
  }

  Outcome<SolvaneVarType> writerec(const std::string& tablename,
                                   SolvaneVariant& binarray) override {
    Text table(tablename);
    SolvaneVariant reference{};
    // One more step of indirection than the other arguments: the outer variant points to the
    // test's variant, and only that one says it holds a byte array.
    reference.vt = SOLVANE_VT_BYREF | SOLVANE_VT_VARIANT;
    reference.pvarVal = &binarray;
    std::vector<SolvaneVariant> args = {TextReference(table), reference};
    const SolvaneVariant result = Invoke(SOLVANE_DISPID_writerec, args, SOLVANE_VT_EMPTY);
    return {last_, result.vt};
  }

 private:
  // Needs a Text that can be changed, since the callee gets the address of its string pointer and
  // not just the characters.
  static SolvaneVariant TextReference(Text& text) {
    SolvaneVariant variant{};
    variant.vt = SOLVANE_VT_BYREF | SOLVANE_VT_BSTR;
    variant.pbstrVal = text.ref();
    return variant;
  }

  // The parameter is gone when this returns, so the number moves to the heap. Each one has its own
  // allocation because a growing vector of plain numbers would move them and break the addresses
  // in earlier variants. They are kept until this object is destroyed.
  SolvaneVariant IntegerReference(std::int16_t value) {
    integers_.push_back(std::make_unique<std::int16_t>(value));
    SolvaneVariant variant{};
    variant.vt = SOLVANE_VT_BYREF | SOLVANE_VT_I2;
    variant.piVal = integers_.back().get();
    return variant;
  }

  // Kept on the heap for the same reason as the integers.
  SolvaneVariant BooleanReference(SolvaneBool value) {
    booleans_.push_back(std::make_unique<SolvaneBool>(value));
    SolvaneVariant variant{};
    variant.vt = SOLVANE_VT_BYREF | SOLVANE_VT_BOOL;
    variant.pboolVal = booleans_.back().get();
    return variant;
  }

  // The result variant; a successful call must give one of the expected type.
  SolvaneVariant Invoke(std::int32_t dispid, std::vector<SolvaneVariant>& args,
                        SolvaneVarType expected) {
    SolvaneVariant result{};
    // The code goes to the calling method through last_, which the next Invoke overwrites, so it
    // must be read straight after. This also ties one object to one thread at a time.
    last_ = util_->lpVtbl->Invoke(util_, dispid, args.data(),
                                  static_cast<std::uint32_t>(args.size()), &result);
    // These checks do not stop the test, so the caller still gets code and result to compare.
    if (SOLVANE_SUCCEEDED(last_)) {
      EXPECT_EQ(result.vt, expected) << "result of dispatch id " << std::hex << dispid;
    } else {
      EXPECT_EQ(result.vt, SOLVANE_VT_EMPTY) << "a failed call leaves no result";
    }
    // Returned as a plain copy, so a string inside it passes to the caller, who must take it.
    return result;
  }

  Solvane_CSolvaneUtil* util_;
  SolvaneHResult last_ = SOLVANE_S_OK;
  std::vector<std::unique_ptr<std::int16_t>> integers_;
  std::vector<std::unique_ptr<SolvaneBool>> booleans_;
};

}  // namespace

// The returned object does not keep util alive; the caller holds the reference until it is done
// with both.
std::unique_ptr<UtilityCalls> ThroughInterface(Solvane_CSolvaneUtil* util) {
  return std::make_unique<InterfaceCalls>(util);
}

std::unique_ptr<UtilityCalls> ThroughDispatch(Solvane_CSolvaneUtil* util) {
  return std::make_unique<DispatchCalls>(util);
}

ByteArrayVariant::ByteArrayVariant(const std::vector<std::uint8_t>& bytes) {
  // Comes first because it resets the type that the next line sets.
  Library().VariantInit(&variant_);
  variant_.vt = SOLVANE_VT_ARRAY | SOLVANE_VT_UI1;
  // An empty vector may give a null data pointer, together with a size of 0.
  variant_.parray =
      Library().SafeArrayCreateBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// The type set in the constructor marks the content as an array, so the array is released with the
// variant.
ByteArrayVariant::~ByteArrayVariant() { Library().VariantClear(&variant_); }

}  // namespace ardeno::component_testing
