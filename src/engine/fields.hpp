#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/math.hpp"

namespace bah {

// Reads a JSON object into typed values, remembering the first problem as
// "key: what was wrong". Absent keys leave the default in place; keys never
// read are reported by finish().
class Fields {
 public:
  explicit Fields(const nlohmann::json& j, std::string path = {});
  bool has(const char* key) const;
  void number(const char* key, float& out);
  void integer(const char* key, int& out);
  void flag(const char* key, bool& out);
  void text(const char* key, std::string& out);
  void texts(const char* key, std::vector<std::string>& out);
  void vec2(const char* key, Vec2& out);
  void vec3(const char* key, Vec3& out);       // 2 numbers allowed: z stays
  void color(const char* key, Color& out);     // 3 or 4 numbers, 0..1
  const nlohmann::json* raw(const char* key);  // marks the key used
  // Reports unknown keys; true when nothing was wrong.
  bool finish();
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  void fail(const std::string& key, const std::string& why);

 private:
  const nlohmann::json* take(const char* key);
  const nlohmann::json& j_;
  std::string path_;
  std::vector<std::string> used_;
  std::string error_;
};

}  // namespace bah
