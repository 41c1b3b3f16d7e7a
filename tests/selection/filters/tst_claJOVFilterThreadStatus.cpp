// The filter status in the tool bar's size: while a pass runs, the busy picture, the caption and
// a bar of the share of the list tested so far, none covering another; when the pass has ended
// the caption has its row to itself again.

#include "cJOVDLFilter.h"
#include "cJOVDLOptionen.h"
#include "claJOVFilterThreadStatus.h"
#include "claJOVLanguage.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "screens.h"

#include <QFontMetrics>
#include <QRect>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QRect Bounds(const TLabel *ALabel)
{
    return QRect(ALabel->Left(), ALabel->Top(), ALabel->Width(), ALabel->Height());
}

int TextWidth(const TLabel *ALabel)
{
    return QFontMetrics(ALabel->font()).horizontalAdvance(ALabel->Caption());
}

} // namespace

TEST(FilterThreadStatus, CaptionAndShareNeverCoverEachOther)
{
    TJOVLanguage language;
    for (int i = 0; i < 492; ++i)
        language.Strings()->Add(QStringLiteral("%d"));
    language.Strings()->Put(488, QStringLiteral("Aktive Filter"));
    TJOVDLOptionen options;
    TJOVDLFilter filter(&options, false);
    QWidget host;
    host.resize(130, 50);
    auto *status = new TJOVFilterThreadStatus(&host);
    status->SetLanguage(&language);
    status->SetFilter(&filter);
    status->SetBounds(3, 5, 119, 40); // as in the main window's tool bar
    status->UpdateStatus();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_FALSE(status->ProgressBar()->Visible());

    status->ShowAnimation();
    const QRect caption = Bounds(status->Caption());
    EXPECT_GE(caption.left(), TJOVFilterThreadStatus::kAnimationOffset);
    EXPECT_LE(TextWidth(status->Caption()), caption.width()) << "the caption is never cut";
    for (int percent : {0, 40, 100}) {
        status->SetProgress(percent);
        const TJOVShapePanel *bar = status->ProgressBar();
        const QRect shown(bar->Left(), bar->Top(), bar->Width(), bar->Height());
        EXPECT_TRUE(bar->Visible());
        // Between the caption and the counts, covering neither; as long as the share.
        EXPECT_FALSE(shown.intersects(caption)) << percent;
        EXPECT_LE(shown.bottom(), status->CountShape(0)->Top() - 1) << percent;
        EXPECT_NEAR(shown.width(), (status->Width() - 25 - 8) * percent / 100, 1) << percent;
        EXPECT_EQ(status->Caption()->Hint(), QStringLiteral("%1 %").arg(percent));
        if (percent == 40)
            testscreens::Save(&host, QStringLiteral("TJOVFilterThreadStatus_running"));
    }

    status->HideAnimation();
    EXPECT_FALSE(status->ProgressBar()->Visible());
    EXPECT_EQ(status->Caption()->Left(), 2);
    EXPECT_EQ(status->Caption()->Width(), status->Width() - 4);
    testscreens::Save(&host, QStringLiteral("TJOVFilterThreadStatus"));
}
