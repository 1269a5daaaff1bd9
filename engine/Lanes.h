#pragma once
// Eight floats in one value. The compiler maps it to one AVX register, two SSE or NEON registers, or
// scalars, so the same source serves every form of a stage.
#include "engine/Wide.h"

#include <cstdint>
#include <cstring>

// Every helper that takes or returns lane values (8 or 16) is forced inline, and the kernels' own lambdas are
// inlined in the optimised builds, so GCC's note that such values are passed differently with and without AVX
// does not apply to them. The build turns that note off for the few files that work in lanes (cmake/Plugin.cmake,
// and one test in cmake/Tests.cmake) and nowhere else: there it stays the one guard on the rule that a vector
// never crosses a boundary between code compiled for different targets.
typedef float Lanes __attribute__((vector_size(32)));
typedef int32_t LaneIndex __attribute__((vector_size(32)));
// Sixteen: one AVX-512 register, for the widest form of the slow glides.
typedef float Lanes16 __attribute__((vector_size(64)));
typedef int32_t LaneIndex16 __attribute__((vector_size(64)));

// Unaligned loads and stores, of either width.
template <class V> inline QX_ALWAYS_INLINE V loadLanes(const float* p) noexcept
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V> inline QX_ALWAYS_INLINE void storeLanes(float* p, V v) noexcept { std::memcpy(p, &v, sizeof v); }

inline QX_ALWAYS_INLINE Lanes load8(const float* p) noexcept { return loadLanes<Lanes>(p); }

inline QX_ALWAYS_INLINE void store8(float* p, Lanes v) noexcept { storeLanes(p, v); }

inline QX_ALWAYS_INLINE Lanes splat(float x) noexcept { return Lanes {} + x; }

// Lanes from `from` up to, not including, `to` keep their value; the others become zero.
inline QX_ALWAYS_INLINE Lanes lanesIn(Lanes v, int from, int to) noexcept
{
    const LaneIndex lane { 0, 1, 2, 3, 4, 5, 6, 7 };
    return (Lanes)((LaneIndex)v & (lane >= (LaneIndex {} + from)) & (lane < (LaneIndex {} + to)));
}
