// Whether the library may be unloaded: no instance alive and no server lock held.
#pragma once

namespace ardeno::component {

void InstanceCreated();
void InstanceDestroyed();
// False, changing nothing, for an unlock without a lock held.
bool ChangeServerLock(bool lock);
bool CanUnload();

}  // namespace ardeno::component
