#pragma once
#include <span>
#include <string>
#include <string_view>

#include "engine/object.hpp"

namespace bah {

class Engine;
class Fields;

// A step as a script registers it: exact name and a thunk to the member.
struct StepEntry {
  std::string_view name;
  void (*call)(Component&);
};
// Class is a type in a cast and member a member name: neither can take the
// parentheses the check asks for.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define BAH_STEP(Class, member)                                            \
  ::bah::StepEntry {                                                       \
#member, [](::bah::Component & c) { static_cast<Class&>(c).member(); } \
  }
// NOLINTEND(bugprone-macro-parentheses)

// Behaviour attached to an object. The engine calls the hooks in the frame
// order; removal takes effect at the end of the frame.
class Component {
 public:
  virtual ~Component() = default;
  virtual std::string_view typeName() const = 0;

  // Set-up with its scene, before the scene starts (and when added at run time).
  virtual void awake() {}
  // First frame after it was added (or after its scene was loaded).
  virtual void start() {}
  virtual void update() {}
  virtual void press() {}
  virtual void drag() {}
  virtual void release() {}
  virtual void triggerEnter(ObjectId /*other*/) {}
  // True for components that listen for trigger contacts (the engine skips the test otherwise).
  virtual bool wantsContacts() const { return false; }
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // Fields given with the scene; unknown keys are an error (Fields reports them).
  virtual void configure(Fields& /*fields*/) {}

  virtual std::span<const StepEntry> steps() const { return {}; }
  // The registered step of that exact name, or none.
  const StepEntry* findStep(std::string_view name) const;

  Engine& engine() const { return *engine_; }
  ObjectId self() const { return self_; }
  Object* object() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool removed() const { return removed_; }
  bool started() const { return started_; }

 private:
  friend class Engine;
  Engine* engine_ = nullptr;
  ObjectId self_;
  bool enabled_ = true;
  bool started_ = false;
  bool removed_ = false;
  bool awoken_ = false;
  bool pressed_ = false;  // got this pointer's press: only such get its drag and release
};

}  // namespace bah
