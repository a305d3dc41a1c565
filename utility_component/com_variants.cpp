// Byte arrays and variants: the exported helpers and what the methods read from them.
#include "utility_component/com_variants.h"

#include <cstdlib>
#include <cstring>

#include "platform/error.h"

namespace ardeno::component {

namespace {

constexpr SolvaneVarType kByteArray = SOLVANE_VT_ARRAY | SOLVANE_VT_UI1;

[[noreturn]] void TypeMismatch() { throw Error(kErrTypeMismatch, "Type mismatch"); }

platform::Bytes BytesOfArray(const SolvaneSafeArray* array) {
  if (array == nullptr || array->dimensions != 1 || array->elementSize != 1) TypeMismatch();
  const std::uint32_t count = array->bounds[0].elements;
  if (count > 0 && array->data == nullptr) TypeMismatch();
  const auto* first = static_cast<const std::uint8_t*>(array->data);
  return platform::Bytes(first, first + count);
}

}  // namespace

platform::Bytes ByteArrayOf(const SolvaneVariant& variant) {
  if (variant.vt == kByteArray) return BytesOfArray(variant.parray);
  if (variant.vt == (kByteArray | SOLVANE_VT_BYREF) && variant.pparray != nullptr) {
    return BytesOfArray(*variant.pparray);
  }
  if (variant.vt == (SOLVANE_VT_VARIANT | SOLVANE_VT_BYREF) && variant.pvarVal != nullptr &&
      variant.pvarVal != &variant) {
    return ByteArrayOf(*variant.pvarVal);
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
  if (array->data == nullptr) {
    std::free(array);
    return nullptr;
  }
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
  if (variant->vt == SOLVANE_VT_BSTR) SolvaneFreeString(variant->bstrVal);
  if (variant->vt == (SOLVANE_VT_ARRAY | SOLVANE_VT_UI1)) SolvaneSafeArrayDestroy(variant->parray);
  *variant = SolvaneVariant{};
  return SOLVANE_S_OK;
}

}  // extern "C"
