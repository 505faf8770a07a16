#include "ui/widgets/application_identity.h"

#include <QCoreApplication>

namespace quorvane::ui {

void SetApplicationIdentity() { QCoreApplication::setApplicationName(kProgramCaption); }

}  // namespace quorvane::ui
