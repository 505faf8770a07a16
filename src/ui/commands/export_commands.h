#pragma once

#include <QObject>
#include <string>

class QWidget;

namespace quorvane::ui {

class BatchModel;
class StatusLine;
struct WindowSeams;

// "Write CSV File" and "Write TLM File": the record table and the report of the values on
// screen, named after the current capture.
class ExportCommands : public QObject {
  Q_OBJECT

 public:
  ExportCommands(BatchModel& batch, StatusLine& status, const WindowSeams& seams, QWidget& window,
                 char decimalMark, QObject* parent);

  void WriteCSVFile_Click();
  void WriteTLMFile_Click();
  // The files last written; empty until one is.
  const std::string& CsvPath() const { return csvPath_; }
  const std::string& TlmPath() const { return tlmPath_; }

 private:
  // Writes the bytes next to the capture under `extension`, or where the user chooses when
  // that place refuses them; the path written, or empty.
  std::string Export(const char* extension, const std::string& bytes);
  // The save dialog, started in the folder of the path that was refused; empty when cancelled.
  std::string ChooseOtherPlace(const char* extension, const std::string& refused);

  BatchModel& batch_;
  StatusLine& status_;
  const WindowSeams& seams_;
  QWidget& window_;
  char decimalMark_;
  std::string csvPath_;
  std::string tlmPath_;
};

}  // namespace quorvane::ui
