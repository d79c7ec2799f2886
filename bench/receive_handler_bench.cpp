// The receive handler on a full lost-list read-back ("UP", 1.75 MB), as the
// port delivers it byte by byte or in 4 KiB reads.
#include <benchmark/benchmark.h>

#include "scanner/scanner_link.h"
#include "support/recording_status.h"
#include "support/simulated_scanner.h"

namespace vela {
namespace {

// Together these give 250000 × 7 = 1,750,000 bytes of entries, the 1.75 MB reply.
constexpr std::size_t kEntries = 250000;
constexpr std::size_t kEntrySize = 7;

Bytes LostListReply() {
  Bytes reply;
  reply.reserve(kEntries * kEntrySize + 6);
  // Each 7-byte entry starts with 0xCE and takes its middle fields from the index; i = 5, for
  // example, gives CE 00 00 00 05 01 02.
  for (std::size_t i = 0; i < kEntries; ++i) {
    reply +=
        MakeBytes({0xCE, static_cast<int>(i >> 16) & 0x3F, 0, static_cast<int>(i >> 8), static_cast<int>(i), 1, 2});
  }
  // The six 0xFF bytes close the reply, giving 1,750,006 bytes, which is the size reserved above.
  return reply + Bytes(6, '\xFF');
}

void BM_ReceiveUploadReply(benchmark::State& state) {
  const std::size_t chunkSize = static_cast<std::size_t>(state.range(0));
  const Bytes reply = LostListReply();
  std::vector<Bytes> chunks;
  // With 4096-byte chunks this gives 428 chunks, the last one 1,014 bytes long; with 1-byte chunks
  // it gives one chunk per byte.
  for (std::size_t at = 0; at < reply.size(); at += chunkSize) chunks.push_back(reply.substr(at, chunkSize));

  test::SimulatedScanner sim;
  test::RecordingStatus status;
  ScannerLink link(sim.port, sim.clock, status);
  for (auto _ : state) {
    // Each iteration resets the exchange to a pending "UP" with no replies, so every pass is
    // parsed as a new reply. Clearing the captions keeps them from building up across iterations.
    auto& x = link.exchange();
    x.PendingCommand = "UP";
    x.ReplyCount = 0;
    x.ReplyComplete = false;
    status.captions.clear();
    for (const Bytes& chunk : chunks) link.OnReceive(chunk);
    if (!x.ReplyComplete) state.SkipWithError("reply not recognised as complete");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
  // 11520 bytes a second is the line's rate (115200 baud at 10 bits a byte). As a rate, the
  // counter is how many times faster than the line the handler consumes the reply.
  state.counters["line_rate_multiple"] =
      benchmark::Counter(static_cast<double>(state.iterations() * reply.size()) / 11520.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReceiveUploadReply)->Arg(1)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vela
