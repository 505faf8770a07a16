#pragma once

#include <QIcon>

namespace quorvane::ui {

// The main window's caption, also the title of a message box that has none of its own.
inline constexpr char kProgramCaption[] = "Quorvane Telemetry Decoder";

// Names the running program and gives its windows the program's icon and desktop entry name.
// No display name is set: Qt would append it to the title of every other window
// ("Info - ..."), and each title must read exactly as given.
void SetApplicationIdentity();

// The program's icon at the sizes task bars use, from the packaged SVG.
QIcon ProgramIcon();

}  // namespace quorvane::ui
