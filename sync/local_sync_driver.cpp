// The local sync driver.
#include "sync/local_sync_driver.h"

namespace ardeno {

void LocalDBSync(SessionState&) {}

}  // namespace ardeno
