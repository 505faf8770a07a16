/*
 * Gives a chart view a context menu that saves the chart as a PNG picture or an SVG drawing, or
 * copies it to the clipboard. The constructor creates the three actions on the chart and connects
 * them. The save actions go through SaveChosen, which asks the injected path function for a path,
 * adds a suffix when the name has none, and calls the chosen saver through a member pointer. Both
 * savers render into an in-memory buffer and pass the bytes to WriteBytes, which writes the file
 * and reports any failure through the injected message function. The object is a QObject child of
 * the chart and is destroyed with it.
 */
#include "ui/chart/chart_export.h"

#include <QAction>
#include <QBuffer>
#include <QChartView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QSvgGenerator>

#include "formats/replacing_file.h"

namespace quorvane::ui {

QString ChooseSavePathInDialog(QWidget* parent, const QString& caption, const QString& startFolder,
                               const QString& filter) {
  return QFileDialog::getSaveFileName(parent, caption, startFolder, filter);
}

ChartExport::ChartExport(QChartView& chart, SavePathFunction choosePath,
                         MessageBoxFunction showMessage, std::function<QString()> startFolder)
    : QObject(&chart),
      chart_(chart),
      choosePath_(std::move(choosePath)),
      showMessage_(std::move(showMessage)),
      startFolder_(std::move(startFolder)) {
  // The actions are parented to the chart, so Qt deletes them with it. addActions puts them in
  // chart_.actions(), the list that both the ActionsContextMenu policy and eventFilter show.
  savePng_ = new QAction(QStringLiteral("Save chart as PNG\u2026"), &chart_);
  savePng_->setObjectName("SaveChartPng");
  saveSvg_ = new QAction(QStringLiteral("Save chart as SVG\u2026"), &chart_);
  saveSvg_->setObjectName("SaveChartSvg");
  copy_ = new QAction(QStringLiteral("Copy chart"), &chart_);
  copy_->setObjectName("CopyChart");
  chart_.addActions({savePng_, saveSvg_, copy_});
  // The menu key reaches the chart itself; a mouse click reaches its viewport, which passes
  // the request on to no one, so the viewport is watched for it.
  chart_.setContextMenuPolicy(Qt::ActionsContextMenu);
  chart_.viewport()->installEventFilter(this);

  connect(savePng_, &QAction::triggered, this, [this] {
    SaveChosen(QStringLiteral("Save chart as PNG"), QStringLiteral("PNG Pictures (*.png)"),
               QStringLiteral("png"), &ChartExport::SavePng);
  });
  connect(saveSvg_, &QAction::triggered, this, [this] {
    SaveChosen(QStringLiteral("Save chart as SVG"), QStringLiteral("SVG Drawings (*.svg)"),
               QStringLiteral("svg"), &ChartExport::SaveSvg);
  });
  connect(copy_, &QAction::triggered, this, &ChartExport::CopyToClipboard);
}

// Pops up the chart's own action list at the click's screen position. Returning true consumes the
// event; every other event type passes through untouched.
bool ChartExport::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::ContextMenu) return false;
  QMenu::exec(chart_.actions(), static_cast<QContextMenuEvent*>(event)->globalPos(), nullptr,
              &chart_);
  return true;
}

void ChartExport::SaveChosen(const QString& caption, const QString& filter, const QString& suffix,
                             bool (ChartExport::*save)(const QString&)) {
  // The start folder is asked for anew at each save, so a folder that changed since the last save
  // is used. Without a start-folder function the dialog gets an empty folder.
  QString path = choosePath_(&chart_, caption, startFolder_ ? startFolder_() : QString(), filter);
  // An empty path means the user cancelled: nothing is written and no message is shown.
  if (path.isEmpty()) return;
  // A name without a suffix gets one: "pass1" becomes "pass1.png". A name that already has a
  // suffix is kept, so "pass1.jpg" still receives PNG data.
  if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + suffix;
  (this->*save)(path);
}

bool ChartExport::WriteBytes(const QString& path, const QByteArray& bytes) {
  // encodeName converts the path to the file system's local 8-bit encoding before it becomes a
  // std::string for the writer.
  const WriteResult result = WriteFileReplacing(QFile::encodeName(path).toStdString(),
                                                std::string_view(bytes.data(), bytes.size()));
  if (!result.ok) {
    // The message names both the path and the writer's reason text.
    showMessage_(&chart_, {QStringLiteral("The chart could not be saved as %1: %2")
                               .arg(path, QString::fromStdString(result.reason))});
  }
  return result.ok;
}

bool ChartExport::SavePng(const QString& path) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // grab() paints the chart view at its current on-screen size, and that pixmap is encoded as PNG
  // into the buffer.
  chart_.grab().save(&buffer, "PNG");
  return WriteBytes(path, bytes);
}

bool ChartExport::SaveSvg(const QString& path) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The viewport rectangle serves as both the size and the viewBox, so SVG coordinates match the
  // chart's pixels one to one.
  const QRect area = chart_.viewport()->rect();
  QSvgGenerator drawing;
  drawing.setOutputDevice(&buffer);
  drawing.setSize(area.size());
  drawing.setViewBox(area);
  // A chart without a title still gets a document title, "Chart".
  drawing.setTitle(chart_.chart()->title().isEmpty() ? QStringLiteral("Chart")
                                                     : chart_.chart()->title());
  QPainter painter(&drawing);
  // The scene drawn as shapes and text, so the drawing scales without blurring.
  chart_.render(&painter, QRectF(area), area);
  // QSvgGenerator finishes writing its document when painting ends. The buffer is complete only
  // after this call, so it must come before WriteBytes.
  painter.end();
  return WriteBytes(path, bytes);
}

void ChartExport::CopyToClipboard() {
  // Copying does not go through WriteBytes, so it shows no failure message.
  QGuiApplication::clipboard()->setImage(chart_.grab().toImage());
}

}  // namespace quorvane::ui
