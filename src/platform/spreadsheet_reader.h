#pragma once

#include <optional>
#include <string>

namespace vela {

// Reads the first worksheet of a spreadsheet file cell by cell, as the texts a
// spreadsheet program shows: a number in plain decimal with up to 15
// significant digits, a truth value as "TRUE" or "FALSE", an empty or missing
// cell as the empty text. Texts are single-byte (Windows-1252); characters
// the code page lacks become "?".
class SpreadsheetReader {
 public:
  virtual ~SpreadsheetReader() = default;

  enum class Opening { More, Ready, Failed };

  // Opens the workbook at `path` (as the file system spells it) and takes its
  // first worksheet. False when that fails; error() says why.
  virtual bool open(const std::string& path) = 0;
  // After open(), reads the next part of what the worksheet's cells need (a
  // large workbook's shared strings), so that a caller serving a window can
  // serve it in between: More until the worksheet is Ready, or Failed (error()
  // says why). A cell asked for before then finishes the opening first.
  virtual Opening continueOpening() { return Opening::Ready; }
  // The text of the cell at `row` and `column` (both from 1) of the open
  // worksheet. Rows are read from the top down: once a row has been asked
  // for, the rows above it are gone. Nothing when the file turns out to be
  // unreadable on the way there; error() says why.
  virtual std::optional<std::string> cellText(int row, int column) = 0;
  // Closes the file; harmless when nothing is open.
  virtual void close() = 0;

  // Why the last open or cell read failed, as a phrase that completes
  // "The file could not be loaded: ...".
  virtual std::string error() const = 0;
};

}  // namespace vela
