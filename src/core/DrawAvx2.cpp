// The batched draw on AVX2: eight spins per register pair, each pcg32 state in two 32-bit
// halves. Compiled with AVX2; called only on processors that have it.
#include "core/DrawKernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace slots::core::detail {
namespace {

#include "core/LanesAvx2.h"
using V = lanes::Avx2;

#include "core/DrawKernel.h"

}  // namespace

std::uint64_t DrawBlockAvx2(std::uint64_t s0, std::uint64_t increment, const DrawConstants& k,
                            std::uint8_t (*sym)[kBlockSpins]) noexcept {
  return draw::DrawBlockWith<V>(s0, increment, k, sym);
}

}  // namespace slots::core::detail

#endif
