/*
 * Maps port numbers to serial devices from two sources: numbers set by hand, which win, and Qt's
 * listing of system ports, refreshed at most once per kListingLifetime. find looks in the explicit
 * map first, then refreshes and looks in the system map, and status and markBusy both build on
 * find. busy_ keeps the path a number had when an open found it busy, so a different device under
 * that number reads as free. A system port keeps its number across refreshes for as long as its
 * path stays listed, and each new device takes the lowest free number from kFirstSystemNumber
 * upwards.
 */
#include "platform/qt/port_directory.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace vela {
namespace {

// Listing the system's ports reads sysfs; a poll asks about every number, so
// one listing serves a whole poll.
constexpr auto kListingLifetime = std::chrono::milliseconds(500);

bool IsUsbSerial(const QSerialPortInfo& info) {
  // A device counts as USB serial when Qt reports a vendor id for it or its name starts with one
  // of the two prefixes.
  return info.hasVendorIdentifier() || info.portName().startsWith("ttyUSB") || info.portName().startsWith("ttyACM");
}

QString DeviceNameOf(const QSerialPortInfo& info) {
  // Example: a listed /dev/ttyUSB0 gives "USB Serial Port (/dev/ttyUSB0)"; a device that is not
  // USB serial uses Qt's description, or the generic label when that is empty.
  const QString kind = IsUsbSerial(info)
                           ? QStringLiteral("USB Serial Port")
                           : (info.description().isEmpty() ? QStringLiteral("Serial Port") : info.description());
  return kind + " (" + info.systemLocation() + ")";
}

}  // namespace

void PortDirectory::addExplicit(int number, const QString& path) { explicit_[number] = path; }

bool PortDirectory::addExplicit(const QString& numberAndPath) {
  const int eq = numberAndPath.indexOf('=');
  // eq <= 0 rejects both a missing '=' (-1) and a missing number, as in "=/dev/x" (0).
  if (eq <= 0) return false;
  bool ok = false;
  const int number = numberAndPath.left(eq).toInt(&ok);
  const QString path = numberAndPath.mid(eq + 1);
  // Example: "7=/dev/pts/3" gives port 7 at /dev/pts/3, while "0=/dev/x", "256=/dev/x", "x=/dev/y"
  // and "7=" are all refused.
  if (!ok || number < 1 || number > kLastNumber || path.isEmpty()) return false;
  addExplicit(number, path);
  return true;
}

std::optional<PortDirectory::Entry> PortDirectory::find(int number) {
  if (auto it = explicit_.find(number); it != explicit_.end()) {
    // An explicit number whose device file is gone reads as absent; it never falls through to a
    // system port with that number.
    if (!QFileInfo::exists(it->second)) return std::nullopt;
    return Entry{it->second, "USB Serial Port (" + it->second + ")"};
  }
  RefreshSystemPorts();
  if (auto it = system_.find(number); it != system_.end()) return it->second;
  return std::nullopt;
}

PortStatus PortDirectory::status(int number) {
  const auto entry = find(number);
  const auto busy = busy_.find(number);
  if (!entry) {
    // The busy mark is dropped once the device disappears, so a device plugged in later under this
    // number starts out free.
    if (busy != busy_.end()) busy_.erase(busy);
    return PortStatus::Absent;
  }
  // InUse only while the number still leads to the very path that was found busy.
  return busy != busy_.end() && busy->second == entry->path ? PortStatus::InUse : PortStatus::Free;
}

void PortDirectory::markBusy(int number) {
  if (const auto entry = find(number)) busy_[number] = entry->path;
}

void PortDirectory::RefreshSystemPorts() {
  const auto now = std::chrono::steady_clock::now();
  // A zero time_point means the list was never read, so the first call always reads it.
  if (now - refreshedAt_ < kListingLifetime && refreshedAt_.time_since_epoch().count() != 0) return;
  refreshedAt_ = now;

  std::map<int, Entry> current;
  std::map<QString, int> numberOfPath;
  // Inverts the previous numbering so that any path still listed gets its old number back.
  for (const auto& [number, entry] : system_) numberOfPath[entry.path] = number;
  std::vector<QSerialPortInfo> newcomers;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    const auto known = numberOfPath.find(info.systemLocation());
    if (known != numberOfPath.end())
      current[known->second] = Entry{info.systemLocation(), DeviceNameOf(info)};
    else
      newcomers.push_back(info);
  }
  // Example: ports 5 and 6 kept and 7 explicit, so the first newcomer gets 8; candidate only
  // rises, since every number it passes is taken.
  int candidate = kFirstSystemNumber;
  for (const QSerialPortInfo& info : newcomers) {
    while (candidate <= kLastNumber && (current.count(candidate) || explicit_.count(candidate))) ++candidate;
    // Beyond kLastNumber, newcomers that are left over get no number until one is freed.
    if (candidate > kLastNumber) break;
    current[candidate] = Entry{info.systemLocation(), DeviceNameOf(info)};
  }
  // Ports missing from this listing drop out here, and their numbers are free for the next
  // newcomers.
  system_ = std::move(current);
}

}  // namespace vela
