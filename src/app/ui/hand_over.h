#pragma once

#include <QString>
#include <QStringList>

#include "platform/settings_store.h"

namespace vela {

// A second start, while the companion runs: asks the running one to show its
// window, unless this start was asked to stay hidden (as at login). Gives
// what to say on standard error: what was done, and which of the options
// given the running companion does not take up.
QString HandOverToRunningInstance(SettingsStore& settings, const QStringList& arguments, bool hidden);

}  // namespace vela
