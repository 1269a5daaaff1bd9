#pragma once
#include <optional>

// The heaviest stages are compiled more than once: for the build's baseline, for AVX2 with FMA, and (the early
// reflections' slow glides) for AVX-512. The block driver chooses one form when prepared and hands it to each
// stage; the baseline form stays for other processors.
#if defined(__x86_64__) || defined(__i386__)
#define QX_WIDE 1
#define QX_WIDE_TARGET __attribute__((target("avx2,fma")))
#define QX_WIDEST_TARGET __attribute__((target("avx2,fma,avx512f,avx512vl,avx512bw,avx512dq,avx512vbmi2")))
#define QX_ALWAYS_INLINE __attribute__((always_inline))
#else
#define QX_WIDE 0
#define QX_WIDE_TARGET
#define QX_WIDEST_TARGET
#define QX_ALWAYS_INLINE
#endif

enum class Form
{
    portable, // the build's baseline instructions
    avx2,     // eight lanes per instruction, with fused multiply-add
    avx512    // the AVX2 form, with sixteen lanes for the early reflections' slow glides
};

// True where the processor has AVX2 and FMA.
inline bool wideAvailable() noexcept
{
#if QX_WIDE
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

// True where the processor also has AVX-512, leaving out the processors that lower their clock most for it:
// those before Ice Lake lack VBMI2, which every later one has.
inline bool widestAvailable() noexcept
{
#if QX_WIDE
    return wideAvailable() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vbmi2");
#else
    return false;
#endif
}

// The form asked for where this processor runs it, else the fastest it runs below that; with none asked,
// the fastest.
inline Form formFor(std::optional<Form> wanted) noexcept
{
    const Form best = widestAvailable() ? Form::avx512 : wideAvailable() ? Form::avx2 : Form::portable;
    return wanted && *wanted < best ? *wanted : best;
}
