#pragma once

namespace bah {

class Registry;

// The component types of the menu, the finale and the music that scene files may name.
void registerShell(Registry& r);

}  // namespace bah
