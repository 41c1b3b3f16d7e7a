// The filter selection's panels and rows without a catalogue: a value changed on a ticked row of
// any kind (a star of a rating row too) unticks the row once and files its item under a new
// ident; what a reset of the only row does to the row's filter item for every kind of editor
// (value editors hand their defaults to the item, list and star editors leave the item as it
// was), the header caption before and after a language, the selection's colour on its tool bar and
// view, and a panel's height rule (a taller height is the height it opens to and opens a closed
// panel).

#include "cJOVDLFilter.h"
#include "cJOVDLFilterItemAbstractRating.h"
#include "cJOVDLFilterItemUserImageTitel.h"
#include "cJOVDLOptionen.h"
#include "claButtons.h"
#include "claJOVDualTrackbar.h"
#include "claJOVDualTrackbarISOSpeed.h"
#include "claJOVDualTrackbarLinear.h"
#include "claJOVFilterSelection.h"
#include "claJOVFilterSelectionImages.h"
#include "claJOVFilterSelectionParams.h"
#include "claJOVImageRatingSingleStarImage.h"
#include "claJOVKeywordFilterView.h"
#include "claJOVLanguage.h"
#include "claStdCtrls.h"
#include "languagefile.h"
#include "screens.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace {

QColor ColorOf(TColor AColor)
{
    return QColor(int(AColor & 0xFF), int((AColor >> 8) & 0xFF), int((AColor >> 16) & 0xFF));
}

// Clicks box ABox (1 to 5) of a star picker as the user does.
void ClickStar(TJOVImageRatingSingleStarImage *APicker, int ABox)
{
    const double box = (APicker->Width() - 12) / 5.0;
    const QPoint at(int((ABox - 1) * (box + 3) + box / 2), APicker->Height() / 2);
    QWidget *surface = APicker->childAt(at);
    ASSERT_NE(nullptr, surface);
    const QPoint local = surface->mapFrom(APicker, at);
    QTest::mousePress(surface, Qt::LeftButton, {}, local);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, local);
}

template <typename T> T *EditorOf(TJOVFilterSelectionPanelItem *ARow)
{
    return dynamic_cast<T *>(ARow->Parameter());
}

class FilterSelectionPanel : public testing::Test
{
protected:
    TJOVDLOptionen FOptionen;
    TJOVDLFilter FFilter{&FOptionen, false};
};

