#pragma once

#include <string>
#include <vector>

#include "platform/clipboard.h"

namespace vela {

// The chip list's lines and their selection, as the window shows them.
class ChipList {
 public:
  virtual ~ChipList() = default;
  virtual int lineCount() const = 0;
  virtual bool isSelected(int line) const = 0;
  virtual void setSelected(int line, bool selected) = 0;
};

// The chip numbers of the selected lines in list order, each followed by
// CR LF; the lines' spacing and remarks are left out.
std::string CopiedChipNumbers(const ChipList& list, const std::vector<std::string>& scannedChips);

// Edit > Copy: replaces the clipboard even when nothing is selected.
void CopyCommand(const ChipList& list, const std::vector<std::string>& scannedChips, Clipboard& clipboard);
void SelectAllCommand(ChipList& list);
void SelectNoneCommand(ChipList& list);

}  // namespace vela
