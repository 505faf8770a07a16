/*
 * Builds the per-channel controls of the form: a selector, a read-only value box and a unit label
 * for each channel. Each channel's ChannelPlaces entry puts them on one of two telemetry tab pages
 * or directly on the form area. The returned ChannelGrid holds their pointers by channel index.
 * InitChannelTexts later writes captions and written units from the channel catalogue over the
 * initial texts.
 */
#include "ui/widgets/channel_grid.h"

#include "telemetry/channel_catalogue.h"
#include "ui/widgets/layout_tables.h"
#include "ui/widgets/tab_container.h"
#include "ui/widgets/value_box.h"
#include "ui/widgets/window_style.h"

namespace quorvane::ui {
namespace {

struct ChannelControlBoxes {
  QRect selector;
  QRect value;
  QRect unit;
};

// All three rectangles share the place's top, take their own left and fixed size, and are
// converted by ToPixels.
ChannelControlBoxes BoxesOf(const ChannelPlace& place) {
  return {ToPixels({place.selectorLeft, place.top, kSelectorWidth, kSelectorHeight}),
          ToPixels({place.valueLeft, place.top, kValueBoxWidth, kValueBoxHeight}),
          ToPixels({place.unitLeft, place.top, kUnitLabelWidth, kUnitLabelHeight})};
}

// Object names pair an array name with the index; for example, Indexed("Text1", 3) gives
// "Text1_3".
QString Indexed(const char* arrayName, int channel) {
  return QStringLiteral("%1_%2").arg(QLatin1String(arrayName)).arg(channel);
}

}  // namespace

ChannelGrid BuildChannelGrid(TabContainer& tabs, int telemetry0Page, int telemetry1Page,
                             QWidget& formArea) {
  ChannelGrid grid;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    // The controls are created without a parent and get one below, through setParent or
    // tabs.Place.
    auto* selector = new ChannelSelector(channel, nullptr);
    selector->setObjectName(Indexed("Option1", channel));
    selector->setText(QStringLiteral("Option1"));
    SetBackground(selector, kFormBackground);

    auto* valueBox = new ValueBox;
    valueBox->setObjectName(Indexed("Text1", channel));
    valueBox->setReadOnly(true);
    SetBoxBackground(valueBox, kFormBackground);

    auto* unitLabel = new QLabel(QString::fromLatin1(InitialUnitText(channel)));
    unitLabel->setObjectName(Indexed("Label2", channel));
    SetBackground(unitLabel, kFormBackground);

    const ChannelPlace& place = ChannelPlaces()[channel];
    const ChannelControlBoxes boxes = BoxesOf(place);
    // Off-screen channels are parented to the form area and positioned there rather than on a tab
    // page.
    if (place.home == ChannelHome::OffScreen) {
      for (QWidget* control : {static_cast<QWidget*>(selector), static_cast<QWidget*>(valueBox),
                               static_cast<QWidget*>(unitLabel)}) {
        control->setParent(&formArea);
      }
      selector->setGeometry(boxes.selector);
      valueBox->setGeometry(boxes.value);
      unitLabel->setGeometry(boxes.unit);
    } else {
      // Any home other than OffScreen and Telemetry0Tab goes to the second telemetry page.
      const int page = place.home == ChannelHome::Telemetry0Tab ? telemetry0Page : telemetry1Page;
      tabs.Place(selector, page, boxes.selector);
      tabs.Place(valueBox, page, boxes.value);
      tabs.Place(unitLabel, page, boxes.unit);
    }
    grid.Option1[channel] = selector;
    grid.Text1[channel] = valueBox;
    grid.Label2[channel] = unitLabel;
  }
  return grid;
}

void InitChannelTexts(ChannelGrid& grid) {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const ChannelInfo& info = Channel(channel);
    grid.Option1[channel]->setText(QString::fromUtf8(info.caption.data(), info.caption.size()));
  }
  // A unit label is overwritten only when IsWrittenUnit accepts the unit. Other labels keep their
  // current text, such as the initial unit text given at build time.
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const ChannelInfo& info = Channel(channel);
    if (IsWrittenUnit(info.unit)) {
      grid.Label2[channel]->setText(QString::fromUtf8(info.unit.data(), info.unit.size()));
    }
  }
}

}  // namespace quorvane::ui
