// The block evaluation on AVX-512 (F, DQ, BW, VL): sixteen spins per register. Compiled with
// those instruction sets; called only on processors that have them.
#include "core/BatchTables.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace slots::core::detail {
namespace {

#include "core/LanesAvx512.h"
using V = lanes::Avx512;

#include "core/BatchKernel.h"

}  // namespace

void EvaluateBlockAvx512(const BatchTables& t, const std::uint8_t (*sym)[kBatchSpins], int count, float bets,
                         BatchOut& out) noexcept {
  kernel::EvaluateBlockWith<V>(t, sym, count, bets, out);
}

}  // namespace slots::core::detail

#endif
