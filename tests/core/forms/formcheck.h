#pragma once

// Test helper: the sizing rules of the logger's two windows, computed from the form's own font, and
// what a shown window must make visible.

#include "claErrorMemo.h"

#include <QAbstractTextDocumentLayout>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace formcheck {

// Height of a memo line as the sizing rule takes it: the text height of "Zeileg" in the form's
// font.
inline int LineHeight(const QWidget &form)
{
    return QFontMetrics(form.font()).height();
}

// Checks every step of the sizing rule; groupBoxExtra is what the group box adds to the memo.
inline void ExpectSizedFor(const QWidget &form, const QGroupBox &gbx, const TErrorMemo &memo,
                           const QLabel &image, const QPushButton &button, int lines,
                           int groupBoxExtra, int clientWidth)
{
    const int h = LineHeight(form);
    ASSERT_GT(h, 0);
    EXPECT_EQ(form.width(), clientWidth);
    EXPECT_EQ(gbx.width(), form.width() - 2 * gbx.x());
    EXPECT_EQ(memo.height(), h * lines);
    EXPECT_EQ(gbx.height(), memo.height() + groupBoxExtra);
    EXPECT_EQ(button.size(), QSize(75, 25));
    EXPECT_EQ(button.y(), 2 * gbx.y() + gbx.height());
    EXPECT_EQ(button.x(), (form.width() - button.width()) / 2);
    EXPECT_EQ(form.height(), button.y() + button.height() + 4);
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the window must not be resizable";
    EXPECT_EQ(image.size(), QSize(34, 34));
    EXPECT_EQ(image.y(), (gbx.height() - image.height()) / 2);
}

// Lines the memo really shows once on screen, from its own text layout; an empty last line (after a
// closing line break) is not counted, as in the sizing rule.
inline int ShownLines(TErrorMemo &memo)
{
    int lines = 0;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        memo.document()->documentLayout()->blockBoundingRect(block); // lays the block out
        const bool closingEmptyLine = !block.next().isValid() && block.text().isEmpty();
        if (!closingEmptyLine)
            lines += block.layout()->lineCount();
    }
    return lines;
}

// A shown window keeps every text inside its frame: the memo lays out exactly as many lines as it
// is high, and the labels lie within the group box, right of the picture.
inline void ExpectEverythingVisible(QDialog &form, const QGroupBox &gbx, TErrorMemo &memo,
                                    const QLabel &image, const QList<const QLabel *> &labels)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(ShownLines(memo) * LineHeight(form), memo.height())
        << "the memo does not fit its message";
    EXPECT_EQ(memo.viewport()->height(), memo.height());
    const QRect inside = gbx.rect().adjusted(1, 1, -1, -1);
    EXPECT_TRUE(inside.contains(memo.geometry())) << "memo outside the group box";
    for (const QLabel *label : labels) {
        const QSize needed = label->wordWrap()
                                 ? QSize(label->width(), label->heightForWidth(label->width()))
                                 : label->sizeHint();
        EXPECT_GE(label->width(), needed.width()) << label->objectName().toStdString();
        EXPECT_GE(label->height(), needed.height()) << label->objectName().toStdString();
        EXPECT_TRUE(inside.contains(label->geometry()))
            << label->objectName().toStdString() << " leaves the group box";
        EXPECT_GE(label->x(), image.geometry().right())
            << label->objectName().toStdString() << " overlaps the picture";
    }
    EXPECT_TRUE(inside.contains(image.geometry())) << "picture outside the group box";
}

} // namespace formcheck
