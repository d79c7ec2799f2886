#pragma once

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QObject>
#include <memory>

#include "chips/sheet_load.h"
#include "chips/sheet_load_view.h"
#include "platform/dialogs.h"
#include "platform/file_dialogs.h"
#include "state/app_state.h"
#include "xlsx/xlsx_reader.h"

namespace vela {

// File > Open in the main window. After the open dialog the load runs a part
// at a time, each part started from the window's message loop, so that the
// window keeps answering and shows the progress captions while a long sheet
// loads. The Open item is disabled until the load is over.
class SheetOpener : public QObject, private SheetLoadView {
  Q_OBJECT

 public:
  SheetOpener(QMainWindow& window, QLabel& statusLine, QAction& openItem, SheetState& sheet, FileDialogs& fileDialogs,
              Dialogs& dialogs);
  ~SheetOpener() override;

  // The command.
  void open();

 private:
  void ContinueLoad();

  std::string caption() const override;
  void setCaption(const std::string& caption) override;
  std::string status() const override;
  void showStatus(const std::string& caption) override;
  void tell(const std::string& text, BoxIcon icon) override;

  QMainWindow& window_;
  QLabel& statusLine_;
  QAction& openItem_;
  SheetState& sheet_;
  FileDialogs& fileDialogs_;
  Dialogs& dialogs_;
  XlsxReader reader_{XlsxLimits{.lastColumn = kLastSheetColumn}};
  std::unique_ptr<SheetLoad> load_;
};

}  // namespace vela
