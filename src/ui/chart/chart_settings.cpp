/*
 * Helpers that fill ChartSettings: dividing a row count into a label interval with half-even
 * rounding, switching the category axis between automatic and fixed spacing, and cutting a row
 * label out of a reception time.
 */
#include "ui/chart/chart_settings.h"

#include <string>

namespace quorvane::ui {
namespace {
constexpr std::size_t kRowLabelStart = 11;  // character 12, counted from 1
constexpr std::size_t kRowLabelLength = 8;
}  // namespace

int DivideRoundHalfEven(int count, int divisor) {
  const int quotient = count / divisor;
  // Doubling the remainder compares it with half the divisor without fractions. 25/10 gives
  // quotient 2 with a tie, and 2 is even, so the result is 2. 35/10 gives 3 with a tie, so it
  // rounds up to 4.
  const int twiceRemainder = 2 * (count % divisor);
  if (twiceRemainder > divisor) return quotient + 1;
  if (twiceRemainder == divisor) return quotient + (quotient % 2);
  return quotient;
}

void SetCategoryScaling(ChartSettings& settings, int threshold, int divisor) {
  if (settings.rowCount > threshold) {
    settings.autoScale = false;
    settings.divisionsPerLabel = DivideRoundHalfEven(settings.rowCount, divisor);
    settings.divisionsPerTick = DivideRoundHalfEven(settings.rowCount, divisor);
  } else {
    settings.autoScale = true;
  }
}

QString RowLabelOf(const std::string& rxTime) {
  // A time of 11 characters or fewer gives an empty label. substr clips a tail shorter than 8
  // characters.
  if (rxTime.size() <= kRowLabelStart) return QString();
  // Reception times are bytes, each one character.
  return QString::fromLatin1(rxTime.substr(kRowLabelStart, kRowLabelLength));
}

}  // namespace quorvane::ui
