#pragma once

#include <QImage>

namespace quorvane::ui {

inline constexpr int kSatellitePictureWidth = 235;
inline constexpr int kSatellitePictureHeight = 158;

// The about window's picture: the open frame of a small cube satellite with its stack of
// circuit boards, drawn in shades of grey.
QImage DrawSatellitePicture();

}  // namespace quorvane::ui
