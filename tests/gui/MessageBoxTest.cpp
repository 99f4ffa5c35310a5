// Message boxes show their text as written: codes, names, paths and server replies that look like
// markup are not drawn as markup.
#include "gui/Dialogs.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(MessageBoxText, IsPlainTextWhateverItHolds)
{
    for (const QString &text : {QStringLiteral("<h1>TB100</h1>"), QStringLiteral("Product <b>GB1</b> & <i>x</i>"),
                               QStringLiteral("<a href=\"file:///etc/passwd\">C:\\Korvo\\KorList.db</a>")}) {
        const auto box = kor::MessageBox::create(nullptr, QMessageBox::Warning, QStringLiteral("catalogsync"), text,
                                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // The label the box shows its text in.
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
    }
}

}  // namespace
