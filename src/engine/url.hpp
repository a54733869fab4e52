#pragma once
#include <string>
#include <string_view>

namespace bah {

// Percent-encodes everything but a URL's unreserved characters, so a value
// can only ever be a value (never a new parameter, path or scheme).
std::string urlEncode(std::string_view text);

}  // namespace bah
