#pragma once
#include <string>
#include <string_view>

namespace bah {

// The app's package identifier; the ads manager is given the same one in the menu scene.
inline constexpr std::string_view kPackageName = "com.buildahouse.kids";

// Percent-encodes everything but the unreserved characters of a URL.
std::string urlEncode(std::string_view text);

// The store's web page for this app.
std::string storePageUrl();

}  // namespace bah
