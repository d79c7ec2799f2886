/*
 * Shows a modal message box through QtDialogs and inspects it from a zero-delay timer, which fires
 * inside the box's own event loop once it is up. The callback records the label text, whether it
 * can be selected and the window title, then accepts the box so messageBox returns.
 */
#include "platform/qt/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "support/qt_printers.h"
#include "support/shown_text.h"

namespace vela {
namespace {

TEST(QtDialogs, ABoxShowsItsTextAsGivenForCopyingUnderItsTitleOrTheApplicationTitle) {
  struct Case {
    std::string text;
    std::string title;
    QString windowTitle;
  };
  // The first text holds markup-like tags that must show literally, and its empty title must fall
  // back to the application title.
  const Case cases[] = {
      {"The spreadsheet /data/<b>horses</b>.xlsx could not be loaded: <i>damaged</i>.", "", "Vela Scanner"},
      {"Device Unplugged during write: SN", "USB Fail", "USB Fail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QtDialogs dialogs;
    QString shownText;
    QString shownTitle;
    bool selectable = false;
    // The timer is queued before messageBox, and its results are read only after messageBox has
    // returned.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      QLabel* label = box->findChild<QLabel*>("qt_msgbox_label");
      shownText = test::ShownText(label);
      selectable = label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
      shownTitle = box->windowTitle();
      box->accept();
    });
    dialogs.messageBox(c.text, c.title, BoxIcon::Critical, BoxButtons::Ok);
    EXPECT_EQ(shownText.toStdString(), c.text);
    EXPECT_EQ(shownTitle, c.windowTitle);
    EXPECT_TRUE(selectable) << "a path or a reason in it can be copied";
  }
}

}  // namespace
}  // namespace vela