// A value changed on a ticked row, whatever its kind, unticks the row: the filter is told once
// (with the row's item), the item is unchecked and listed under its new ident, and the old ident
// is gone. A further change of the unticked row tells the filter nothing.
TEST_F(FilterSelectionPanel, AChangeOnATickedRowOfAnyKindUnticksItOnce)
{
    // Picks the next entry of a list with the arrow key (the entries a catalogue would give).
    const auto pickNext = [](TJOVFilterSelectionPanelItem *ARow) {
        auto *list = EditorOf<TJOVFilterSelectionParamsList>(ARow);
        if (list->Combo()->Items().isEmpty()) {
            const QString sep = TJOVFilterSelectionParamsKamera::kSeparator;
            list->Combo()->SetItems({QStringLiteral("CANON") + sep + QStringLiteral("EOS 5D"),
                                     QStringLiteral("NIKON") + sep + QStringLiteral("D700"),
                                     QStringLiteral("O'Brien") + sep + QStringLiteral("50%")});
        }
        QTest::keyClick(list->Combo()->Editor(), Qt::Key_Down);
    };
    struct Case
    {
        TJOVFilterSelectionTyp Typ;
        // Changes one value as the user does; called twice, each call changes the value again.
        std::function<void(TJOVFilterSelectionPanelItem *, int)> Change;
    };
    const Case cases[] = {
        {fstMetaImageSize,
         [](TJOVFilterSelectionPanelItem *row, int n) {
             EditorOf<TJOVFilterSelectionParamsImageSize>(row)->Selector()->SetLeftValue(10 + n);
         }},
        {fstMetaShootingDate,
         [](TJOVFilterSelectionPanelItem *row, int n) {
             EditorOf<TJOVFilterSelectionParamsShootingDate>(row)->SetPeriod(
                 n == 0 ? TJOVFilterSelectionParamsShootingDate::pMonth
                        : TJOVFilterSelectionParamsShootingDate::pYear);
         }},
        {fstMetaFocalLength,
         [](TJOVFilterSelectionPanelItem *row, int n) {
             EditorOf<TJOVFilterSelectionParamsFocalLength>(row)->Selector()->SetLeftValue(20 + n);
         }},
        {fstMetaISOSpeed,
         [](TJOVFilterSelectionPanelItem *row, int n) {
             EditorOf<TJOVFilterSelectionParamsISOSpeed>(row)->Selector()->SetLeftValue(
                 n == 0 ? 100 : 200);
         }},
        {fstMetaKamera, [&](TJOVFilterSelectionPanelItem *row, int) { pickNext(row); }},
        {fstUserOwner, [&](TJOVFilterSelectionPanelItem *row, int) { pickNext(row); }},
        {fstUserImageTitel,
         [](TJOVFilterSelectionPanelItem *row, int) {
             // Every key typed changes the pattern.
             QTest::keyClicks(EditorOf<TJOVFilterSelectionParamsImageTitel>(row)->Edit()->Editor(),
                              QStringLiteral("Urlaub"));
         }},
        {fstUserKeywords,
         [](TJOVFilterSelectionPanelItem *row, int n) {
             TJOVKeywordFilterView *view = EditorOf<TJOVFilterSelectionParamsKeywords>(row)->View();
             view->EditLine()->Edit()->SetText(n == 0 ? QStringLiteral("Haus")
                                                      : QStringLiteral("Garten"));
             QTest::keyClick(view->EditLine()->Edit()->Editor(), Qt::Key_Return);
         }},
        {fstUserRatingMan,
         [](TJOVFilterSelectionPanelItem *row, int n) {
             ClickStar(EditorOf<TJOVFilterSelectionParamsRating>(row)->Picker(), 3 + n);
         }},
        {fstCalcAverageLightness,
         [](TJOVFilterSelectionPanelItem *row, int n) {
             EditorOf<TJOVFilterSelectionParamsAverageLightness>(row)->Trackbar()->SetLeftValue(
                 100 + n);
         }},
        {fstCalcRatingAuto,
         [](TJOVFilterSelectionPanelItem *row, int n) {
             ClickStar(EditorOf<TJOVFilterSelectionParamsRating>(row)->Picker(), 3 + n);
         }},
    };
    QWidget form;
    form.resize(320, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Typ));
        TJOVFilterSelectionPanel panel(&form, &FFilter, c.Typ);
        panel.SetBounds(0, 0, 310, panel.Height());
        panel.show();
        QApplication::processEvents();
        TJOVFilterSelectionPanelItem *row = panel.Row(0);
        TJOVDLFilterItem *item = row->FilterItem();
        std::vector<TObject *> told;
        panel.OnFilterChange = [&](TObject *Sender) { told.push_back(Sender); };
        // A star clicked on an unticked rating row leaves it unticked, as any change does.
        if (c.Typ == fstUserRatingMan || c.Typ == fstCalcRatingAuto) {
            ClickStar(EditorOf<TJOVFilterSelectionParamsRating>(row)->Picker(), 5);
            EXPECT_FALSE(row->Aktiv());
            EXPECT_TRUE(told.empty());
        }
        row->SetAktiv(true);
        ASSERT_TRUE(item->Checked());
        told.clear();

        const QString before = item->Ident();
        c.Change(row, 0);
        EXPECT_FALSE(row->Aktiv());
        EXPECT_FALSE(item->Checked());
        EXPECT_EQ(told, std::vector<TObject *>{item});
        EXPECT_NE(before, item->Ident());
        EXPECT_GE(FFilter.Find(item->Ident()), 0);
        EXPECT_EQ(-1, FFilter.Find(before));

        const QString second = item->Ident();
        c.Change(row, 1);
        EXPECT_FALSE(row->Aktiv());
        EXPECT_EQ(told.size(), 1u) << "an unticked row told the filter of a change";
        EXPECT_NE(second, item->Ident());
        EXPECT_GE(FFilter.Find(item->Ident()), 0);

        // Ticked again, the row filters by the new values.
        row->SetAktiv(true);
        EXPECT_TRUE(item->Checked());
        EXPECT_EQ(told.size(), 2u);
        panel.OnFilterChange = nullptr;
    }
}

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
