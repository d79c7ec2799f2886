/*
 * Implements Edit menu commands on an abstract ChipList. scannedChips gives the chip number of
 * each list line by index.
 */
#include "chips/chip_list_commands.h"

namespace vela {

std::string CopiedChipNumbers(const ChipList& list, const std::vector<std::string>& scannedChips) {
  std::string text;
  for (int line = 0; line < list.lineCount(); ++line) {
    if (!list.isSelected(line)) continue;
    if (static_cast<std::size_t>(line) < scannedChips.size()) text += scannedChips[static_cast<std::size_t>(line)];
    text += "\r\n";
  }
  return text;
}

void CopyCommand(const ChipList& list, const std::vector<std::string>& scannedChips, Clipboard& clipboard) {
  // With no line selected, the clipboard is set to an empty string.
  clipboard.setText(CopiedChipNumbers(list, scannedChips));
}

void SelectAllCommand(ChipList& list) {
  for (int line = 0; line < list.lineCount(); ++line) list.setSelected(line, true);
}

void SelectNoneCommand(ChipList& list) {
  for (int line = 0; line < list.lineCount(); ++line) list.setSelected(line, false);
}

}  // namespace vela
