#include "shell/store.hpp"

namespace bah {

std::string storePageUrl() { return "https://play.google.com/store/apps/details?id=" + urlEncode(kPackageName); }

}  // namespace bah
