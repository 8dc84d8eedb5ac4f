#pragma once
// Scalar helpers shared by the math types and the behaviours: clamping, interpolation, angles and the
// rounding rules the input layer relies on.

#include <algorithm>
#include <cmath>

namespace eng::Mathf {

inline constexpr float Pi = 3.14159265358979f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
inline constexpr float Epsilon = 1e-6f;

inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + std::copysign(maxDelta, target - current);
}

// Wraps an angle in degrees into [0, 360).
inline float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    return r >= 360.0f ? 0.0f : r;
}

// The shortest signed difference from `current` to `target`, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float delta = Repeat360(target - current);
    return delta > 180.0f ? delta - 360.0f : delta;
}

// Interpolates between two angles along the shortest way round.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-7f);
}

// Nearest integer with ties to even, in single precision ("banker's rounding").
inline float RoundHalfEven(float v) { return std::nearbyint(v); }

// Rounds to `decimals` places: v * 10^decimals in single precision, ties to even, divided back.
inline float RoundToDecimals(float v, int decimals) {
    float scale = 1.0f;
    for (int i = 0; i < decimals; ++i) scale *= 10.0f;
    float scaled = v * scale;
    return RoundHalfEven(scaled) / scale;
}

} // namespace eng::Mathf
