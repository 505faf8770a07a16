/*
 * Builds the white, fixed-size about window from twips boxes converted to pixels. It holds a
 * title, a framed version line, a wrapped disclaimer and a drawn picture. The constructor lays out
 * the labels, and Form_Load then fills the version and disclaimer texts.
 */
#include "ui/about_window.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>

#include "ui/satellite_picture.h"
#include "ui/widgets/fixed_frame.h"
#include "ui/widgets/twips.h"
#include "ui/widgets/window_style.h"
#include "version/quorvane_version.h"

namespace quorvane::ui {
namespace {

// The client area's pixel size becomes the window's fixed size.
constexpr TwipsBox kClientArea{0, 0, 8565, 4230};
constexpr TwipsBox kTitleBox{120, 120, 3855, 375};
constexpr TwipsBox kVersionFrameBox{120, 1440, 3375, 615};
constexpr TwipsBox kVersionLabelBox{120, 240, 3135, 255};  // inside the frame
constexpr TwipsBox kDisclaimerBox{120, 2880, 8295, 1215};
constexpr TwipsBox kPictureBox{4920, 240, 3525, 2370};
constexpr double kTitlePointSize = 13.5;

// Each label is placed by its twips box and given a white background to match the white window.
QLabel* MakeWhiteLabel(QWidget* parent, const char* name, const TwipsBox& box) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setGeometry(ToPixels(box));
  SetBackground(label, kWhite);
  return label;
}

}  // namespace

// The version number is the project's; the release date stays the one the window has always shown.
QString VersionLine() {
  // The parts are "Version ", the build's version string, four blanks and the date in parentheses.
  return QStringLiteral("Version ") + QUORVANE_VERSION + "    (" + "09 Dec 2018" + ")";
}

QString DisclaimerText() {
  return QStringLiteral(
      "THE QUORVANE TELEMETRY DECODER IS GIVEN AWAY FREE OF CHARGE AND AS IT STANDS. NO PROMISE "
      "IS MADE THAT IT DECODES EVERY FRAME CORRECTLY OR THAT IT SUITS ANY TASK. YOU RELY ON IT "
      "AND ON WHAT IT SHOWS AT YOUR OWN RISK. ITS AUTHORS TAKE NO RESPONSIBILITY FOR LOSS OR "
      "HARM THAT COMES FROM USING IT OR FROM NOT BEING ABLE TO USE IT, SUCH AS LOST DATA, "
      "MISSED PASSES, WRONG DECISIONS ABOUT A SPACECRAFT OR THE COST OF PUTTING THINGS RIGHT, "
      "EVEN WHEN THEY WERE TOLD THAT SUCH HARM MIGHT HAPPEN.");
}

void AboutWindow::keyPressEvent(QKeyEvent* event) {
  // Only a bare Escape closes the window; Escape with a modifier, and every other key, goes to
  // QWidget's handling.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent) {
  setObjectName("Info");
  setWindowTitle("Info");
  // Deletion on close nulls the QPointer that AboutCommand holds, so reopening builds a fresh
  // window.
  setAttribute(Qt::WA_DeleteOnClose);
  // The hints give a title bar with only a close button, and no minimise or maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFont(WindowFont());
  setFixedSize(ToPixels(kClientArea).size());
  SetBackground(this, kWhite);
  KeepFrameFixed(*this);

  QLabel* title = MakeWhiteLabel(this, "Label1", kTitleBox);
  QFont titleFont = WindowFont();
  titleFont.setPointSizeF(kTitlePointSize);
  title->setFont(titleFont);
  title->setText("Quorvane Telemetry Decoder");

  auto* versionFrame = new QGroupBox(this);
  versionFrame->setObjectName("Frame1");
  versionFrame->setGeometry(ToPixels(kVersionFrameBox));
  SetBackground(versionFrame, kWhite);
  Label2 = MakeWhiteLabel(versionFrame, "Label2", kVersionLabelBox);
  Label2->setAlignment(Qt::AlignCenter);

  Label11 = MakeWhiteLabel(this, "Label11", kDisclaimerBox);
  // The disclaimer asks for Arial, with a sans-serif fallback where Arial is missing, at the
  // window font's point size.
  QFont disclaimerFont("Arial");
  disclaimerFont.setStyleHint(QFont::SansSerif);
  disclaimerFont.setPointSizeF(WindowFont().pointSizeF());
  Label11->setFont(disclaimerFont);
  Label11->setWordWrap(true);
  Label11->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetTextColour(Label11, kStatusTextColour);

  QLabel* picture = MakeWhiteLabel(this, "Image1", kPictureBox);
  picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picture->setPixmap(QPixmap::fromImage(DrawSatellitePicture()));

  // This runs last because it writes into Label2 and Label11, which are made above.
  Form_Load();
}

void AboutWindow::Form_Load() {
  Label2->setText(VersionLine());
  Label11->setText(DisclaimerText());
}

}  // namespace quorvane::ui
