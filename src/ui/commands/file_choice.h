#pragma once

#include <QStringList>

namespace quorvane::ui {

// The dialog hands its choice back in a buffer of this many characters.
inline constexpr qsizetype kFileNameBufferSize = 2048;

// Length of the choice as the dialog's buffer would hold it: one file as its full path; several
// as the folder and then each bare name, every piece ended by a NUL.
qsizetype ChoiceTextLength(const QStringList& chosenPaths);

bool ChoiceOverflowsBuffer(const QStringList& chosenPaths);

}  // namespace quorvane::ui
