/*
 * Sends scanner commands in sequence, turning the first failure into StepFailed with the step's
 * name recorded.
 */
#include "sessions/session_steps.h"

namespace vela {

void SessionSteps::Send(const Bytes& command, const std::string& stepName) {
  // A true result from SendCommand means failure: the name is stored before the throw so that the
  // catch can report it.
  if (link_.SendCommand(command)) {
    failedCommand_ = stepName;
    throw StepFailed{};
  }
}

void SendMemoryReset(SessionSteps& steps) {
  steps.Send("DL");
  steps.Send("WE");
  steps.Send("CE");
  steps.Send("CC");
  steps.Send("TW" + BigEndian32(kResetTimeStamp));
}

void SendScanAreaClear(SessionSteps& steps, int scanAreaBank) {
  static constexpr int kScanSectors[] = {160, 176, 192, 208};  // middle address byte of each sector
  steps.Send("CC");
  int number = 1;
  for (int sector : kScanSectors) {
    steps.Send("SE" + MakeBytes({scanAreaBank, sector, 0}), "SE" + std::to_string(number++));
  }
}

}  // namespace vela
