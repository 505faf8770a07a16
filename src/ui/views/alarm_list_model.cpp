/*
 * Presents the limit history as a read-only table, with the newest entry in row 0. The model keeps
 * its own row count, rows_, and changes it only from the history's signals, so views see inserts,
 * a refresh on acknowledgement and a reset on clearing. EntryOfRow maps a row back to its history
 * index by reversing the order.
 */
#include "ui/views/alarm_list_model.h"

#include <QFont>

#include "telemetry/channel_names.h"
#include "telemetry/value_text.h"
#include "ui/batch/limit_history.h"
#include "ui/views/limit_box_colours.h"

namespace quorvane::ui {
namespace {

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString ValueText(const LimitChange& change, char decimalMark) {
  const auto text = ChannelValueText(change.channel, change.value, decimalMark);
  // Falls back to the plain number when the channel has no text of its own for the value.
  return Latin1(text ? *text : FormatNumber(change.value, decimalMark));
}

}  // namespace

AlarmListModel::AlarmListModel(LimitHistory& history, char decimalMark, QObject* parent)
    : QAbstractTableModel(parent), history_(history), decimalMark_(decimalMark) {
  connect(&history_, &LimitHistory::entriesAppended, this, [this] {
    const int total = static_cast<int>(history_.Entries().size());
    // If the history has not grown past rows_, nothing is inserted.
    if (total <= rows_) return;
    // New entries are the newest: they go on top.
    beginInsertRows({}, 0, total - rows_ - 1);
    rows_ = total;
    endInsertRows();
  });
  connect(&history_, &LimitHistory::entriesAcknowledged, this, [this] {
    // Any entry may have changed its flag, so every cell is refreshed; the bold font is the only
    // thing that depends on it.
    if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, ColumnCount - 1));
  });
  connect(&history_, &LimitHistory::entriesCleared, this, [this] {
    beginResetModel();
    rows_ = static_cast<int>(history_.Entries().size());
    endResetModel();
  });
  rows_ = static_cast<int>(history_.Entries().size());
}

int AlarmListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int AlarmListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

std::size_t AlarmListModel::EntryOfRow(int row) const {
  // Row 0 is the last entry: with 5 rows, row 0 maps to index 4 and row 4 to index 0.
  return static_cast<std::size_t>(rows_ - 1 - row);
}

QVariant AlarmListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_) return {};
  const AlarmEntry& entry = history_.Entries()[EntryOfRow(index.row())];
  const LimitChange& change = entry.change;
  if (role == Qt::FontRole) {
    QFont font;
    font.setBold(!entry.acknowledged);
    return font;
  }
  if (index.column() == State && (role == Qt::BackgroundRole || role == Qt::ForegroundRole)) {
    const std::optional<QColor> background = AlarmBackground(change.state);
    // A state without a colour leaves the cell with its default look.
    if (!background) return {};
    if (role == Qt::BackgroundRole) return *background;
    return AlarmText(*background);
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case Record:
      return change.position;
    case RxTime:
      return Latin1(entry.rxTime);
    case ChannelName:
      return QString::fromStdString(quorvane::ChannelName(change.channel));
    case Value:
      return ValueText(change, decimalMark_);
    case Previous:
      return Latin1(LimitStateName(change.previous));
    case State:
      return Latin1(LimitStateName(change.state));
    default:
      return {};
  }
}

QVariant AlarmListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kTitles[ColumnCount] = {"Record", "RX time",  "Channel",
                                                   "Value",  "Previous", "State"};
  return section >= 0 && section < ColumnCount ? QString(kTitles[section]) : QVariant();
}

}  // namespace quorvane::ui
