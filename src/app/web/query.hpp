#pragma once
#include <string>
#include <string_view>

#include "app/option_table.hpp"
#include "app/options.hpp"

namespace bah {

// Fills `o` and `page` from a URL query ("?autoplay=1&scene=3&seed=7&ads=offline&end=stay"),
// each key by the option table's entry for it.
// A known key with a bad value is an error (one line naming it); keys the
// game does not know are left alone, as a host may add its own.
bool optionsFromQuery(std::string_view query, Options& o, PageOptions& page, std::string& error);

}  // namespace bah
