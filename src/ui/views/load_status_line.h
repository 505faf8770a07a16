#pragma once

#include <QString>

#include "capture/capture_loader.h"

namespace quorvane::ui {

// The status line after a file of a batch: its path, then what went unusual while loading it
// (chunks too long to hold, a cancel). An ordinary file shows its path alone.
QString LoadStatusLine(const QString& path, const LoadOutcome& outcome);

}  // namespace quorvane::ui
