#pragma once

namespace quorvane::cli {

// The decimal mark of the user's numeric locale (LC_ALL, then LC_NUMERIC, then LANG), or "."
// when that locale is unknown to the system. The C locale is restored afterwards, since the
// core formats numbers itself and only needs the mark.
char DecimalMarkFromEnvironment();

}  // namespace quorvane::cli
