#pragma once
#include <string>
#include <string_view>

#include "engine/url.hpp"

namespace bah {

// The app's package identifier; the ads manager is given the same one in the menu scene.
inline constexpr std::string_view kPackageName = "com.buildahouse.kids";

// The store's web page for this app.
std::string storePageUrl();

}  // namespace bah
