#pragma once

#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <vector>

namespace quorvane::testing {

// A small capture: every frame follows a time tag "2018-12-09 14:MM:SS" whose seconds count
// on from `firstSecond`. Short frame k (from 1) carries firmware `firmware` and Velocity X
// of k km/s; long frame k carries firmware `firmware` and Position Y of k km.
std::vector<std::uint8_t> SmallCapture(int shortFrames, int longFrames, int firstSecond = 0,
                                       int firmware = 1);

// Writes bytes into the directory under `name` and returns the full path.
QString WriteCapture(const QTemporaryDir& directory, const QString& name,
                     const std::vector<std::uint8_t>& bytes);

}  // namespace quorvane::testing
