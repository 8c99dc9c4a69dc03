#pragma once

#include <cstdint>

// The codes of the CDU's keys as the FMS receives them: the line keys L1-L4 and R1-R4, then the
// page and editing keys. The letters, digits and signs are typed as characters instead.
namespace tavi::cdu_key {

inline constexpr int32_t kL1 = 0;
inline constexpr int32_t kL2 = 1;
inline constexpr int32_t kL3 = 2;
inline constexpr int32_t kL4 = 3;
inline constexpr int32_t kR1 = 4;
inline constexpr int32_t kR2 = 5;
inline constexpr int32_t kR3 = 6;
inline constexpr int32_t kR4 = 7;
inline constexpr int32_t kPerf = 8;
inline constexpr int32_t kNav = 9;
inline constexpr int32_t kPrev = 10;
inline constexpr int32_t kNext = 11;
inline constexpr int32_t kFpl = 13;
inline constexpr int32_t kProg = 14;
inline constexpr int32_t kDir = 15;
inline constexpr int32_t kDel = 16;
inline constexpr int32_t kClr = 17;

} // namespace tavi::cdu_key
