#include "engine/json_text.hpp"

namespace bah {

bool parseJson(std::string_view text, const std::string& rel, nlohmann::json& out, std::string& error,
               const nlohmann::json::parser_callback_t& seen) {
  try {
    out = nlohmann::json::parse(text, seen);
  } catch (const nlohmann::json::parse_error& e) {
    error = rel + ": not valid JSON (byte " + std::to_string(e.byte) + ")";
    return false;
  } catch (const nlohmann::json::exception&) {
    // The parser reports a number too large for a double (1e400) as out_of_range.
    error = rel + ": not valid JSON (a number out of range)";
    return false;
  }
  return true;
}

}  // namespace bah
