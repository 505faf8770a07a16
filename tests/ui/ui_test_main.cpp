// The window tests need one application object for the whole run; without a display they
// draw offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Whatever a window under test stores goes to a test location, not the user's.
  QStandardPaths::setTestModeEnabled(true);
  // The window adds every frame it receives to the mission archive under XDG_DATA_HOME: the
  // run's archive is a scratch one (tests of the archive set their own).
  QTemporaryDir dataHome;
  qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
