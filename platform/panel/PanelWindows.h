#pragma once

#include <cstdint>

namespace tavi {

// The idents of the panel windows that the aircraft's panel configuration gives and the gauges
// show, hide and ask about.
inline constexpr int32_t kMainPanelWindow = 0;
inline constexpr int32_t kThrottleQuadrantWindow = 10;
// The pedestal: the pitch wheel, the turn knob and the pressurisation controller's landing
// elevation, which the main panel's pressure panel button shows.
inline constexpr int32_t kPedestalWindow = 200;
inline constexpr int32_t kOverheadWindow = 250;
inline constexpr int32_t kCduWindow = 10000;
inline constexpr int32_t kThrustRatingWindow = 10001;
inline constexpr int32_t kPfd1Window = 10002;
inline constexpr int32_t kMfd1Window = 10003;
inline constexpr int32_t kEicasWindow = 10004;
inline constexpr int32_t kMfd2Window = 10005;
inline constexpr int32_t kPfd2Window = 10006;
inline constexpr int32_t kRmu1Window = 10007;
inline constexpr int32_t kRmu2Window = 10008;

} // namespace tavi
