// The sync suite's database query object and record adapter over the
// databases of a handheld folder.
#pragma once

#include <functional>
#include <memory>

#include "platform/palm_store.h"
#include "platform/sync_suite.h"

namespace ardeno::platform {

// Gives the store for each operation; it may refuse by throwing ardeno::Error
// (outside a HotSync, for instance).
using StoreAccess = std::function<PalmStore()>;

std::unique_ptr<DatabaseQuery> NewStoreDatabaseQuery(StoreAccess access);

}  // namespace ardeno::platform
