// The Linux port directory answering a whole poll's status queries (ports
// 5..255), with the system's serial ports and eight devices named on the
// command line.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "platform/qt/port_directory.h"

namespace vela {
namespace {

void BM_PortStatusSweep(benchmark::State& state) {
  QTemporaryDir dir;
  PortDirectory directory;
  for (int i = 0; i < state.range(0); ++i) {
    const QString path = dir.filePath(QString("port%1").arg(i));
    QFile(path).open(QIODevice::WriteOnly);
    directory.addExplicit(200 + i, path);
  }
  for (auto _ : state) {
    int present = 0;
    for (int port = 5; port <= 255; ++port) present += directory.status(port) != PortStatus::Absent;
    benchmark::DoNotOptimize(present);
  }
}
// Every iteration stands for one poll tick; the system listing is refreshed
// at most twice a second, as on the link's thread.
BENCHMARK(BM_PortStatusSweep)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vela
