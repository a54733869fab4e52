#include "engine/component.hpp"

#include "engine/engine.hpp"

namespace bah {

const StepEntry* Component::findStep(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (const StepEntry& e : steps())
    if (e.name == name) return &e;
  return nullptr;
}

Object* Component::object() const { return engine_ ? engine_->get(self_) : nullptr; }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!on && started_) onDisable();
}

}  // namespace bah
