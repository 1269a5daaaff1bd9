#pragma once
// Integrated loudness after ITU-R BS.1770: K-weighting, 400 ms blocks every 100 ms, an absolute gate at
// -70 LUFS and a relative gate 10 LU below the absolutely gated level.
namespace loudness
{
// channels[c][i] for c < numChannels, i < n; every channel weighted 1 (left, right or mono).
// Returns -inf for silence or anything shorter than one block.
double integratedLufs(const float* const* channels, int numChannels, int n, double fs);
} // namespace loudness
