// One libFuzzer program per target: THUMPEROO_FUZZ_TARGET names it.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzTargets::THUMPEROO_FUZZ_TARGET(data, size);
}
