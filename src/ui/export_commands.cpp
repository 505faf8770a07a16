// "Write CSV File", "Write TLM File" and the status texts and error messages of every file the
// window writes.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "commands/csv_table.h"
#include "commands/export_paths.h"
#include "commands/file_writer.h"
#include "commands/same_file.h"
#include "commands/telemetry_report.h"
#include "ui/main_window.h"

namespace quorvane::ui {
namespace {

constexpr char kNoInputFile[] = "no input file";

// The files are 8-bit text; the window's texts are all Latin-1.
std::string EightBit(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace

void MainWindow::ShowStatus(const std::string& text) {
  status_.Text4->setText(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
}

std::vector<std::string> MainWindow::BatchCaptures() const {
  std::vector<std::string> captures{state_.InputPath};
  for (int row = 0; row < List3->count(); ++row) {
    captures.push_back(QFile::encodeName(List3->item(row)->text()).toStdString());
  }
  return captures;
}

bool MainWindow::RefuseToReplaceCapture(const std::string& outputPath) {
  const auto capture = CaptureReplacedBy(outputPath, BatchCaptures());
  if (!capture) return false;
  seams_.showMessage(
      this,
      {QStringLiteral("\"%1\" is a capture of the loaded batch; it is not overwritten.")
           .arg(QString::fromLocal8Bit(capture->data(), static_cast<qsizetype>(capture->size()))),
       QStringLiteral("Error"), MessageIcon::Information});
  return true;
}

bool MainWindow::WriteOutputFile(const std::string& path, std::string_view bytes) {
  // A table or report never replaces a capture it was made from.
  if (RefuseToReplaceCapture(path)) return false;
  const WriteResult result = WriteFileReplacing(path, bytes);
  if (!result.ok) {
    seams_.showMessage(
        this, {QStringLiteral("Cannot write \"%1\": %2.")
                   .arg(QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())),
                        QString::fromStdString(result.reason)),
               QStringLiteral("Error"), MessageIcon::Information});
  }
  return result.ok;
}

void MainWindow::WriteCSVFile_Click() {
  if (state_.InputPath.empty()) {
    ShowStatus(kNoInputFile);
    return;
  }
  // The table comes from the record table, never from the texts on screen.
  const std::string path = ExportPath(state_.InputPath, "csv");
  if (!WriteOutputFile(path, BuildCsvTable(state_, decimalMark_))) return;
  state_.CsvPath = path;
  ShowStatus(path + " has been written");
}

void MainWindow::WriteTLMFile_Click() {
  if (state_.InputPath.empty()) {
    ShowStatus(kNoInputFile);
    return;
  }
  // The report copies what the window shows: the value boxes and the unit labels.
  std::array<ReportLine, kChannelCount> lines;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    lines[channel] = {EightBit(grid_.Text1[channel]->text()),
                      EightBit(grid_.Label2[channel]->text())};
  }
  const std::string path = ExportPath(state_.InputPath, "tlm");
  if (!WriteOutputFile(path, BuildTelemetryReport(lines))) return;
  state_.TlmPath = path;
  ShowStatus(path + " has been written");
}

}  // namespace quorvane::ui
