#pragma once

// The engine works through a host block in runs of at most this many samples, so every stage keeps
// its per-sample scratch on the stack.
constexpr int kMaxRun = 256;
