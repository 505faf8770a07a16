#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "archive/archived_frame.h"
#include "archive/summary_row.h"

namespace quorvane {

// The schema this program writes. An archive of a later version is opened read-only.
// Version 2 added the summaries; an archive of version 1 is brought up to it when it is opened
// for adding, and read as it is otherwise.
inline constexpr int kArchiveSchemaVersion = 2;

// Why an archive of a later schema takes no writes.
inline constexpr const char* kReadOnlyArchiveReason =
    "it is newer than this program and opened read-only";

// Frames with the same bytes whose reception times are at most this many seconds apart are one
// frame (heard by several stations, or added twice) and kept once.
inline constexpr int kSameFrameSeconds = 30;

// Where a batch of frames came from: the capture's file name or the TNC's HOST:PORT, and the
// ground station that received it.
struct FrameSource {
  std::string name;
  std::string station;
};

struct AddResult {
  bool ok = true;
  std::string reason;
  long long added = 0;
  // Frames the archive held already (from this source or another station within 30 s).
  long long alreadyThere = 0;

  static AddResult Failure(std::string reason) {
    AddResult failed;
    failed.ok = false;
    failed.reason = std::move(reason);
    return failed;
  }
};

// Reception times, both ends included; an end left out is open.
struct TimeRange {
  std::optional<std::chrono::sys_seconds> from;
  std::optional<std::chrono::sys_seconds> to;
};

// What a pass list needs of each frame, oldest first; `stations` holds the station names of
// every source of the frame, each ended by '\n'.
struct FrameOverview {
  std::chrono::sys_seconds rxTime;
  ArchivedFrameKind kind = ArchivedFrameKind::Other;
  std::string_view stations;
};

struct ArchiveResult {
  bool ok = true;
  std::string reason;
};

// Summary rows of one level and frame kind whose buckets start in [firstStart, lastStart].
struct SummaryRange {
  std::int64_t level = kSummaryLevels[0];
  ArchivedFrameKind kind = ArchivedFrameKind::Long;
  std::int64_t firstStart = 0;
  std::int64_t lastStart = 0;
};

// The reception times of the oldest and the newest frame.
struct ArchiveTimeSpan {
  std::chrono::sys_seconds first;
  std::chrono::sys_seconds last;
};

// Every frame the program received or was given, in one store: an embedded SQLite file or a
// shared PostgreSQL database behind the same operations. Decoded values are never stored; they
// are derived from the frames again.
class FrameArchive {
 public:
  virtual ~FrameArchive() = default;

  // Adds the frames in one transaction: either all of them are kept or none is. A frame equal
  // to one kept within kSameFrameSeconds is not kept again; its source is listed beside it.
  virtual AddResult AddBatch(const FrameSource& source, std::span<const ArchivedFrame> frames) = 0;
  // Hands the frames of `range` to `visit`, oldest first (frames of one second in the order
  // they were added), until `visit` returns false. Memory stays flat whatever the range holds.
  virtual ArchiveResult ReadRange(const TimeRange& range,
                                  const std::function<bool(const ArchivedFrame&)>& visit) = 0;
  // Every frame's time, kind and stations, oldest first.
  virtual ArchiveResult ReadOverview(const std::function<void(const FrameOverview&)>& visit) = 0;
  // The schema version stored in the archive.
  virtual int SchemaVersion() const = 0;
  // True when the archive is newer than this program and must not be written.
  virtual bool ReadOnly() const = 0;

  // Summaries kept beside the frames (see summary_row.h), added in AddBatch's transaction from
  // the frames it keeps. They are derived data: an archive from before them, or with summaries
  // of an older kSummaryVersion, answers false here, and readers then take the frames until
  // RebuildSummaries has made them again.
  virtual bool SummariesCurrent() const = 0;
  // Hands the summary rows of `range` to `visit`, by bucket start.
  virtual ArchiveResult ReadSummaries(const SummaryRange& range,
                                      const std::function<void(const SummaryRow&)>& visit) = 0;
  // Replaces all summaries by ones made from the frames, in one transaction.
  virtual ArchiveResult RebuildSummaries() = 0;
  // The oldest and newest frame's times; nullopt in `span` for an archive without frames.
  virtual ArchiveResult ReadTimeSpan(std::optional<ArchiveTimeSpan>& span) = 0;

  // The frames of a capture without time tags are filed at the capture's modification time the
  // first time its bytes are added. The archive keeps that time by the capture's digest, so a
  // copy (another name, a later modification time) is filed at the same time and adds nothing.
  // Keeps `proposed` for `digest` unless a time is kept for it already; `kept` is the time kept.
  // The table of these times is made when first needed; the schema version stays.
  virtual ArchiveResult KeepCaptureTime(const std::string& digest,
                                        std::chrono::sys_seconds proposed,
                                        std::chrono::sys_seconds& kept) = 0;
};

// How an archive is named in messages: an SQLite file by its path, a PostgreSQL database by its
// URI's scheme, hosts, ports and database name alone (see postgres_uri.h).
std::string DisplayArchiveName(const std::string& name);

}  // namespace quorvane
