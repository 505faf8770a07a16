#include "ui/widgets/value_box.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace quorvane::ui {
namespace {

// QLineEdit's own margins between its contents rectangle and its text.
constexpr int kHorizontalTextMargin = 2;
constexpr int kVerticalTextMargin = 1;

}  // namespace

QRect ValueBox::TextRect() const {
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
  return contents.marginsRemoved(textMargins())
      .adjusted(kHorizontalTextMargin, kVerticalTextMargin, -kHorizontalTextMargin,
                -kVerticalTextMargin);
}

QString ValueBox::ShownText() const {
  // QLineEdit keeps a pixel and the cursor's width beside its text; a text that needs them is
  // already cut.
  const int room =
      TextRect().width() - 1 - style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
  return fontMetrics().elidedText(text(), Qt::ElideRight, room);
}

void ValueBox::paintEvent(QPaintEvent* event) {
  const QString shown = ShownText();
  if (hasFocus() || shown == text()) {
    QLineEdit::paintEvent(event);
    return;
  }
  // The frame and background as the text box draws them, then the cut text.
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  const Qt::Alignment horizontal =
      QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
  painter.drawText(TextRect(), static_cast<int>(horizontal | Qt::AlignVCenter), shown);
}

}  // namespace quorvane::ui
