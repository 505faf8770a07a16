#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "ui/widgets/message_box.h"

class QAction;
class QChartView;

namespace quorvane::ui {

// Asks the user where to save a file: a caption and a filter in, the chosen path out, or an
// empty text when the user cancelled.
// A save dialog: its caption, the folder it starts in (empty: the working directory) and its
// file-type filter; the chosen path, or empty when cancelled.
using SavePathFunction = std::function<QString(QWidget* parent, const QString& caption,
                                               const QString& startFolder, const QString& filter)>;

// The platform's save dialog.
QString ChooseSavePathInDialog(QWidget* parent, const QString& caption, const QString& startFolder,
                               const QString& filter);

// A chart's context menu (the batch's chart, the mission chart): the chart saved as a PNG picture
// or an SVG drawing, or copied to the clipboard as a picture. Failures are told through the
// window's message boxes.
class ChartExport : public QObject {
  Q_OBJECT

 public:
  // `startFolder` names the folder the save dialogs start in, asked each time one opens.
  ChartExport(QChartView& chart, SavePathFunction choosePath, MessageBoxFunction showMessage,
              std::function<QString()> startFolder = {});

  // Each returns false, having told the user why, when the file could not be written.
  bool SavePng(const QString& path);
  bool SaveSvg(const QString& path);
  void CopyToClipboard();

  QAction* savePngAction() const { return savePng_; }
  QAction* saveSvgAction() const { return saveSvg_; }
  QAction* copyAction() const { return copy_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SaveChosen(const QString& caption, const QString& filter, const QString& suffix,
                  bool (ChartExport::*save)(const QString&));
  bool WriteBytes(const QString& path, const QByteArray& bytes);

  QChartView& chart_;
  SavePathFunction choosePath_;
  MessageBoxFunction showMessage_;
  std::function<QString()> startFolder_;
  QAction* savePng_;
  QAction* saveSvg_;
  QAction* copy_;
};

}  // namespace quorvane::ui
