#include "platform/timer.h"

#include "platform/machine.h"

namespace fs::platform {

double Timer() { return Machine::Current().Timer(); }
void Sleep(double seconds) { Machine::Current().Sleep(seconds); }
void WaitCounts(long counts) { Machine::Current().WaitCounts(counts); }
void PaceFrame(long extra_counts) { Machine::Current().PaceFrame(extra_counts); }
void SetFramePacing(bool on) { Machine::Current().SetFramePacing(on); }
double Random() { return Machine::Current().Random(); }
void Seed(double v) { Machine::Current().Seed(v); }

}  // namespace fs::platform
