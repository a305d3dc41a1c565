// Whether the library may be unloaded: no instance alive and no server lock held.
#pragma once

namespace ardeno::component {

void InstanceCreated();
void InstanceDestroyed();
void ChangeServerLock(bool lock);
bool CanUnload();

}  // namespace ardeno::component
