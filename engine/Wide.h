#pragma once
// The heaviest stages are compiled twice: for the build's baseline and for AVX2 with FMA. Each stage
// chooses once, when prepared, with wideAvailable(); the baseline form stays for other processors.
#if defined(__x86_64__) || defined(__i386__)
#define QX_WIDE 1
#define QX_WIDE_TARGET __attribute__((target("avx2,fma")))
#define QX_ALWAYS_INLINE __attribute__((always_inline))
#else
#define QX_WIDE 0
#define QX_WIDE_TARGET
#define QX_ALWAYS_INLINE
#endif

// True where the processor has AVX2 and FMA.
inline bool wideAvailable() noexcept
{
#if QX_WIDE
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}
