#pragma once

namespace vela {

// Time and waiting for the scanner link. Tests use a virtual clock, so no
// rule that waits ever costs a test real time.
class Clock {
 public:
  virtual ~Clock() = default;

  // Seconds, with fractions, from an arbitrary origin.
  virtual double now() = 0;
  // A fixed pause.
  virtual void pauseMs(int milliseconds) = 0;
  // Lets a little time pass so that received bytes can arrive.
  virtual void yield() = 0;
  // True once the program is ending: from then on every wait ends at once,
  // so whatever waits for the scanner or the web service fails at once.
  virtual bool stopping() const { return false; }
};

}  // namespace vela
