#pragma once

class QWidget;

namespace quorvane::ui {

// Tells the X11 window manager that a fixed-size top-level window can be neither resized nor
// maximized. Qt announces every titled window as resizable in its Motif hints, and some window
// managers then offer a maximize button although the size hints forbid any other size. Without
// X11 (offscreen, Wayland) nothing is done. Creates the native window; call before it is shown.
void KeepFrameFixed(QWidget& window);

}  // namespace quorvane::ui
