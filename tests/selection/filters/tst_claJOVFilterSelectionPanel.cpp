// The filter selection's panels and rows without a catalogue: what a reset of the only row does to
// the row's filter item for every kind of editor (value editors hand their defaults to the item,
// list and star editors leave the item as it was), the header caption before and after a
// language, the selection's colour on its tool bar and view, and a panel's height rule (a taller
// height is the height it opens to and opens a closed panel).

#include "cJOVDLFilter.h"
#include "cJOVDLFilterItemAbstractRating.h"
#include "cJOVDLFilterItemUserImageTitel.h"
#include "cJOVDLOptionen.h"
#include "claButtons.h"
#include "claJOVFilterSelection.h"
#include "claJOVFilterSelectionImages.h"
#include "claJOVFilterSelectionParams.h"
#include "claJOVImageRatingSingleStarImage.h"
#include "claJOVLanguage.h"
#include "claStdCtrls.h"
#include "languagefile.h"
#include "screens.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QColor ColorOf(TColor AColor)
{
    return QColor(int(AColor & 0xFF), int((AColor >> 8) & 0xFF), int((AColor >> 16) & 0xFF));
}

class FilterSelectionPanel : public testing::Test
{
protected:
    TJOVDLOptionen FOptionen;
    TJOVDLFilter FFilter{&FOptionen, false};
};

TEST_F(FilterSelectionPanel, AResetRowsItemTakesTheDefaultsOnlyFromValueEditors)
{
    struct Case
    {
        TJOVFilterSelectionTyp Typ;
        bool ItemTakesDefaults; // a new ident: the editor reported its defaults
    };
    const Case cases[] = {
        {fstMetaImageSize, true},   {fstMetaShootingDate, true}, {fstMetaFocalLength, true},
        {fstMetaISOSpeed, true},    {fstMetaKamera, false},      {fstUserOwner, false},
        {fstUserImageTitel, false}, // its text is the default already
        {fstUserKeywords, true},    {fstUserRatingMan, false},   {fstCalcAverageLightness, true},
        {fstCalcRatingAuto, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Typ));
        QWidget form;
        TJOVFilterSelectionPanel panel(&form, &FFilter, c.Typ);
        TJOVFilterSelectionPanelItem *row = panel.Row(0);
        row->SetAktiv(true);
        const QString ident = row->FilterItem()->Ident();
        panel.DeleteRow(row); // the only row: reset
        EXPECT_EQ(1, panel.RowCount());
        EXPECT_FALSE(row->Aktiv());
        EXPECT_FALSE(row->FilterItem()->Checked());
        EXPECT_EQ(c.ItemTakesDefaults, ident != row->FilterItem()->Ident());
        EXPECT_GE(FFilter.Find(row->FilterItem()->Ident()), 0);
    }
}

TEST_F(FilterSelectionPanel, TheTitleItemFollowsTheShownPatternAndAResetRatingKeepsTheItemsStars)
{
    TJOVLanguage language;
    LoadTexts(language);
    QWidget form;

    TJOVFilterSelectionPanel titles(&form, &FFilter, fstUserImageTitel);
    titles.SetLanguage(&language);
    auto *title = dynamic_cast<TJOVFilterSelectionParamsImageTitel *>(titles.Row(0)->Parameter());
    const QString fallback = title->Edit()->Text();
    EXPECT_EQ(QStringLiteral("*"), fallback);
    // The item filters by the pattern the field starts with once the language brings it.
    auto *item = dynamic_cast<TJOVDLFilterItemUserImageTitel *>(titles.Row(0)->FilterItem());
    EXPECT_EQ(fallback, item->Titel());
    title->Edit()->SetText(QStringLiteral("Urlaub*"));
    EXPECT_EQ(QStringLiteral("Urlaub*"), item->Titel());
    titles.DeleteRow(titles.Row(0));
    EXPECT_EQ(fallback, title->Edit()->Text());
    EXPECT_EQ(fallback, item->Titel());

    TJOVFilterSelectionPanel stars(&form, &FFilter, fstUserRatingMan);
    auto *rating = dynamic_cast<TJOVFilterSelectionParamsRatingMan *>(stars.Row(0)->Parameter());
    rating->Picker()->SetStar(3, true);
    rating->OnChange(rating); // as a click on the third star reports it
    auto *starItem = dynamic_cast<TJOVDLFilterItemAbstractRating *>(stars.Row(0)->FilterItem());
    EXPECT_TRUE(starItem->Star3);
    stars.DeleteRow(stars.Row(0));
    EXPECT_FALSE(rating->Picker()->Star3());
    EXPECT_TRUE(starItem->Star3);
}

