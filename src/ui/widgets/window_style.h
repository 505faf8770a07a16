#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace quorvane::ui {

// The window's own grey. Screenshots turn exactly this colour transparent, so it is used
// as is and never approximated.
inline const QColor kFormBackground{240, 240, 240};
inline const QColor kStatusTextColour{128, 128, 128};
inline const QColor kWhite{255, 255, 255};

// The window font: the system's sans-serif face at the layout's 8.25 pt.
QFont WindowFont();
QFont BoldWindowFont();
// The chart frame's caption font, 9.75 pt bold.
QFont FrameCaptionFont();
// The frame dump's fixed-pitch font, 8.25 pt bold.
QFont DumpFont();

// Whether "i", "M" and "0" are drawn with the same advance in this font, as they are in a
// fixed-pitch face.
bool HasEqualAdvances(const QFont& font);
// The font itself when its glyphs have equal advances; otherwise the same size and weight in
// the first family that the font database lists as fixed-pitch and that keeps its promise.
QFont WithEqualAdvances(QFont font);

// Gives a widget a background colour that it paints itself.
void SetBackground(QWidget* widget, const QColor& colour);
// Background of an input box (the part behind the text).
void SetBoxBackground(QWidget* widget, const QColor& colour);
void SetTextColour(QWidget* widget, const QColor& colour);

}  // namespace quorvane::ui
