#include "ui/commands/export_commands.h"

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
  const std::string path = ExportPath(batch_.InputPath(), extension);
  if (!WriteOutputFile(window_, batch_, seams_.showMessage, path, bytes)) return {};
  status_.ShowLocal8Bit(path + " has been written");
  return path;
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
