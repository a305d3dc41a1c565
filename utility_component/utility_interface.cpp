// The function table of _CSolvaneUtil: each entry reads its by-reference
// arguments, runs the instance's method and sets the out parameter, turning
// every failure into a failure code and the caller's error record.
#include <type_traits>

#include "utility_component/call_guard.h"
#include "utility_component/com_strings.h"
#include "utility_component/com_variants.h"
#include "utility_component/utility_object.h"

namespace ardeno::component {

namespace {

using Self = Solvane_CSolvaneUtil;

// The overloads of Store turn a method's C++ result into the type of the out parameter. This one
// allocates a new string, which then belongs to the caller.
void Store(SolvaneBstr& out, const std::string& value) { out = NewStringFromUtf8(value); }
void Store(SolvaneBool& out, bool value) { out = value ? SOLVANE_TRUE : SOLVANE_FALSE; }
void Store(std::int16_t& out, std::int16_t value) { out = value; }

// Any value other than SOLVANE_FALSE counts as true, so a caller that passes 1 is understood as
// well.
bool BooleanArgument(const SolvaneBool* argument) { return Required(argument) != SOLVANE_FALSE; }

// A method whose result goes to *result; the result is emptied first, so a
// failed call leaves nothing the caller would have to free.
template <typename Out, typename Body>
SolvaneHResult Method(Self* self, Out* result, Body body) {
  // The whole body runs inside the guard, including the reading of arguments, because each entry
  // calls ArgumentText and Required within its lambda. A null argument therefore ends as a failure
  // code and not as an exception crossing the table.
  return Guarded([&] {
    // The out parameter is checked and emptied before self and the arguments are looked at, so a
    // failure in those still leaves it empty.
    Out& out = Required(result);
    // A variant out parameter marks a method that returns nothing: the body is run for its effect
    // and the variant stays empty.
    if constexpr (std::is_same_v<Out, SolvaneVariant>) {
      out = SolvaneVariant{};
      body(UtilityObject::Of(&Required(self)).utility());
    } else {
      out = Out{};
      // Store runs after the body has returned, so an exception from the body leaves the emptied
      // value in place.
      Store(out, body(UtilityObject::Of(&Required(self)).utility()));
    }
  });
}

// Works without Method because it has its own rules for null pointers and reports them by return
// code.
SolvaneHResult QueryInterface(Self* self, const SolvaneGuid* iid, void** object) {
  if (self == nullptr) return SOLVANE_E_POINTER;
  return UtilityObject::Of(self).QueryInterface(iid, object);
}

// Returns a count and has no failure code to give, so self must point to a live instance; the same
// holds for Release.
std::uint32_t AddRef(Self* self) { return UtilityObject::Of(self).AddRef(); }

std::uint32_t Release(Self* self) { return UtilityObject::Of(self).Release(); }

SolvaneHResult getsettings(Self* self, SolvaneBstr* setting, SolvaneBstr* result) {
  return Method(self, result, [&](LibraryUtility& utility) {
    return utility.getsettings(ArgumentText(setting));
  });
}

SolvaneHResult dbexist(Self* self, SolvaneBstr* dbname, SolvaneBool* result) {
  return Method(self, result,
                [&](LibraryUtility& utility) { return utility.dbexist(ArgumentText(dbname)); });
}

SolvaneHResult writelog(Self* self, SolvaneBstr* logstring, SolvaneBool* palm,
                        SolvaneVariant* result) {
  // The lambda returns nothing, which fits the SolvaneVariant branch of Method; writerec follows
  // the same pattern.
  return Method(self, result, [&](LibraryUtility& utility) {
    utility.writelog(ArgumentText(logstring), BooleanArgument(palm));
  });
}

SolvaneHResult CreateDB(Self* self, SolvaneBstr* dbname, std::int16_t* nofields,
                        SolvaneBstr* creatorid, SolvaneBool* result) {
  return Method(self, result, [&](LibraryUtility& utility) {
    // C++ leaves the order in which these arguments are read open, so with two null pointers
    // either may be the one reported. All are read before CreateDB starts.
    return utility.CreateDB(ArgumentText(dbname), Required(nofields), ArgumentText(creatorid));
  });
}

SolvaneHResult postrec(Self* self, SolvaneBstr* rec, SolvaneBstr* tablename, SolvaneBool* result) {
  return Method(self, result, [&](LibraryUtility& utility) {
    return utility.postrec(ArgumentText(rec), ArgumentText(tablename));
  });
}

SolvaneHResult cleardb(Self* self, SolvaneBstr* dbname, std::int16_t* action, SolvaneBool* result) {
  return Method(self, result, [&](LibraryUtility& utility) {
    // The action number is passed through unchanged; only a null pointer is refused here.
    return utility.cleardb(ArgumentText(dbname), Required(action));
  });
}

SolvaneHResult PalmDB2XML(Self* self, SolvaneBstr* dbname, std::int16_t* nofields,
                          SolvaneBstr* result) {
  return Method(self, result, [&](LibraryUtility& utility) {
    return utility.PalmDB2XML(ArgumentText(dbname), Required(nofields));
  });
}

SolvaneHResult getnumberoffields(Self* self, SolvaneBstr* dbname, std::int16_t* result) {
  return Method(self, result, [&](LibraryUtility& utility) {
    return utility.getnumberoffields(ArgumentText(dbname));
  });
}

SolvaneHResult readaction(Self* self, SolvaneBstr* tablename, SolvaneBool* result) {
  return Method(self, result, [&](LibraryUtility& utility) {
    return utility.readaction(ArgumentText(tablename));
  });
}

SolvaneHResult writerec(Self* self, SolvaneBstr* tablename, SolvaneVariant* binarray,
                        SolvaneVariant* result) {
  return Method(self, result, [&](LibraryUtility& utility) {
    // The bytes are extracted before the utility is called, so a null binarray fails before
    // writerec begins.
    utility.writerec(ArgumentText(tablename), ByteArrayOf(Required(binarray)));
  });
}

}  // namespace

// One constant table shared by all instances. Designated initializers must follow the order of the
// struct's declaration, and an entry left out would be a null function pointer. GetIDsOfNames and
// Invoke lead back into this table through kMembers.
const Solvane_CSolvaneUtilVtbl kUtilityInterface = {
    .QueryInterface = QueryInterface,
    .AddRef = AddRef,
    .Release = Release,
    .GetIDsOfNames = DispatchGetIDsOfNames,
    .Invoke = DispatchInvoke,
    .getsettings = getsettings,
    .dbexist = dbexist,
    .writelog = writelog,
    .CreateDB = CreateDB,
    .postrec = postrec,
    .cleardb = cleardb,
    .PalmDB2XML = PalmDB2XML,
    .getnumberoffields = getnumberoffields,
    .readaction = readaction,
    .writerec = writerec,
};

}  // namespace ardeno::component
