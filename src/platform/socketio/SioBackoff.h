#pragma once
// Reconnection delays: exponential from `baseMs`, spread by a jitter of +/- `factor`, never
// above `maxMs`. The exponent is bounded, so a long run of attempts cannot overflow.
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace sio {

// `attempt` counts from 0; `random01` is a uniform draw in [0, 1).
inline int backoffDelayMs(int attempt, int baseMs, int maxMs, double factor, double random01)
{
    const double base = std::max(0, baseMs);
    const double cap = std::max(base, double(std::max(0, maxMs)));
    const int exponent = std::clamp(attempt, 0, 30);
    double ms = base * std::ldexp(1.0, exponent);
    const double f = std::clamp(factor, 0.0, 1.0);
    const double r = std::clamp(random01, 0.0, 1.0);
    ms = ms * (1.0 + f * (2.0 * r - 1.0));
    return int(std::clamp(ms, 0.0, cap));
}

} // namespace sio
