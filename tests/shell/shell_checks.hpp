#pragma once
// Small looks into a running game that the shell tests share.
#include <string_view>

#include "common/harness.hpp"

namespace bah::test {

inline bool buttonEnabled(Harness& h, std::string_view name) {
  Object* o = h.obj(name);
  return o && o->button && o->button->enabled;
}

inline bool activeNow(Harness& h, std::string_view name) { return h.world().activeInHierarchy(h.find(name)); }

inline int countNamed(Harness& h, std::string_view name) {
  int n = 0;
  h.world().forEach([&](ObjectId, Object& o) { n += o.name == name; });
  return n;
}

// Game time of the first load of `index` after `since`, or -1.
inline double loadTime(Harness& h, int index, double since = -1) {
  for (auto& e : h.events("load_scene"))
    if (e.t > since && e.fields["index"] == index) return e.t;
  return -1;
}

inline long loadFrame(Harness& h, int index) {
  for (auto& e : h.events("load_scene"))
    if (e.fields["index"] == index) return e.frame;
  return -1;
}

}  // namespace bah::test
