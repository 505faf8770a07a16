/*
 * Measures how long a list of chosen paths would be in the dialog's fixed text buffer, and whether
 * that exceeds kFileNameBufferSize.
 */
#include "ui/commands/file_choice.h"

#include <QFileInfo>

namespace quorvane::ui {

qsizetype ChoiceTextLength(const QStringList& chosenPaths) {
  if (chosenPaths.isEmpty()) return 0;
  if (chosenPaths.size() == 1) return chosenPaths.front().size() + 1;
  // For example, "/d/a.kss" and "/d/b.kss" give 3 for "/d", then 6 per name, so 15.
  qsizetype length = QFileInfo(chosenPaths.front()).absolutePath().size() + 1;
  for (const QString& path : chosenPaths) length += QFileInfo(path).fileName().size() + 1;
  return length;
}

bool ChoiceOverflowsBuffer(const QStringList& chosenPaths) {
  return ChoiceTextLength(chosenPaths) > kFileNameBufferSize;
}

}  // namespace quorvane::ui
