#pragma once

class QWidget;

namespace quorvane::ui {

// Moves a top-level window so that it stands in the middle of its screen's free area, its
// frame included when it is shown.
void CentreOnScreen(QWidget& window);

// Moves a top-level window so that it stands in the middle of `owner`, kept on the owner's
// screen; centred on the screen when the owner is not shown.
void CentreOver(QWidget& window, const QWidget& owner);

}  // namespace quorvane::ui
