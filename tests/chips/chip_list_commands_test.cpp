/*
 * Checks that CopyCommand puts the chip number of each selected list line, followed by CR LF and
 * in line order, into the clipboard and leaves the selection as it was, and that SelectAllCommand
 * and SelectNoneCommand set every line. The fake list keeps its selection in a vector of bools
 * indexed by line, and the fake clipboard counts its writes.
 */
#include "chips/chip_list_commands.h"

#include <gtest/gtest.h>

namespace vela {
namespace {

// The line count is the vector's size, so a line passed in must be below lineCount().
struct FakeChipList : ChipList {
  explicit FakeChipList(int lines) : selected(static_cast<std::size_t>(lines)) {}
  int lineCount() const override { return static_cast<int>(selected.size()); }
  bool isSelected(int line) const override { return selected[static_cast<std::size_t>(line)]; }
  void setSelected(int line, bool on) override { selected[static_cast<std::size_t>(line)] = on; }
  std::vector<bool> selected;
};

// The text starts non-empty so that a copy with nothing selected can be seen to replace it with
// "".
struct FakeClipboard : Clipboard {
  bool setText(const std::string& t) override {
    text = t;
    ++sets;
    return true;
  }
  std::string text = "previous content";
  int sets = 0;
};

// Each number is copied exactly as it stands, including the asterisks.
const std::vector<std::string> kChips{"964000123456789", "012*345*666", "4C0159029A"};

TEST(CopyCommand, CopiesTheBareNumbersOfTheSelectedLinesInOrder) {
  struct Case {
    std::vector<bool> selected;
    std::string clipboard;
  };
  // The last case has no lines at all and still gives one write of "".
  const Case cases[] = {
      {{true, false, true}, "964000123456789\r\n4C0159029A\r\n"},
      {{false, false, false}, ""},
      {{false, true, false}, "012*345*666\r\n"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    FakeChipList list(static_cast<int>(c.selected.size()));
    list.selected = c.selected;
    FakeClipboard clipboard;
    // The list's lines, not the size of kChips, decide what is copied, so a zero-line list copies
    // nothing.
    CopyCommand(list, kChips, clipboard);
    EXPECT_EQ(clipboard.sets, 1);  // replaced even when nothing is selected
    EXPECT_EQ(clipboard.text, c.clipboard);
    EXPECT_EQ(list.selected, c.selected);
  }
}

TEST(SelectCommands, SelectAllThenCopyCopiesEveryNumber) {
  FakeChipList list(3);
  SelectAllCommand(list);
  FakeClipboard clipboard;
  CopyCommand(list, kChips, clipboard);
  EXPECT_EQ(clipboard.text, "964000123456789\r\n012*345*666\r\n4C0159029A\r\n");
  SelectNoneCommand(list);
  EXPECT_EQ(list.selected, (std::vector<bool>{false, false, false}));

  // On a list with no lines, both commands must do nothing and touch no index.
  FakeChipList empty(0);
  SelectAllCommand(empty);
  SelectNoneCommand(empty);
  EXPECT_EQ(empty.lineCount(), 0);
}

}  // namespace
}  // namespace vela
