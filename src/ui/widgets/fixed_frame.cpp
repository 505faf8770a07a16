/*
 * Sets the X11 _MOTIF_WM_HINTS property on a window through XCB so that the window manager offers
 * only move and close. The function looks up the property's atom, builds the five-word hint array
 * and replaces the property with it. It then flushes the connection so that the request is sent at
 * once.
 */
#include "ui/widgets/fixed_frame.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quorvane::ui {
namespace {

// The _MOTIF_WM_HINTS property: flags, functions, decorations, input mode, status.
constexpr std::uint32_t kHintsFunctions = 1u << 0;
constexpr std::uint32_t kHintsDecorations = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr std::uint32_t kFunctionClose = 1u << 5;
constexpr std::uint32_t kDecorationBorder = 1u << 1;
constexpr std::uint32_t kDecorationTitle = 1u << 3;
constexpr std::uint32_t kDecorationMenu = 1u << 4;
constexpr char kMotifHints[] = "_MOTIF_WM_HINTS";

}  // namespace

void KeepFrameFixed(QWidget& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  const auto native = static_cast<xcb_window_t>(window.winId());
  // Passing 0 for only_if_exists makes the server create the atom if it does not know it yet.
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(
      connection, 0, static_cast<std::uint16_t>(std::strlen(kMotifHints)), kMotifHints);
  // XCB allocates the reply with malloc, so it is released with free; a failed request yields
  // null.
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  if (!atom) return;
  // Moved and closed only: no resize handles, no maximize, no minimize.
  const std::uint32_t hints[5] = {kHintsFunctions | kHintsDecorations,
                                  kFunctionMove | kFunctionClose,
                                  kDecorationBorder | kDecorationTitle | kDecorationMenu, 0, 0};
  // The property's type is the same atom, stored as 5 items of 32 bits each.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, native, atom->atom, atom->atom, 32, 5,
                      hints);
  xcb_flush(connection);
}

}  // namespace quorvane::ui
