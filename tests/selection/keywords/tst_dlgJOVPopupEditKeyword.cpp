// The keyword suggestion window at the widths it is opened with: the line that describes the mode
// is never cut; where the window is narrower than its design it wraps, and the cloud of
// suggestions starts below it.

#include "claButtons.h"
#include "claJOVLanguage.h"
#include "claJOVTagCloud.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "dlgJOVPopupEditKeyword.h"
#include "screens.h"

#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

TEST(PopupEditKeyword, TheModeDescriptionIsNeverCut)
{
    TJOVLanguage language;
    for (int i = 0; i < 445; ++i)
        language.Strings()->Add(QStringLiteral("-"));
    language.Strings()->Put(443,
                            QStringLiteral("Stichwörter, die mit dem eingegebenen Text beginnen:"));
    language.Strings()->Put(
        444,
        QStringLiteral("Stichwörter, die zusammen mit den Stichwörtern des Bildes vorkommen:"));
    for (const int width : {600, 460, 300}) {
        SCOPED_TRACE(width);
        TfrmJOVPopupEditKeyword popup;
        popup.SetLanguage(&language);
        popup.SetWidth(width);
        popup.ShowNoActivate(0, 0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
        for (const TJOVEditKeywordModus modus : {kmAlphabetic, kmLikeliness}) {
            popup.SelectModus(modus);
            TLabel *line = popup.lblModusBeschreibung;
            const QRect needed = QFontMetrics(line->font())
                                     .boundingRect(QRect(0, 0, line->Width(), 1000),
                                                   Qt::TextWordWrap, line->Caption());
            EXPECT_LE(needed.width(), line->Width());
            EXPECT_LE(needed.height(), line->Height());
            EXPECT_LE(line->Left() + line->Width(), popup.panKeywordArea->Width());
            EXPECT_GE(popup.JOVTagCloud1->Top(), line->Top() + line->Height());
            EXPECT_GT(popup.JOVTagCloud1->Height(), 40);
        }
        // The mode buttons show their pictures, no stand-in texts.
        EXPECT_TRUE(popup.btnAlphabetic->Caption().isEmpty());
        EXPECT_TRUE(popup.btnLikeliness->Caption().isEmpty());
        EXPECT_FALSE(popup.btnAlphabetic->Glyph().Empty());
        EXPECT_FALSE(popup.btnLikeliness->Glyph().Empty());
        if (width == 460)
            testscreens::Save(&popup, QStringLiteral("TfrmJOVPopupEditKeyword_narrow"));
        popup.Hide();
    }
}
