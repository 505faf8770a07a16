#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "capture/capture_recording.h"
#include "capture/chunk_sink.h"
#include "capture/frame_intake.h"
#include "capture/kiss_deframer.h"
#include "capture/time_tag_stamper.h"
#include "telemetry/shared_state.h"

namespace quorvane {

// Frames received from a TNC over a KISS link, from the raw bytes of the link to the record
// tables. The path of every byte:
//
//   Feed(bytes) -> KISS splitting and unescaping (pieces past 64 KiB are dropped)
//               -> a text time tag with the clock's time before every frame that does not
//                  follow a time tag of the TNC
//               -> the recording (the chunk is written to the file before it is shown)
//               -> the chunk rules, as for a file: time tags, dump lines, decoded records.
//                  A full table stops taking records of its kind only; the dump and the
//                  recording go on.
//
// The caller owns the transport, the shared state and the recording: it starts the batch
// (StartBatch) and creates the recording before the first Feed, and calls ConnectionLost
// whenever the link breaks, before bytes of a new connection arrive.
// Memory stays bounded whatever the peer sends: the unfinished chunk (at most 64 KiB), one
// encoded chunk and the record tables of the state.
//
// When the recording fails (folder gone, disk full) the feed stops: the chunk that could not be
// written is not shown, nothing later is taken, and RecordingFailed() tells the caller to end
// reception with DescribeRecordingFailure(recording). What is in the file by then stays.
class LiveFeed {
 public:
  LiveFeed(SharedState& state, CaptureRecording& recording, LoaderHooks hooks,
           ReceptionClock clock = SystemReceptionClock());
  LiveFeed(const LiveFeed&) = delete;
  LiveFeed& operator=(const LiveFeed&) = delete;

  // Bytes as they came from the link, in blocks of any size.
  void Feed(std::span<const std::uint8_t> bytes);
  // The link broke: the bytes of the unfinished chunk are dropped, so the next connection's
  // bytes start a new chunk, and a time tag that came last holds for no frame of the next link.
  void ConnectionLost();

  // Frame chunks received from the TNC and recorded (time tags not counted).
  long long FramesReceived() const { return recorder_.framesReceived; }
  // Time tags the feed added for frames that came without one.
  long long TimeTagsAdded() const { return stamper_.StampsAdded(); }
  // What the chunk rules did: chunks, dump lines, records per kind, oversized pieces.
  const LoadCounters& counters() const { return intake_.counters(); }
  // Whether frames of a kind no longer fit into their table (the 1001st of a kind with the
  // window's tables); they are still dumped and recorded.
  bool TableFull(FrameKind kind) const { return intake_.TableFull(kind); }
  bool RecordingFailed() const { return recorder_.recording.Failed(); }
  // Bytes of the chunk not yet ended by C0.
  std::size_t PendingBytes() const { return deframer_.PendingBytes(); }

 private:
  // Writes each chunk to the recording, then hands it to the chunk rules.
  struct RecordingSink : ChunkSink {
    RecordingSink(CaptureRecording& recording, ChunkSink& next)
        : recording(recording), next(next) {}
    void AcceptChunk(std::span<const std::uint8_t> chunk) override;
    void AcceptOversizedChunk(std::size_t escapedLength) override;
    bool Stopped() const override { return recording.Failed(); }

    CaptureRecording& recording;
    ChunkSink& next;
    long long framesReceived = 0;
  };

  FrameIntake intake_;
  RecordingSink recorder_;
  TimeTagStamper stamper_;
  KissDeframer deframer_;
};

}  // namespace quorvane
