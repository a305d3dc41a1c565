// Writes that go in as one transaction of their own, rolled back when one fails.
#pragma once

#include "studydb/connection.h"
#include "studydb/database_handle.h"

namespace ardeno::studydb {

template <typename Writes>
void InOwnTransaction(Connection& connection, Writes writes) {
  connection.BeginTrans();
  try {
    writes();
    connection.CommitTrans();
  } catch (...) {
    if (connection.handle()->InTransaction()) connection.RollbackTrans();
    throw;
  }
}

}  // namespace ardeno::studydb
