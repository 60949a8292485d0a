// The shell's message boxes: wide enough for their caption, whatever the text.
#include "app/view/MessageBox.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "tests/app/ModalAnswer.h"

namespace {

// A window manager shortens a caption the box is too narrow for ("File...ne"): the box leaves
// room for the whole caption in a bold title font, beside the title bar's icon and buttons.
TEST(MessageBox, IsWideEnoughForItsCaption) {
    for (const QString caption : {"File Error", "A considerably longer caption of a message"}) {
        SCOPED_TRACE(caption.toStdString());
        int width = 0;
        int needed = 0;
        ModalAnswer answer([&](QDialog* d) {
            QFont title = d->font();
            title.setBold(true);
            needed = QFontMetrics(title).horizontalAdvance(caption) + 120;
            width = d->width();
            qobject_cast<QMessageBox*>(d)->button(QMessageBox::Ok)->click();
        });
        ShowMessageBox(nullptr, QMessageBox::Warning, caption, "X");
        ASSERT_TRUE(answer.answered());
        EXPECT_GE(width, needed);
    }
}

}  // namespace
