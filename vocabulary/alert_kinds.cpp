// Finding an alert kind by its name, and the parameters of its alarm rows.
#include "vocabulary/alert_kinds.h"

#include <stdexcept>

namespace ardeno {

std::optional<AlertKind> AlertKindNamed(std::string_view name) {
  for (const AlertKindInfo& info : kAlertKinds) {
    if (name == info.name) return info.kind;
  }
  return std::nullopt;
}

std::string AlertKindNames() {
  std::string names;
  for (const AlertKindInfo& info : kAlertKinds) {
    names += (names.empty() ? "" : ", ") + std::string(info.name);
  }
  return names;
}

std::size_t AlarmParameterField(const AlertKindInfo& kind, std::string_view name) {
  std::size_t i = 0;
  while (i < kind.parameters.size() && name != kind.parameters[i]) ++i;
  if (i == kind.parameters.size()) {
    throw std::logic_error("the " + std::string(kind.name) + " alert has no parameter " +
                           std::string(name));
  }
  return kAlarmRowDayFlags + i;
}

std::optional<std::string> AlarmParameter(const AlertKindInfo& kind,
                                          const std::vector<std::string>& fieldsAfterId,
                                          std::string_view name) {
  const std::size_t field = AlarmParameterField(kind, name);
  if (field < fieldsAfterId.size()) return fieldsAfterId[field];
  return std::nullopt;
}

}  // namespace ardeno
