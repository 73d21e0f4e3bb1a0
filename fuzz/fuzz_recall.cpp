// libFuzzer target for the recall-file reader: any bytes are either rejected with a reason or
// read as valid records that write back to exactly the same bytes (an older version's: to the
// same records). Each input is also tried with its checksum made right, so the fuzzer reaches
// the record checks behind it.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "recall/RecallFormat.h"

namespace {

void Check(std::span<const std::uint8_t> bytes) {
  using namespace slots::recall;
  const RecallDecode r = DecodeRecall(bytes);
  if (!r.data) {
    if (r.error.empty()) std::abort();  // a rejection always says why
    return;
  }
  if (r.data->records.size() > RecallLog::kKept || !ValidMachineName(r.data->machine)) std::abort();
  for (const auto& rec : r.data->records)
    if (ValidateRecord(rec)) std::abort();
  const auto version = static_cast<std::uint16_t>(bytes[4] | (bytes[5] << 8));
  const auto again = EncodeRecall(r.data->machine, r.data->records, version);
  if (version == kFormatVersion) {
    // The current version writes back to exactly the same bytes.
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) std::abort();
    return;
  }
  // An older version's float balance is read as whole chips (-0 as 0, a fraction rounded), so
  // its bytes may change once; what was read then writes back and reads the same.
  const RecallDecode back = DecodeRecall(again);
  if (!back.data || back.data->machine != r.data->machine || back.data->records != r.data->records)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  Check(bytes);
  if (size >= 4) {
    std::vector<std::uint8_t> sealed(bytes.begin(), bytes.end());
    const std::uint32_t crc = slots::recall::Crc32(bytes.first(size - 4));
    for (std::size_t i = 0; i < 4; ++i) sealed[size - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    Check(sealed);
  }
  return 0;
}
