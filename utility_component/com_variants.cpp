// Byte arrays and variants: the exported helpers and what the methods read from them.
#include "utility_component/com_variants.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/error.h"

namespace ardeno::component {

namespace {

// Makes, frees and reads byte arrays and the variants that carry them. Reading follows a chain of
// variant references to its last variant, accepts an array held there directly or by reference,
// and copies the bytes out, so the result does not depend on the caller's array. The exported
// helpers allocate descriptor and data as two blocks, and destroying the array or clearing its
// variant frees both.
constexpr SolvaneVarType kByteArray = SOLVANE_VT_ARRAY | SOLVANE_VT_UI1;
constexpr SolvaneVarType kVariantReference = SOLVANE_VT_VARIANT | SOLVANE_VT_BYREF;
// Callers pass a byte array directly or through a reference or two; a longer
// chain is taken for a loop.
constexpr int kMostVariantReferences = 8;

[[noreturn]] void TypeMismatch() { throw Error(kErrTypeMismatch, "Type mismatch"); }

platform::Bytes BytesOfArray(const SolvaneSafeArray* array) {
  if (array == nullptr || array->dimensions != 1 || array->elementSize != 1) TypeMismatch();
  const std::uint32_t count = array->bounds[0].elements;
  // An empty array may lack a data block; with a count above zero, a null pointer leaves nothing
  // to copy from.
  if (count > 0 && array->data == nullptr) TypeMismatch();
  const auto* first = static_cast<const std::uint8_t*>(array->data);
  return platform::Bytes(first, first + count);
}

}  // namespace

platform::Bytes ByteArrayOf(const SolvaneVariant& variant) {
  const SolvaneVariant* current = &variant;
  for (int references = 0; current->vt == kVariantReference; ++references) {
    if (current->pvarVal == nullptr) TypeMismatch();
    // Tested while another reference is still in hand, so eight are followed and a ninth fails.
    if (references == kMostVariantReferences) {
      throw Error(SOLVANE_E_INVALIDARG,
                  "Invalid argument: the variant's references loop or run deeper than " +
                      std::to_string(kMostVariantReferences));
    }
    current = current->pvarVal;
  }
  if (current->vt == kByteArray) return BytesOfArray(current->parray);
  // A null pparray falls through to the type mismatch; a null array behind it is caught in
  // BytesOfArray.
  if (current->vt == (kByteArray | SOLVANE_VT_BYREF) && current->pparray != nullptr) {
    return BytesOfArray(*current->pparray);
  }
  TypeMismatch();
}

}  // namespace ardeno::component

extern "C" {

SolvaneSafeArray* SolvaneSafeArrayCreateBytes(const std::uint8_t* bytes, std::uint32_t count) {
  auto* array = static_cast<SolvaneSafeArray*>(std::calloc(1, sizeof(SolvaneSafeArray)));
  if (array == nullptr) return nullptr;
  array->dimensions = 1;
  array->elementSize = 1;
  array->bounds[0].elements = count;
  // One byte at least, so that an empty array still has its data block.
  array->data = std::calloc(count > 0 ? count : 1, 1);
  // Without data the descriptor goes too, so the caller gets a whole array or null.
  if (array->data == nullptr) {
    std::free(array);
    return nullptr;
  }
  // With null bytes the array keeps the zeros that calloc gave it.
  if (count > 0 && bytes != nullptr) std::memcpy(array->data, bytes, count);
  return array;
}

SolvaneHResult SolvaneSafeArrayDestroy(SolvaneSafeArray* array) {
  if (array == nullptr) return SOLVANE_S_OK;
  std::free(array->data);
  std::free(array);
  return SOLVANE_S_OK;
}

void SolvaneVariantInit(SolvaneVariant* variant) {
  if (variant != nullptr) *variant = SolvaneVariant{};
}

SolvaneHResult SolvaneVariantClear(SolvaneVariant* variant) {
  if (variant == nullptr) return SOLVANE_E_POINTER;
  // Only values held directly are freed; a by-reference type matches neither test, so what it
  // points at stays with its owner.
  if (variant->vt == SOLVANE_VT_BSTR) SolvaneFreeString(variant->bstrVal);
  if (variant->vt == (SOLVANE_VT_ARRAY | SOLVANE_VT_UI1)) SolvaneSafeArrayDestroy(variant->parray);
  *variant = SolvaneVariant{};
  return SOLVANE_S_OK;
}

}  // extern "C"
