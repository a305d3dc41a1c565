// The utility object's database query object, and how a caught failure is read.
#include "handheld/database_query_access.h"

#include <exception>

#include "handheld/solvane_util.h"
#include "platform/environment.h"
#include "platform/error.h"

namespace ardeno {

platform::DatabaseQuery& CSolvaneUtil::Databases() {
  if (!databases_) databases_ = platform::handheld().NewDatabaseQuery();
  return *databases_;
}

CaughtFailure CurrentFailure() {
  try {
    throw;
  } catch (const Error& error) {
    return {error.number(), error.description()};
  } catch (const std::exception& error) {
    return {kErrRunTime, error.what()};
  } catch (...) {
    return {kErrRunTime, "Unknown failure"};
  }
}

}  // namespace ardeno
