// Dispatch by id: the members of _CSolvaneUtil by name and dispatch id, their
// arguments taken out of variants and handed to the same function table.
#include <array>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "utility_component/call_guard.h"
#include "utility_component/com_strings.h"
#include "utility_component/utf16_text.h"
#include "utility_component/utility_object.h"

namespace ardeno::component {

namespace {

using Self = Solvane_CSolvaneUtil;

enum class ArgumentType { Text, Integer, Boolean, Variant };
enum class ResultType { Text, Integer, Boolean, Empty };

// One argument as the function table takes it.
struct Argument {
  // Unpack fills the one field that the member's ArgumentType selects and leaves the others at
  // their defaults. Table entries take text, integer and boolean by address, so the Argument has
  // to live until the call returns.
  SolvaneBstr text = nullptr;
  std::int16_t integer = 0;
  SolvaneBool boolean = SOLVANE_FALSE;
  SolvaneVariant* variant = nullptr;
};

// The called entry writes the one field that matches the member's ResultType, and Packed reads
// that same field.
struct Result {
  SolvaneBstr text = nullptr;
  std::int16_t integer = 0;
  SolvaneBool boolean = SOLVANE_FALSE;
  SolvaneVariant empty{};
};

// The argument list serves both as the count check and as the recipe for Unpack. The fields that
// call reads must agree with it, and with result, by hand: the compiler does not notice a call
// that reads integer where the list says Text.
struct Member {
  std::int32_t dispid;
  std::u16string_view name;
  std::vector<ArgumentType> arguments;
  ResultType result;
  SolvaneHResult (*call)(Self* self, Argument* a, Result* r);
};

using enum ArgumentType;

// Both lookups scan the rows from the top, so their order carries no meaning. The array size has
// to grow with a new row, and a member with more than three arguments also needs a larger array in
// DispatchInvoke.
const std::array<Member, 10> kMembers = {{
    {SOLVANE_DISPID_getsettings, u"getsettings", {Text}, ResultType::Text,
     [](Self* self, Argument* a, Result* r) {
       return self->lpVtbl->getsettings(self, &a[0].text, &r->text);
     }},
    {SOLVANE_DISPID_dbexist, u"dbexist", {Text}, ResultType::Boolean,
     [](Self* self, Argument* a, Result* r) {
       return self->lpVtbl->dbexist(self, &a[0].text, &r->boolean);
     }},
    {SOLVANE_DISPID_writelog, u"writelog", {Text, Boolean}, ResultType::Empty,
     [](Self* self, Argument* a, Result* r) {
       return self->lpVtbl->writelog(self, &a[0].text, &a[1].boolean, &r->empty);
     }},
    {SOLVANE_DISPID_CreateDB, u"CreateDB", {Text, Integer, Text}, ResultType::Boolean,
     [](Self* self, Argument* a, Result* r) {
       return self->lpVtbl->CreateDB(self, &a[0].text, &a[1].integer, &a[2].text, &r->boolean);
     }},
    {SOLVANE_DISPID_postrec, u"postrec", {Text, Text}, ResultType::Boolean,
     [](Self* self, Argument* a, Result* r) {
       return self->lpVtbl->postrec(self, &a[0].text, &a[1].text, &r->boolean);
     }},
    {SOLVANE_DISPID_cleardb, u"cleardb", {Text, Integer}, ResultType::Boolean,
     [](Self* self, Argument* a, Result* r) {
       return self->lpVtbl->cleardb(self, &a[0].text, &a[1].integer, &r->boolean);
     }},
    {SOLVANE_DISPID_PalmDB2XML, u"PalmDB2XML", {Text, Integer}, ResultType::Text,
     [](Self* self, Argument* a, Result* r) {
       return self->lpVtbl->PalmDB2XML(self, &a[0].text, &a[1].integer, &r->text);
     }},
    {SOLVANE_DISPID_getnumberoffields, u"getnumberoffields", {Text}, ResultType::Integer,
     [](Self* self, Argument* a, Result* r) {
       return self->lpVtbl->getnumberoffields(self, &a[0].text, &r->integer);
     }},
    {SOLVANE_DISPID_readaction, u"readaction", {Text}, ResultType::Boolean,
     [](Self* self, Argument* a, Result* r) {
       return self->lpVtbl->readaction(self, &a[0].text, &r->boolean);
     }},
    {SOLVANE_DISPID_writerec, u"writerec", {Text, Variant}, ResultType::Empty,
     [](Self* self, Argument* a, Result* r) {
       // The variant is passed on as the pointer itself, not as the address of a field, because
       // Unpack stored the caller's own variant there.
       return self->lpVtbl->writerec(self, &a[0].text, a[1].variant, &r->empty);
     }},
}};

// Folds ASCII letters only, which is enough because the names in kMembers are plain ASCII; other
// units must match exactly.
char16_t Lower(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? unit - u'A' + u'a' : unit; }

bool SameNameAnyCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (Lower(a[k]) != Lower(b[k])) return false;
  }
  return true;
}

// The reference points into the constant table, so DispatchInvoke can keep its address after the
// lookup has finished.
const Member& MemberWithId(std::int32_t dispid) {
  for (const Member& member : kMembers) {
    if (member.dispid == dispid) return member;
  }
  throw Error(SOLVANE_DISP_E_MEMBERNOTFOUND,
              "No member with dispatch id " + std::to_string(dispid));
}

std::string MemberName(const Member& member) { return Utf8FromUtf16(member.name); }

