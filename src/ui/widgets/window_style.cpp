#include "ui/widgets/window_style.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPalette>
#include <QWidget>

namespace quorvane::ui {
namespace {
constexpr double kWindowPointSize = 8.25;
constexpr double kFrameCaptionPointSize = 9.75;
}  // namespace

QFont WindowFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSizeF(kWindowPointSize);
  font.setBold(false);
  // The layout was drawn for a narrow face; a condensed width keeps units such as "km/s"
  // inside their labels.
  font.setStretch(QFont::SemiCondensed);
  return font;
}

QFont BoldWindowFont() {
  QFont font = WindowFont();
  font.setBold(true);
  return font;
}

QFont FrameCaptionFont() {
  QFont font = WindowFont();
  font.setPointSizeF(kFrameCaptionPointSize);
  font.setBold(true);
  return font;
}

QFont DumpFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSizeF(kWindowPointSize);
  font.setBold(true);
  // The system's fixed font may resolve to a monospaced family that Qt calls proportional:
  // Qt trusts fontconfig's "mono" spacing label, which some faces lack (Noto Sans Mono carries
  // none). The dump's columns line up when the advances are equal, so those are checked.
  if (QFontInfo(font).fixedPitch()) return font;
  return WithEqualAdvances(font);
}

bool HasEqualAdvances(const QFont& font) {
  const QFontMetrics metrics(font);
  const int advance = metrics.horizontalAdvance(QLatin1Char('i'));
  return metrics.horizontalAdvance(QLatin1Char('M')) == advance &&
         metrics.horizontalAdvance(QLatin1Char('0')) == advance;
}

QFont WithEqualAdvances(QFont font) {
  if (HasEqualAdvances(font)) return font;
  const QStringList families = QFontDatabase::families();
  for (const QString& family : families) {
    if (!QFontDatabase::isFixedPitch(family)) continue;
    QFont candidate = font;
    candidate.setFamilies({family});
    if (HasEqualAdvances(candidate)) return candidate;
  }
  return font;
}

void SetBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  palette.setColor(QPalette::Button, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void SetBoxBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, colour);
  widget->setPalette(palette);
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Text, colour);
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

}  // namespace quorvane::ui
