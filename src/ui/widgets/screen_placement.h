#pragma once

class QWidget;

namespace quorvane::ui {

// Moves a top-level window so that it stands in the middle of its screen's free area, its
// frame included when it is shown.
void CentreOnScreen(QWidget& window);

}  // namespace quorvane::ui
