#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace vela::test {

// vela-scanner-sim running on a real pseudo-terminal, linked at link().
// A long run discards the program's output (a line per command), which
// would otherwise fill the pipe and stall the simulator.
class ScannerSimProcess {
 public:
  explicit ScannerSimProcess(const QStringList& arguments, bool discardOutput = false) {
    if (discardOutput) process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setProgram(VELA_SCANNER_SIM);
    process_.setArguments(QStringList{"--link", link()} + arguments);
    process_.start();
    for (int i = 0; i < 500 && !QFileInfo::exists(link()); ++i) QThread::msleep(10);
  }
  ~ScannerSimProcess() {
    process_.terminate();
    process_.waitForFinished(5000);
  }

  QString link() const { return dir_.filePath("scanner"); }
  bool linked() const { return QFileInfo::exists(link()); }
  QProcess& process() { return process_; }

 private:
  QTemporaryDir dir_;
  QProcess process_;
};

}  // namespace vela::test
