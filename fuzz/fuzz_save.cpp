// libFuzzer target for the save-file reader: any bytes are either rejected with a reason or
// read as a valid account that writes back and reads again to the same record and bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "account/Nrbf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace slots::detail;
  const DecodeResult r = DecodeSave(std::span<const std::uint8_t>(data, size));
  if (!r.level) {
    if (r.error.empty()) std::abort();  // a rejection always says why
    return 0;
  }
  if (ValidateStored(*r.level)) std::abort();
  const auto bytes = EncodeSave(*r.level);
  const DecodeResult again = DecodeSave(bytes);
  if (!again.level || !(*again.level == *r.level) || EncodeSave(*again.level) != bytes) std::abort();
  return 0;
}
