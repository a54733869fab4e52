#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/component.hpp"

// Gives a component class its type name, the one scene files use.
#define BAH_COMPONENT(Name)                        \
 public:                                           \
  static constexpr std::string_view kType = #Name; \
  std::string_view typeName() const override { return kType; }

namespace bah {

// Component types by the name scene files give them.
class Registry {
 public:
  using Factory = std::unique_ptr<Component> (*)();
  template <class T>
  void add() {
    factories_[std::string(T::kType)] = [] { return std::unique_ptr<Component>(new T); };
  }
  std::unique_ptr<Component> make(std::string_view type) const {
    auto it = factories_.find(std::string(type));
    return it == factories_.end() ? nullptr : it->second();
  }
  bool has(std::string_view type) const { return factories_.contains(std::string(type)); }

 private:
  std::map<std::string, Factory> factories_;
};

}  // namespace bah