// The value of a variant of the expected type, or of the variant it refers to.
template <typename T>
T ValueOf(const SolvaneVariant& variant, SolvaneVarType type, T SolvaneVariant::*value,
          T* SolvaneVariant::*reference, const Member& member, std::size_t position) {
  // Only the exact type is accepted and nothing is converted: an argument listed as Integer must
  // arrive as SOLVANE_VT_I2, and another number type is a mismatch. The message counts positions
  // from 1.
  if (variant.vt == type) return variant.*value;
  // A by-reference variant carries the same type with the BYREF flag added, and a pointer in place
  // of the value; Required guards that pointer before it is read.
  if (variant.vt == (type | SOLVANE_VT_BYREF)) return Required(variant.*reference);
  throw Error(SOLVANE_DISP_E_TYPEMISMATCH, "Type mismatch in argument " +
                                               std::to_string(position + 1) + " of " +
                                               MemberName(member));
}

// Text is borrowed: the string pointer is copied and the characters stay with the caller's
// variant, so nothing on this side may free it.
Argument Unpack(SolvaneVariant& variant, const Member& member, std::size_t position) {
  Argument argument;
  switch (member.arguments[position]) {
    case Text:
      argument.text = ValueOf(variant, SOLVANE_VT_BSTR, &SolvaneVariant::bstrVal,
                              &SolvaneVariant::pbstrVal, member, position);
      break;
    case Integer:
      argument.integer = ValueOf(variant, SOLVANE_VT_I2, &SolvaneVariant::iVal,
                                 &SolvaneVariant::piVal, member, position);
      break;
    case Boolean:
      argument.boolean = ValueOf(variant, SOLVANE_VT_BOOL, &SolvaneVariant::boolVal,
                                 &SolvaneVariant::pboolVal, member, position);
      break;
    case Variant:
      // No type check happens at this point; the variant's contents are first examined when
      // writerec turns it into bytes.
      argument.variant = &variant;
      break;
  }
  return argument;
}

// For text the pointer moves into the variant without a copy, so from then on the variant is the
// string's single owner and the Result must not be used to free it.
SolvaneVariant Packed(const Result& result, ResultType type) {
  SolvaneVariant variant{};
  switch (type) {
    case ResultType::Text:
      variant.vt = SOLVANE_VT_BSTR;
      variant.bstrVal = result.text;
      break;
    case ResultType::Integer:
      variant.vt = SOLVANE_VT_I2;
      variant.iVal = result.integer;
      break;
    case ResultType::Boolean:
      variant.vt = SOLVANE_VT_BOOL;
      variant.boolVal = result.boolean;
      break;
    case ResultType::Empty:
      variant = result.empty;
      break;
  }
  return variant;
}

}  // namespace

SolvaneHResult DispatchGetIDsOfNames(Self*, const SolvaneChar* name, std::int32_t* dispid) {
  return Guarded([&] {
    std::int32_t& id = Required(dispid);
    // Set before the search, so that an unknown name leaves -1 behind and not an old id.
    id = -1;
    // The view measures its length up to the terminating null, so the name has to be
    // null-terminated.
    const std::u16string_view wanted(reinterpret_cast<const char16_t*>(&Required(name)));
    for (const Member& member : kMembers) {
      if (SameNameAnyCase(member.name, wanted)) {
        id = member.dispid;
        return;
      }
    }
    throw Error(SOLVANE_DISP_E_UNKNOWNNAME, "Unknown name: " + Utf8FromUtf16(wanted));
  });
}

SolvaneHResult DispatchInvoke(Self* self, std::int32_t dispid, SolvaneVariant* args,
                              std::uint32_t argCount, SolvaneVariant* result) {
  // Emptied ahead of every check, so each failure return below leaves an empty variant. The
  // previous contents are overwritten, not released.
  if (result != nullptr) *result = SolvaneVariant{};
  // These live outside the guarded block because the call after it still needs them.
  const Member* member = nullptr;
  std::array<Argument, 3> arguments{};
  const SolvaneHResult unpacked = Guarded([&] {
    Required(self);
    member = &MemberWithId(dispid);
    // The count must match exactly, as there are no optional arguments. This also keeps the loop
    // below within the three slots of arguments, CreateDB having the longest list with three.
    if (argCount != member->arguments.size()) {
      throw Error(SOLVANE_DISP_E_BADPARAMCOUNT,
                  MemberName(*member) + " takes " + std::to_string(member->arguments.size()) +
                      " arguments, not " + std::to_string(argCount));
    }
    if (argCount > 0) Required(args);
    // args runs in declared order, args[0] being the first argument, unlike the reversed array of
    // the standard IDispatch::Invoke.
    for (std::size_t k = 0; k < argCount; ++k) arguments[k] = Unpack(args[k], *member, k);
  });
  if (SOLVANE_FAILED(unpacked)) return unpacked;

  Result outcome;
  // Made outside Guarded because the table entry has a guard of its own; its failure code is
  // passed on as it is.
  const SolvaneHResult called = member->call(self, arguments.data(), &outcome);
  // There is nothing to free on this path: the entry empties its out parameter first and stores a
  // value only on success.
  if (SOLVANE_FAILED(called)) return called;
  SolvaneVariant packed = Packed(outcome, member->result);
  if (result != nullptr) {
    *result = packed;
  } else {
    // A caller that passes no result still causes a text result to be allocated, for example by
    // getsettings, so it is released here.
    SolvaneVariantClear(&packed);
  }
  return called;
}

}  // namespace ardeno::component
