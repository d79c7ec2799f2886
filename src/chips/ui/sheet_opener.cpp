/*
 * Connects the SheetLoad steps to the Qt main window. open picks a file, creates the load and
 * disables the Open item, and ContinueLoad runs one part per pass of the event loop until the load
 * reports it is over. The window's title, status label and message boxes serve as the load's view,
 * with texts converted between the load's local 8-bit strings and QStrings.
 */
#include "chips/ui/sheet_opener.h"

#include <QTimer>

#include "gui/cp1252.h"

namespace vela {
namespace {

// The load's texts name the file by its path as the file system spells it.
QString FromLoadText(const std::string& text) { return QString::fromLocal8Bit(text); }
std::string ToLoadText(const QString& text) { return text.toLocal8Bit().toStdString(); }

}  // namespace

SheetOpener::SheetOpener(QMainWindow& window, QLabel& statusLine, QAction& openItem, SheetState& sheet,
                         FileDialogs& fileDialogs, Dialogs& dialogs)
    : QObject(&window),
      window_(window),
      statusLine_(statusLine),
      openItem_(openItem),
      sheet_(sheet),
      fileDialogs_(fileDialogs),
      dialogs_(dialogs) {}

SheetOpener::~SheetOpener() = default;

void SheetOpener::open() {
  // A second File > Open while a load runs is ignored.
  if (load_) return;
  const auto path = ChooseSpreadsheet(fileDialogs_);
  if (!path) return;
  SheetLoadView& view = *this;
  load_ = std::make_unique<SheetLoad>(*path, reader_, view, sheet_);
  openItem_.setEnabled(false);
  ContinueLoad();
}

void SheetOpener::ContinueLoad() {
  if (load_->Continue()) {
    // A zero timeout queues the next part behind the pending events instead of running it now.
    QTimer::singleShot(0, this, &SheetOpener::ContinueLoad);
    return;
  }
  load_.reset();
  openItem_.setEnabled(true);
}

std::string SheetOpener::caption() const { return ToLoadText(window_.windowTitle()); }

void SheetOpener::setCaption(const std::string& caption) { window_.setWindowTitle(FromLoadText(caption)); }

std::string SheetOpener::status() const { return ToLoadText(statusLine_.text()); }

void SheetOpener::showStatus(const std::string& caption) { statusLine_.setText(FromLoadText(caption)); }

// Message boxes take single-byte texts.
void SheetOpener::tell(const std::string& text, BoxIcon icon) {
  dialogs_.messageBox(ToCp1252(FromLoadText(text)), "", icon, BoxButtons::Ok);
}

}  // namespace vela
