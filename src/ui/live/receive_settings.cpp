/*
 * Works out the host, port and folder the reception dialog first shows, and stores the user's last
 * choice. Values remembered in QSettings win over conf.ini, which wins over the built-in defaults.
 */
#include "ui/live/receive_settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace quorvane::ui {
namespace {

constexpr char kHostKey[] = "receive/host";
constexpr char kPortKey[] = "receive/port";
constexpr char kFolderKey[] = "receive/folder";
constexpr quint16 kDefaultPort = 8001;

QString FromConfig(const std::optional<std::string>& value, const QString& fallback) {
  return value ? QString::fromLocal8Bit(value->data(), static_cast<qsizetype>(value->size()))
               : fallback;
}

}  // namespace

ReceiveSettings InitialReceiveSettings(const ConfigSettings& config, const QSettings& remembered) {
  ReceiveSettings settings;
  // When conf.ini names no host, the local address is used.
  settings.host = FromConfig(config.tncHost, QStringLiteral("127.0.0.1"));
  settings.port = config.tncPort ? static_cast<quint16>(*config.tncPort) : kDefaultPort;
  settings.folder = FromConfig(config.recordPath,
                               QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));

  // A remembered key, when present, replaces the value built above; a missing key keeps it.
  settings.host = remembered.value(kHostKey, settings.host).toString();
  const int port = remembered.value(kPortKey, settings.port).toInt();
  // A stored port outside 1..65535, say 0 or 70000, is ignored, and the conf.ini or default port
  // stays.
  if (port >= 1 && port <= 65535) settings.port = static_cast<quint16>(port);
  settings.folder = remembered.value(kFolderKey, settings.folder).toString();
  return settings;
}

void RememberReceiveSettings(QSettings& remembered, const ReceiveSettings& settings) {
  remembered.setValue(kHostKey, settings.host);
  remembered.setValue(kPortKey, settings.port);
  remembered.setValue(kFolderKey, settings.folder);
  // Writes the choice out at once rather than waiting for QSettings to flush on its own.
  remembered.sync();
}

}  // namespace quorvane::ui
