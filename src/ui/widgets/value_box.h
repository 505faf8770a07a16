#pragma once

#include <QLineEdit>
#include <QString>

namespace quorvane::ui {

// A value box of the channel grid. A text wider than the box would be cut at its right edge,
// and a cut number reads as another, smaller one ("2404892" of 2404892497); such a text ends in
// an ellipsis instead, while the box keeps its whole text (to copy, for its tooltip). While it
// has the focus the box is an ordinary text box that scrolls with its cursor.
class ValueBox : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

  // The text as the box draws it when it does not have the focus.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The rectangle the text is drawn in, as QLineEdit lays it out.
  QRect TextRect() const;
};

}  // namespace quorvane::ui
