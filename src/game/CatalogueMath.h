// Arithmetic of the catalogue rules that stays defined for any value a file or a save holds: the
// rules multiply and convert values read from outside, which must never overflow.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

// The value held within the range of int.
inline int SaturatedInt(int64_t v) {
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

// Truncated towards 0 as a cast does, held within the range of int (NaN gives 0).
inline int TruncatedInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

// v / d rounded half away from 0 (d > 0), held within the range of int.
inline int RoundedQuotient(int64_t v, int64_t d) { return SaturatedInt((v >= 0 ? v + d / 2 : v - d / 2) / d); }

// n x 1.3 for the gold rules, in whole numbers so that it is exact and the same from every compiler
// and processor: in single precision 180 x 1.3 comes to 233.99998, and with extended precision
// 10 x 1.3f stays below 13. Truncated towards 0, or rounded half away from 0.
inline int TimesOnePointThree(int n) { return SaturatedInt(int64_t{n} * 13 / 10); }
inline int RoundedTimesOnePointThree(int n) { return RoundedQuotient(int64_t{n} * 13, 10); }

// A value kept within lo..hi.
inline int Clamped(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
