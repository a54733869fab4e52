#pragma once

namespace bah {

class Registry;

// The component types of the ten scenes' scripts that scene files may name.
void registerScenes(Registry& r);

}  // namespace bah
