// The block evaluation on AVX2: eight spins per register. Compiled with AVX2; called only on
// processors that have it.
#include "core/BatchTables.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace slots::core::detail {
namespace {

#include "core/LanesAvx2.h"
using V = lanes::Avx2;

#include "core/BatchKernel.h"

}  // namespace

void EvaluateBlockAvx2(const BatchTables& t, const std::uint8_t (*sym)[kBatchSpins], int count, float bets,
                       BatchOut& out) noexcept {
  kernel::EvaluateBlockWith<V>(t, sym, count, bets, out);
}

}  // namespace slots::core::detail

#endif
