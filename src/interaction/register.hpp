#pragma once

namespace bah {

class Registry;

// The component types of the drag family, the hint arrows and the effects that scene files may name.
void registerInteraction(Registry& r);

}  // namespace bah
