#pragma once

#include <QObject>
#include <array>

namespace quorvane::ui {

enum class TrackedKey { Shift, RightMouseButton };

// Watches every event of the application for the Shift key and the right mouse button, so
// that a handler can ask whether one of them is down and was pressed since it last asked.
// Install it on the application object.
class KeyStateFilter : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // True once per press: the key is down now and was pressed after the previous query.
  // Every query forgets the press, whatever it answers.
  bool TakeNewPress(TrackedKey key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct KeyState {
    bool down = false;
    bool pressedSinceQuery = false;
  };
  void Press(TrackedKey key);
  void Release(TrackedKey key);

  std::array<KeyState, 2> states_{};
};

}  // namespace quorvane::ui
