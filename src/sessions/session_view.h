#pragma once

#include <string>
#include <vector>

#include "scanner/status_line.h"

namespace vela {

// The main window as a scanner session sees it. In the program the session
// runs on the scanner link's thread and each call reaches the window as a
// message; only the question waits for its answer.
class SessionView : public virtual StatusLine {
 public:
  // The window's title bar.
  virtual void setCaption(const std::string& caption) = 0;
  // The label under the status line that tells when the scanner's lost list
  // was last brought up to date (UpdateLabel).
  virtual void setUpdateLabel(const std::string& text) = 0;

  // The chip list (ChipListBox).
  virtual void clearChipList() = 0;
  virtual void insertChipLine(int position, const std::string& line) = 0;
  // The chips now listed, one per line (ScannedChips), and the report lines
  // just appended to ScanLog (SessionText): the window keeps both for
  // copying and saving.
  virtual void keepChipList(const std::vector<std::string>& scannedChips, const std::string& sessionText) = 0;

  // The menu item "Keyboard Wedge On". Its check mark, the user's wish for
  // keyboard mode, is the shared flag WedgeMenuChecked, which the window
  // keeps in step with the menu.
  virtual void setWedgeItemEnabled(bool enabled) = 0;
  virtual void removeWedgeCheckMark() = 0;

  virtual void hideWindow() = 0;

  // The serial number and version of the scanner just identified, which the
  // window keeps for the About dialog.
  virtual void showScannerIdentity(double serialNumber, const std::string& version) = 0;

  // A message box with a critical icon and an OK button; an empty title
  // stands for the application title.
  virtual void showErrorBox(const std::string& text, const std::string& title) = 0;
  // A question with the buttons Yes and No; returns true for Yes once the
  // user has answered.
  virtual bool askYesNo(const std::string& text, const std::string& title) = 0;

  // Keyboard mode: the scanner types on this port from now on, so the
  // keyboard-wedge output opens it on its keyboard port and starts its timer.
  // False when the port cannot be opened again; the owner has been told.
  virtual bool startKeyboardOutput(int port) = 0;
};

}  // namespace vela
