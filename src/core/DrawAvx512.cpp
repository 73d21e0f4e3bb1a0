// The batched draw on AVX-512 (F, DQ, BW, VL, VBMI): eight spins per register, one per 64-bit
// lane, reel by reel with each cell's 64 positions in one register. Compiled with those
// instruction sets; called only on processors that have them.
#include "core/DrawKernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace slots::core::detail {
namespace {

#include "core/LanesAvx512.h"
using V = lanes::Avx512;

#include "core/DrawKernel.h"

}  // namespace

std::uint64_t DrawBlockAvx512(std::uint64_t s0, std::uint64_t increment, const DrawConstants& k,
                              std::uint8_t (*sym)[kBlockSpins]) noexcept {
  return draw::DrawBlockWith<V>(s0, increment, k, sym);
}

}  // namespace slots::core::detail

#endif
