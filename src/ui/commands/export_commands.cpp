#include "ui/commands/export_commands.h"

#include <QFile>
#include <QFileInfo>

#include "formats/csv_table.h"
#include "formats/export_paths.h"
#include "formats/telemetry_report.h"
#include "ui/batch/batch_model.h"
#include "ui/commands/output_file.h"
#include "ui/commands/window_seams.h"
#include "ui/views/status_line.h"

namespace quorvane::ui {

ExportCommands::ExportCommands(BatchModel& batch, StatusLine& status, const WindowSeams& seams,
                               QWidget& window, char decimalMark, QObject* parent)
    : QObject(parent),
      batch_(batch),
      status_(status),
      seams_(seams),
      window_(window),
      decimalMark_(decimalMark) {}

std::string ExportCommands::Export(const char* extension, const std::string& bytes) {
  std::string path = ExportPath(batch_.InputPath(), extension);
  if (!WriteOutputFile(window_, batch_, seams_.showMessage, path, bytes)) {
    // The place beside the capture did not take the file (a read-only folder, say): the user
    // may choose another one rather than lose the export.
    path = ChooseOtherPlace(extension, path);
    if (path.empty() || !WriteOutputFile(window_, batch_, seams_.showMessage, path, bytes)) {
      return {};
    }
  }
  status_.ShowLocal8Bit(path + " has been written");
  return path;
}

std::string ExportCommands::ChooseOtherPlace(const char* extension, const std::string& refused) {
  const SavePathFunction choose = SaveDialogOf(seams_);
  const QString suffix = QString::fromLatin1(extension);
  const QString caption =
      suffix == "csv" ? QStringLiteral("Write CSV File") : QStringLiteral("Write TLM File");
  const QFileInfo place(QFile::decodeName(refused.c_str()));
  const QString chosen = choose(&window_, caption, place.absolutePath(),
                                QStringLiteral("%1 files (*.%2)").arg(suffix.toUpper(), suffix));
  return chosen.isEmpty() ? std::string() : QFile::encodeName(chosen).toStdString();
}

void ExportCommands::WriteCSVFile_Click() {
  if (batch_.InputPath().empty()) {
    status_.ShowLocal8Bit("no input file");
    return;
  }
  // The table comes from the record table, never from the texts on screen.
  const std::string path = Export("csv", BuildCsvTable(batch_.state(), decimalMark_));
  if (!path.empty()) csvPath_ = path;
}

void ExportCommands::WriteTLMFile_Click() {
  if (batch_.InputPath().empty()) {
    status_.ShowLocal8Bit("no input file");
    return;
  }
  // The report holds what the value boxes show, with each channel's unit.
  const std::string path = Export("tlm", BuildTelemetryReport(batch_.screenValues().ReportLines()));
  if (!path.empty()) tlmPath_ = path;
}

}  // namespace quorvane::ui
