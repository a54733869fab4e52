#pragma once
#include "platform/math.hpp"

namespace bah {

// The mobile ads SDK as the game sees it. The engine only drives it: events
// are delivered on the main loop from update(), and while a full-screen ad is
// up the game underneath gets no input and its time stands still.
class AdsSdk {
 public:
  virtual ~AdsSdk() = default;
  virtual void update(double realDt) = 0;
  virtual bool blocksGame() const = 0;
  // A tap while a full-screen ad is up, in screen pixels.
  virtual void tap(Vec2 screen) = 0;
};

}  // namespace bah
