// The protocol update stage. Its comparison and loading steps are not built
// yet: for now the stage leaves the handheld's protocol as it is.
#include "sync/protocol_update_stage.h"

namespace ardeno {

void RunProtocolUpdateStage(SessionState&) {}

}  // namespace ardeno
