/*
 * Takes the decimal mark from the environment's numeric locale, then sets LC_NUMERIC back to "C"
 * whether the lookup worked or not.
 */
#include "cli/decimal_mark.h"

#include <clocale>

namespace quorvane::cli {

char DecimalMarkFromEnvironment() {
  char mark = '.';
  if (std::setlocale(LC_NUMERIC, "") != nullptr) {
    const std::lconv* conventions = std::localeconv();
    // An empty decimal point leaves the mark at '.'.
    if (conventions && conventions->decimal_point && conventions->decimal_point[0] != '\0') {
      mark = conventions->decimal_point[0];
    }
  }
  std::setlocale(LC_NUMERIC, "C");
  return mark;
}

}  // namespace quorvane::cli
