#pragma once

namespace bah {

class Registry;

// The component types of the ads manager that scene files may name.
void registerAds(Registry& r);

}  // namespace bah
