// Whether a diary or protocol database holds its last record whole. The file
// format gives no record a length: the last one runs to the end of the file,
// so a file cut short inside its last record shows only as a record that
// stops inside one of the fields its layout gives.
#pragma once

#include <optional>
#include <string>

#include "platform/sync_suite.h"

namespace ardeno {

// Why the database's last record is cut short, in words ("its last record
// stops inside field 3 of 6"), or nothing when the record holds every field or
// the database is not one whose layout is known here. A record marked deleted
// may have given its data back, as a handheld does, and is never cut short.
std::optional<std::string> CutShortLastRecord(const std::string& dbname,
                                              const platform::Bytes& lastRecord,
                                              bool markedDeleted);

// Throws ardeno::Error "Database NAME is damaged: WHY" when CutShortLastRecord
// finds the record cut short.
void RequireWholeLastRecord(const std::string& dbname, const platform::Bytes& lastRecord,
                            bool markedDeleted);

}  // namespace ardeno
