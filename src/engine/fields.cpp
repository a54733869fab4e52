#include "engine/fields.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace bah {

Fields::Fields(const nlohmann::json& j, std::string path) : j_(j), path_(std::move(path)) {
  if (!j_.is_object()) fail("", "expected an object");
}

bool Fields::has(const char* key) const { return j_.is_object() && j_.contains(key); }

void Fields::fail(const std::string& key, const std::string& why) {
  if (!error_.empty()) return;
  std::string where = path_;
  if (!key.empty()) where += (where.empty() ? "" : ".") + key;
  error_ = where.empty() ? why : where + ": " + why;
}

const nlohmann::json* Fields::take(const char* key) {
  if (!j_.is_object()) return nullptr;
  used_.emplace_back(key);
  auto it = j_.find(key);
  return it == j_.end() ? nullptr : &*it;
}

const nlohmann::json* Fields::raw(const char* key) { return take(key); }

namespace {
// A double past the float range would turn into infinity (formally undefined).
bool fitsFloat(const nlohmann::json& v) {
  return v.is_number() && std::abs(v.get<double>()) <= std::numeric_limits<float>::max();
}
}  // namespace

void Fields::number(const char* key, float& out) {
  if (auto* v = take(key)) {
    if (!v->is_number()) return fail(key, "expected a number");
    if (!fitsFloat(*v)) return fail(key, "number out of range");
    out = v->get<float>();
  }
}

void Fields::integer(const char* key, int& out) {
  if (auto* v = take(key)) {
    if (!v->is_number_integer()) return fail(key, "expected a whole number");
    // Unsigned reads cover what does not fit a signed 64-bit number.
    const bool fits = v->is_number_unsigned()
                          ? v->get<std::uint64_t>() <= INT32_MAX
                          : v->get<std::int64_t>() >= INT32_MIN && v->get<std::int64_t>() <= INT32_MAX;
    if (fits) out = v->get<int>();
    else fail(key, "whole number out of range");
  }
}

void Fields::flag(const char* key, bool& out) {
  if (auto* v = take(key)) {
    if (v->is_boolean()) out = v->get<bool>();
    else fail(key, "expected true or false");
  }
}

void Fields::text(const char* key, std::string& out) {
  if (auto* v = take(key)) {
    if (v->is_string()) out = v->get<std::string>();
    else fail(key, "expected a text");
  }
}

void Fields::texts(const char* key, std::vector<std::string>& out) {
  if (auto* v = take(key)) {
    if (!v->is_array()) return fail(key, "expected a list of texts");
    out.clear();
    for (auto& e : *v) {
      if (!e.is_string()) return fail(key, "expected a list of texts");
      out.push_back(e.get<std::string>());
    }
  }
}

namespace {
bool numbers(const nlohmann::json& v, std::size_t lo, std::size_t hi) {
  if (!v.is_array() || v.size() < lo || v.size() > hi) return false;
  return std::all_of(v.begin(), v.end(), [](auto& e) { return fitsFloat(e); });
}
}  // namespace

void Fields::vec2(const char* key, Vec2& out) {
  if (auto* v = take(key)) {
    if (!numbers(*v, 2, 2)) return fail(key, "expected 2 numbers");
    out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
  }
}

void Fields::vec3(const char* key, Vec3& out) {
  if (auto* v = take(key)) {
    if (!numbers(*v, 2, 3)) return fail(key, "expected 2 or 3 numbers");
    out.x = (*v)[0].get<float>();
    out.y = (*v)[1].get<float>();
    if (v->size() == 3) out.z = (*v)[2].get<float>();
  }
}

void Fields::color(const char* key, Color& out) {
  if (auto* v = take(key)) {
    if (!numbers(*v, 3, 4)) return fail(key, "expected 3 or 4 numbers from 0 to 1");
    out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(),
           v->size() == 4 ? (*v)[3].get<float>() : 1.0f};
  }
}

bool Fields::finish() {
  if (j_.is_object())
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (std::find(used_.begin(), used_.end(), it.key()) == used_.end()) {
        fail(it.key(), "unknown key");
        break;
      }
  return ok();
}

}  // namespace bah
