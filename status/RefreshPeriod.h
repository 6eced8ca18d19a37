#pragma once

#include <chrono>

// How often the preview is drawn afresh, changed or not (Timer1's interval):
// five times a second.
inline constexpr std::chrono::milliseconds PreviewRefreshPeriod{200};
