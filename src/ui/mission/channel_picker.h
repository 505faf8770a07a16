#pragma once

#include <QListWidget>
#include <vector>

namespace quorvane::ui {

// The list of channels by name ("long:Battery Voltage"), each with a box to tick; at most
// `most` are ticked at once, in the order they were ticked.
class ChannelPicker : public QListWidget {
  Q_OBJECT

 public:
  explicit ChannelPicker(int most, QWidget* parent = nullptr);

  const std::vector<int>& Chosen() const { return chosen_; }
  // Ticks these (the first `most` of them that exist) and no other.
  void SetChosen(const std::vector<int>& channels);

 signals:
  void chosenChanged();

 private:
  void Ticked(QListWidgetItem* item);

  int most_;
  std::vector<int> chosen_;
};

}  // namespace quorvane::ui
