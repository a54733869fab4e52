#pragma once
// JSON text from an asset file, parsed with the one error line every asset
// reader gives for text that is not JSON.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace bah {

// False with "REL: not valid JSON (byte N)" (or "(a number out of range)");
// `seen` is handed every parse event, as nlohmann's callback is.
bool parseJson(std::string_view text, const std::string& rel, nlohmann::json& out, std::string& error,
               const nlohmann::json::parser_callback_t& seen = nullptr);

}  // namespace bah
