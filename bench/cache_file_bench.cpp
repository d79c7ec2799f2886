#include "cache_file_bench.h"

#include <time.h>

#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "platform/file_app_folder.h"
#include "scanner_memory/cache_file.h"
#include "state/app_state.h"

namespace vela::bench {
namespace {

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The time dd reports for its copy (its own start-up left out); -1 when it failed.
double DdSeconds(const QStringList& arguments) {
  QProcess dd;
  dd.start("dd", arguments);
  if (!dd.waitForFinished(60000) || dd.exitCode() != 0) return -1;
  const auto match = QRegularExpression(R"(copied, ([0-9.e-]+) s)").match(dd.readAllStandardError());
  return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

// Empties the previous copy of dd's file and returns how long that took.
// Replacing a file frees the old one's blocks: the program's rename does it
// on its clock, while dd does it when it opens its file (O_TRUNC), before
// its own clock starts; so it is done and timed here.
double TruncateSeconds(const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  std::error_code missingTheFirstTime;
  std::filesystem::resize_file(path, 0, missingTheFirstTime);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A list as full as it can be, with an organisation text in every slot.
LostListState FullList() {
  LostListState lost;
  for (std::size_t i = 0; i < lost.LostList.size(); ++i) {
    lost.LostList[i] = 826e12 + static_cast<double>(i);
    lost.LostStatus[i] = static_cast<std::int16_t>(i % 10);
  }
  lost.LostListCount = static_cast<std::int32_t>(lost.LostList.size());
  for (std::string& slot : lost.OrganisationSlots) slot = "Vale Racing Club|01632 960001";
  lost.CacheTimeStamp = 1700000000;
  return lost;
}

template <typename Step>
void Timed(Step step, std::vector<double>& wall, std::vector<double>& cpu) {
  const double cpuStart = ThreadCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  step();
  wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  cpu.push_back(ThreadCpuSeconds() - cpuStart);
}

}  // namespace

CacheFileFigures MeasureCacheFile(const std::string& folderPath, int repetitions) {
  CacheFileFigures figures;
  FileAppFolder folder(folderPath);
  const std::string name = CacheFileName(12345);
  const std::string ddFile = folderPath + "/dd.csf";
  const LostListState full = FullList();
  figures.bytes = EncodeCacheFile(full).size();
  const QString size = QString::number(figures.bytes);

  std::vector<double> write, ddWrite, ddTruncate, read, ddRead, writeCpu, readCpu;
  for (int r = 0; r < repetitions && figures.failure.empty(); ++r) {
    ddTruncate.push_back(TruncateSeconds(ddFile));
    const double ddCopy = DdSeconds({"if=/dev/zero", "of=" + QString::fromStdString(ddFile), "bs=" + size, "count=1",
                                     "iflag=fullblock", "conv=fsync"});
    ddWrite.push_back(ddCopy < 0 ? ddCopy : ddTruncate.back() + ddCopy);
    Timed(
        [&] {
          if (!folder.write(name, EncodeCacheFile(full))) figures.failure = "the cache file was not written";
        },
        write, writeCpu);
    ddRead.push_back(DdSeconds(
        {"if=" + QString::fromStdString(ddFile), "of=/dev/null", "bs=" + size, "count=1", "iflag=fullblock"}));
    LostListState loaded;
    Timed(
        [&] {
          const std::optional<Bytes> file = folder.read(name);
          if (!file || !DecodeCacheFile(*file, loaded)) figures.failure = "the cache file was not read back";
        },
        read, readCpu);
    if (loaded.LostList != full.LostList || loaded.OrganisationSlots != full.OrganisationSlots)
      figures.failure = "the cache file read back differs";
  }
  if (std::find(ddWrite.begin(), ddWrite.end(), -1.0) != ddWrite.end() ||
      std::find(ddRead.begin(), ddRead.end(), -1.0) != ddRead.end())
    figures.failure = "dd failed";
  figures.writeSeconds = Median(write);
  figures.ddWriteSeconds = Median(ddWrite);
  figures.ddTruncateSeconds = Median(ddTruncate);
  figures.readSeconds = Median(read);
  figures.ddReadSeconds = Median(ddRead);
  figures.writeCpuSeconds = Median(writeCpu);
  figures.readCpuSeconds = Median(readCpu);
  return figures;
}

}  // namespace vela::bench
