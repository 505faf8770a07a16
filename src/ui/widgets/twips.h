#pragma once

#include <QRect>

namespace quorvane::ui {

// The layout is measured in twips; at 96 dots per inch 15 twips are one pixel.
inline constexpr int kTwipsPerPixel = 15;

constexpr int TwipsToPixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

// A control's place and size in twips (left, top, width, height), as a pixel rectangle.
struct TwipsBox {
  int left;
  int top;
  int width;
  int height;
};

inline QRect ToPixels(const TwipsBox& box) {
  return QRect(TwipsToPixels(box.left), TwipsToPixels(box.top), TwipsToPixels(box.width),
               TwipsToPixels(box.height));
}

}  // namespace quorvane::ui
