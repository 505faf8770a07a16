#include "ui/keyboard_navigation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <algorithm>
#include <optional>

#include "ui/chart/channel_chart.h"

namespace quorvane::ui {
namespace {

enum class StepKind { Relative, First, Last };

struct KeyStep {
  Qt::Key key;
  StepKind kind;
  int records;  // for relative steps
};

constexpr KeyStep kKeySteps[] = {
    {Qt::Key_Left, StepKind::Relative, -1},
    {Qt::Key_Right, StepKind::Relative, 1},
    {Qt::Key_PageUp, StepKind::Relative, -KeyboardNavigation::kPageStep},
    {Qt::Key_PageDown, StepKind::Relative, KeyboardNavigation::kPageStep},
    {Qt::Key_Home, StepKind::First, 0},
    {Qt::Key_End, StepKind::Last, 0},
};

std::optional<KeyStep> StepOfKey(const QKeyEvent& event) {
  // The keypad's arrows count too; Shift, Ctrl and Alt make another command.
  if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return std::nullopt;
  for (const KeyStep& step : kKeySteps) {
    if (step.key == event.key()) return step;
  }
  return std::nullopt;
}

}  // namespace

bool HasTextCursor(const QWidget* widget) {
  if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly();
  if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) {
    return text->textInteractionFlags().testFlag(Qt::TextEditable) ||
           text->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard);
  }
  if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
    return text->textInteractionFlags().testFlag(Qt::TextEditable) ||
           text->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard);
  }
  return false;
}

KeyboardNavigation::KeyboardNavigation(QWidget& window, QScrollBar& recordSelector,
                                       ChannelChart& chart)
    : QObject(&window), window_(window), recordSelector_(recordSelector), chart_(chart) {
  // The selector joins the Tab order; its own keys are the ones above.
  recordSelector_.setFocusPolicy(Qt::StrongFocus);
  qApp->installEventFilter(this);
}

KeyboardNavigation::~KeyboardNavigation() { qApp->removeEventFilter(this); }

bool KeyboardNavigation::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* target = qobject_cast<QWidget*>(watched);
  // Popup menus, dialogs and other windows keep their keys, and so does the menu bar while it
  // is driven from the keyboard (Left and Right move between its menus).
  if (target == nullptr || target->window() != &window_) return false;
  if (QApplication::activePopupWidget() != nullptr ||
      QApplication::activeModalWidget() != nullptr || qobject_cast<QMenuBar*>(target) != nullptr) {
    return false;
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  const std::optional<KeyStep> step = StepOfKey(*key);
  if (!step) return false;
  QWidget* focus = QApplication::focusWidget();
  if (HasTextCursor(focus)) return false;
  // Home in a zoomed chart shows all of it again; unzoomed, it goes to the first record.
  if (step->kind == StepKind::First && focus == &chart_ && chart_.zoomed()) return false;

  int position = recordSelector_.value();
  switch (step->kind) {
    case StepKind::Relative:
      position = std::clamp(position + step->records, recordSelector_.minimum(),
                            recordSelector_.maximum());
      break;
    case StepKind::First:
      position = recordSelector_.minimum();
      break;
    case StepKind::Last:
      position = recordSelector_.maximum();
      break;
  }
  recordSelector_.setValue(position);
  return true;
}

}  // namespace quorvane::ui
