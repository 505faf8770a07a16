#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <functional>

#include "ui/commands/mission_commands.h"
#include "ui/mission/mission_archive.h"
#include "ui/window_fixture.h"

namespace quorvane::testing {

// The main window with a data folder of its own, so its default mission archive lives in a
// scratch folder.
class MissionWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    previousDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    WindowTest::SetUp();
  }
  void TearDown() override {
    // The window waits for the archive's worker before the folder goes.
    window.reset();
    qputenv("XDG_DATA_HOME", previousDataHome_);
  }

  QString ArchivePath() const { return dataHome.filePath("quorvane-decoder/archive.sqlite"); }
  ui::MissionCommands& Mission() { return window->mission(); }

  // Runs `job` on the window's archive worker, as the window's own readers and writers run,
  // and waits for it: the test never opens the file while the window closes it.
  void OnWorker(const std::function<void()>& job) {
    std::atomic<bool> done{false};
    window->missionArchive().Post([&] {
      job();
      done = true;
    });
    ASSERT_TRUE(WaitFor([&] { return done.load(); }));
  }

  QTemporaryDir dataHome;

 private:
  QByteArray previousDataHome_;
};

}  // namespace quorvane::testing
