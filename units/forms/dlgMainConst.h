#pragma once

// Colours, sizes and the centre sheets that the main window's parts share.

#include "uColor32.h"

namespace mainwindow {
inline constexpr TColor kSideColor = 15263976;
inline constexpr TColor kSheetColor = 14344679;
inline constexpr TColor kToolbarColor = 15528952;
inline constexpr TColor kToolbarBorder = 10132122;
inline constexpr int kSideWidth = 325;
inline constexpr int kCollapsed = 27;
inline constexpr int kFilterStatusWidth = 125;
inline constexpr int kViewLimitationWidth = 46;

// Sheets of the centre page in page order.
enum TSheet { kSheetMatrix, kSheetStrip, kSheetImage, kSheetInfo };
} // namespace mainwindow
