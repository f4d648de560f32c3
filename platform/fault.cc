#include "platform/fault.h"

namespace dos {
namespace {

constexpr int kCalls = int(FaultCall::kDelete) + 1;

struct Pending {
  uint16_t code = 0;
  int times = 0;  // < 0: until cleared
};
Pending pending[kCalls];

}  // namespace

void InjectFault(FaultCall call, uint16_t code, int times) {
  pending[int(call)] = Pending{code, times};
}

void ClearFaults() {
  for (Pending& p : pending) p = Pending{};
}

bool TakeFault(FaultCall call, uint16_t* code) {
  Pending& p = pending[int(call)];
  if (p.times == 0) return false;
  if (p.times > 0) --p.times;
  *code = p.code;
  return true;
}

}  // namespace dos