TEST_F(FilterSelectionPanel, CaptionsColourAndTheOpenHeight)
{
    QWidget form;
    form.resize(320, 420);
    auto *selection = new TJOVFilterSelection(&form);
    selection->SetBounds(5, 5, 310, 410);
    selection->SetMode(fsmUserData);
    selection->SetFilter(&FFilter);
    selection->SetLanguage(nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(4, selection->PanelCount());

    // Every header reads "Testpanel" until a language is set, then the kind's caption.
    for (int i = 0; i < selection->PanelCount(); ++i)
        EXPECT_EQ(QStringLiteral("Testpanel"), selection->Panel(i)->CaptionLabel()->Caption());
    TJOVLanguage language;
    LoadTexts(language);
    selection->SetLanguage(&language);
    for (int i = 0; i < selection->PanelCount(); ++i) {
        TJOVFilterSelectionPanel *panel = selection->Panel(i);
        EXPECT_EQ(language.Text(JOVFilterSelectionCaptionIndex(panel->Typ())),
                  panel->CaptionLabel()->Caption());
    }

    // The colour reaches the tool bar and the view: both show it beside their contents (the
    // computed values' two panels leave room below them).
    auto *computed = new TJOVFilterSelection(&form);
    computed->SetBounds(5, 5, 310, 410);
    computed->SetMode(fsmCalcData);
    computed->SetFilter(&FFilter);
    computed->SetLanguage(&language);
    computed->show();
    const TColor colour = 0xC8E6D2;
    computed->SetColor(colour);
    EXPECT_EQ(colour, computed->Toolbar()->Color());
    EXPECT_EQ(colour, computed->View()->Color());
    const QImage toolbar = testscreens::Grab(computed->Toolbar());
    EXPECT_EQ(ColorOf(colour), toolbar.pixelColor(toolbar.width() - 10, toolbar.height() / 2));
    const QImage view = testscreens::Grab(computed->View());
    EXPECT_EQ(ColorOf(colour), view.pixelColor(view.width() / 2, view.height() - 5));
    testscreens::Save(&form, QStringLiteral("TJOVFilterSelection_colour"));
    computed->hide();

    // A closed panel reopens when it is given a height above its header's; that height is the
    // one it opens to from then on.
    TJOVFilterSelectionPanel *panel = selection->Panel(1);
    const int open = panel->Height();
    panel->SetOpen(false);
    EXPECT_EQ(TJOVFilterSelectionPanel::kHeaderHeight, panel->Height());
    EXPECT_EQ(TJOVFilterSelectionImages::kClosed, panel->OpenCloseButton()->ImageIndex());
    panel->SetHeight(TJOVFilterSelectionPanel::kHeaderHeight); // the header's height: still closed
    EXPECT_FALSE(panel->Open());
    panel->SetBounds(panel->Left(), panel->Top(), panel->Width(), open + 20);
    EXPECT_TRUE(panel->Open());
    EXPECT_EQ(open + 20, panel->OpenHeight());
    EXPECT_EQ(TJOVFilterSelectionImages::kOpen, panel->OpenCloseButton()->ImageIndex());
    panel->SetOpen(false);
    panel->SetOpen(true);
    EXPECT_EQ(open + 20, panel->Height());
    testscreens::Save(&form, QStringLiteral("TJOVFilterSelection_reopened"));
}

} // namespace
