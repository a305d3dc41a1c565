// Finding an alert kind by its name, and the parameters of its alarm rows.
#include "vocabulary/alert_kinds.h"

#include <stdexcept>

#include "vocabulary/named_entries.h"

namespace ardeno {

std::optional<AlertKind> AlertKindNamed(std::string_view name) {
  return vocabulary_detail::EntryNamed<AlertKind>(
      kAlertKinds, name, [](const AlertKindInfo& info) { return info.kind; });
}

std::string AlertKindNames() { return vocabulary_detail::EntryNames(kAlertKinds); }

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
