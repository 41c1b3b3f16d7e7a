// The view-limitation popup over seeded catalogues (MariaDB server, embedded Firebird): the
// criteria fill their lists from the catalogue, OK applies the edited limitation so that the
// catalogue list follows it, each opening shows the stored limitation again, an empty editor
// changes nothing, and the tree toolbar removes the limitation.

#include "dlgJOVPopupViewLimitation.h"

#include "cJOVDLDataListItem.h"
#include "cJOVDLImageListLoadThreadDB.h"
#include "cJOVDLQueryDB.h"
#include "catalogue_seed.h"
#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVViewLimitationView.h"
#include "claJOVViewLimitationViewItem.h"
#include "claJOVViewLimitationViewItemVirtual.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "languagefile.h"
#include "screens.h"
#include "testenv.h"

#include <QStringList>

#include <gtest/gtest.h>

using testcat::System;
using testcat::TSeededCatalogue;

namespace {

// The "|"-joined texts in code-point order, as Titles() gives them.
QString Sorted(QStringList AParts)
{
    AParts.sort();
    return AParts.join(QLatin1Char('|'));
}

class PopupViewLimitation : public testcat::TSharedSeededSuite<TSeededCatalogue>
{
protected:
    void SetUp() override
    {
        JOV_SHARED_SEEDED_CATALOGUE(FSeed, 4);
        FSeed->Configure(FDLOptionen);
        FQuery = std::make_unique<TJOVDLQueryDB>(&FDLOptionen, Threads());
        ASSERT_EQ(0, FQuery->ConnectDB());
        LoadTexts(FLanguage);
        for (int i = 0; i < 60; ++i)
            FLanguage.Errors()->Add(QStringLiteral("Fehler %1").arg(i));
        FPopup = std::make_unique<TfrmJOVPopupViewLimitation>();
        FPopup->SetLanguage(&FLanguage);
        FPopup->SetOptionen(&FOptionen);
        FPopup->SetQuery(FQuery.get());
        if (Threads())
            return;
        // The list of the day node, as selecting it in the tree asks for it.
        TJOVDLQueryParamsImageListDB params;
        params.SetTyp(tIDBDatumTag);
        params.SetID((*FSeed->Seed)[QStringLiteral("D")]);
        ASSERT_EQ(0, FQuery->DoImageListQuery(&params));
        Pump();
    }

    // Whether the catalogue query's threads run, as in the program; off, the tests step its list
    // thread themselves (Pump) and its reads answer at once.
    virtual bool Threads() const { return false; }

    void Pump()
    {
        for (int guard = 0; guard < 1000 && FQuery->ListThread()->RunCycle(); ++guard) {
        }
    }

    QString Titles() const
    {
        QStringList titles;
        for (int i = 0; i < FQuery->DataList()->Count(); ++i)
            titles.append(FQuery->DataList()->GetRaw(i)->Titel());
        titles.sort();
        return titles.join(QLatin1Char('|'));
    }

    TJOVViewLimitationViewItemVirtual *AddRow(int kind)
    {
        TJOVViewLimitationViewItem *row = FPopup->ViewLimitationView()->AddItem();
        row->ChooseItemTyp(kind);
        return row->Criterion();
    }

    TSeededCatalogue *FSeed = nullptr;
    TJOVDLOptionen FDLOptionen;
    TJOVOptionen FOptionen;
    TJOVLanguage FLanguage;
    std::unique_ptr<TJOVDLQueryDB> FQuery;
    std::unique_ptr<TfrmJOVPopupViewLimitation> FPopup;
};

} // namespace

TEST_P(PopupViewLimitation, RatingAndCameraLimitTheCatalogueList)
{
    const QString all =
        Sorted({QStringLiteral("Käse"), TSeededCatalogue::kMueller, TSeededCatalogue::kTitleA});
    ASSERT_EQ(Titles(), all);

    // Opening without a limitation: an empty editor, "and" chosen.
    FPopup->LoadFromQuery();
    EXPECT_TRUE(FPopup->ViewLimitationView()->Items().empty());
    EXPECT_TRUE(FPopup->ChkAnd()->Checked());
    EXPECT_FALSE(FPopup->ChkOr()->Checked());

    // The camera list comes from the catalogue.
    auto *camera = dynamic_cast<TJOVViewLimitationViewItemKamera *>(AddRow(2));
    ASSERT_NE(camera, nullptr);
    const QString canon =
        QStringLiteral("CANON") + JOVViewLimitationKameraSeparator() + QStringLiteral("EOS 5D'");
    const int at = camera->List()->IndexOf(QStringLiteral("CANON - EOS 5D'"));
    ASSERT_GE(at, 0) << camera->List()->Items().join(",").toStdString();
    camera->List()->SetItemIndex(at);
    EXPECT_EQ(camera->Entry(), canon);
    FPopup->ApplyToQuery();
    Pump();
    EXPECT_EQ(Titles(), Sorted({QStringLiteral("Käse"), TSeededCatalogue::kTitleA}));

    // Camera and the third manual star: only the image rated 2.25.
    FPopup->LoadFromQuery();
    ASSERT_EQ(FPopup->ViewLimitationView()->Items().size(), 1u);
    auto *rating = dynamic_cast<TJOVViewLimitationViewItemRatingMan *>(AddRow(5));
    ASSERT_NE(rating, nullptr);
    rating->Stars()->SetStar(3, true);
    FPopup->ApplyToQuery();
    Pump();
    EXPECT_EQ(Titles(), TSeededCatalogue::kTitleA);

    // Either of them: both camera images again.
    FPopup->LoadFromQuery();
    ASSERT_EQ(FPopup->ViewLimitationView()->Items().size(), 2u);
    FPopup->ChkOr()->SetChecked(true);
    FPopup->ChkAnd()->SetChecked(false);
    FPopup->ApplyToQuery();
    Pump();
    EXPECT_EQ(Titles(), Sorted({QStringLiteral("Käse"), TSeededCatalogue::kTitleA}));

    // Opening again shows the stored rows and "or"; edits that were not applied are dropped.
    FPopup->LoadFromQuery();
    EXPECT_TRUE(FPopup->ChkOr()->Checked());
    AddRow(4);
    FPopup->LoadFromQuery();
    const auto rows = FPopup->ViewLimitationView()->Items();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->ItemTyp(), 2);
    EXPECT_EQ(rows[1]->ItemTyp(), 5);
    auto *stored = dynamic_cast<TJOVViewLimitationViewItemKamera *>(rows[0]->Criterion());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Entry(), canon);

    FPopup->show();
    testscreens::Save(FPopup.get(), "TfrmJOVPopupViewLimitation");
}

TEST_P(PopupViewLimitation, NothingValidChangesNothingAndOwnersComeFromTheCatalogue)
{
    FQuery->SetViewLimitation(QString());
    Pump();
    QStringList shown;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        shown << r.Text;
        return TDialogs::DefaultAnswer(r.Buttons);
    });
    FPopup->LoadFromQuery();
    FPopup->ViewLimitationView()->AddItem(); // a row without a criterion
    FPopup->ApplyToQuery();
    TDialogs::SetPresenter(nullptr);
    EXPECT_TRUE(FQuery->ViewLimitation().isEmpty());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(
        shown.join('\n').contains(QStringLiteral("Es ist keine gültige Bedingung angegeben.")));

    // The owner list holds the catalogue's users; a hostile name limits as typed.
    auto *owner = dynamic_cast<TJOVViewLimitationViewItemOwner *>(AddRow(3));
    ASSERT_NE(owner, nullptr);
    ASSERT_GE(owner->List()->IndexOf(TSeededCatalogue::kOBrien), 0);
    owner->List()->SetItemIndex(owner->List()->IndexOf(TSeededCatalogue::kOBrien));
    owner->OperatorBox()->SetItemIndex(1);
    FPopup->ApplyToQuery();
    Pump();
    EXPECT_EQ(Titles(), TSeededCatalogue::kMueller);
}

namespace {

// The popup over a catalogue query whose threads run as in the program: the criteria's lists
// arrive from the read thread while the user already acts.
class PopupViewLimitationLate : public PopupViewLimitation
{
protected:
    bool Threads() const override { return true; }
    void SetUp() override
    {
        PopupViewLimitation::SetUp();
        TDialogs::SetPresenter([this](const TDialogRequest &r, const std::function<int()> &) {
            FShown << r.Text;
            return TDialogs::DefaultAnswer(r.Buttons);
        });
    }
    void TearDown() override
    {
        TDialogs::SetPresenter(nullptr);
        FPopup.reset();
        FQuery.reset();
    }
    // The criterion of the popup's only row.
    TJOVViewLimitationViewItemVirtual *OnlyCriterion() const
    {
        const auto rows = FPopup->ViewLimitationView()->Items();
        return rows.size() == 1 ? rows[0]->Criterion() : nullptr;
    }

    QStringList FShown;
};

} // namespace

// Opening the popup on a stored owner or camera criterion shows its value at once, before the
// row's list has arrived from the catalogue, and still after it arrived; OK at either moment
// stores the criterion unchanged, also for an owner the catalogue does not list.
TEST_P(PopupViewLimitationLate, AStoredCriterionStaysWhileItsListIsOnItsWay)
{
    FSeed->Seed->AddManufacturer("MK2", QStringLiteral("NIKON"));
    FSeed->Seed->AddModel("MD2", "MK2", QStringLiteral("D3 'Ä'\\"));
    const QString canon = QStringLiteral("CANON - EOS 5D'");
    const auto owner = [](TJOVViewLimitationViewItemVirtual *ARow) {
        return dynamic_cast<TJOVViewLimitationViewItemOwner *>(ARow);
    };
    const auto camera = [](TJOVViewLimitationViewItemVirtual *ARow) {
        return dynamic_cast<TJOVViewLimitationViewItemKamera *>(ARow);
    };
    const struct Case
    {
        int Kind;
        QString Value; // as the row shows it
        int Operator;
    } cases[] = {
        {3, TSeededCatalogue::kMueller, 1},
        {3, TSeededCatalogue::kOBrien, 0},
        {3, TSeededCatalogue::kOBrien, 1},
        {3, QStringLiteral("Jürgen Weiß"), 1}, // no user of the catalogue
        {2, canon, 1},
    };
    // The row's list has arrived: all users, or both camera models.
    const auto listed = [&](TJOVViewLimitationViewItemVirtual *ARow) {
        return testenv::WaitUntil(
            [&] {
                if (TJOVViewLimitationViewItemOwner *o = owner(ARow))
                    return o->List()->IndexOf(TSeededCatalogue::kMueller) >= 0;
                return camera(ARow) && camera(ARow)->List()->ItemCount() == 2;
            },
            10000);
    };
    const auto shown = [&](TJOVViewLimitationViewItemVirtual *ARow) {
        if (TJOVViewLimitationViewItemOwner *o = owner(ARow))
            return o->List()->Text();
        return camera(ARow) ? camera(ARow)->List()->Text() : QString();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Value.toStdString() + " " + std::to_string(c.Operator));
        FShown.clear();
        // The criterion as the user made it: the value picked from the arrived list.
        FQuery->SetViewLimitation(QString());
        FPopup->LoadFromQuery();
        FPopup->ViewLimitationView()->AddItem()->ChooseItemTyp(c.Kind);
        TJOVViewLimitationViewItemVirtual *made = OnlyCriterion();
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(listed(made));
        TComboBox *list = owner(made) ? owner(made)->List() : camera(made)->List();
        int at = list->IndexOf(c.Value);
        if (at < 0) // a stored owner the catalogue no longer lists
            at = list->AddItem(c.Value);
        list->SetItemIndex(at);
        made->OperatorBox()->SetItemIndex(c.Operator);
        ASSERT_EQ(shown(made), c.Value);
        FPopup->ApplyToQuery();
        const QString stored = FQuery->ViewLimitation();
        ASSERT_FALSE(stored.isEmpty());

        // Opened again: the row's list is read anew and has not arrived yet.
        FPopup->LoadFromQuery();
        TJOVViewLimitationViewItemVirtual *row = OnlyCriterion();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(shown(row), c.Value);
        FPopup->ApplyToQuery();
        EXPECT_EQ(FQuery->ViewLimitation(), stored);
        EXPECT_TRUE(FShown.isEmpty()) << FShown.join('\n').toStdString();

        // Opened again, and the list arrives before OK.
        FPopup->LoadFromQuery();
        row = OnlyCriterion();
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(listed(row));
        EXPECT_EQ(shown(row), c.Value);
        FPopup->ApplyToQuery();
        EXPECT_EQ(FQuery->ViewLimitation(), stored);
        EXPECT_TRUE(FShown.isEmpty()) << FShown.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Systems, PopupViewLimitationLate,
                         testing::Values(System::MariaDB, System::Firebird),
                         [](const testing::TestParamInfo<System> &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(Systems, PopupViewLimitation,
                         testing::Values(System::MariaDB, System::Firebird),
                         [](const testing::TestParamInfo<System> &info) {
                             return std::string(testcat::SystemName(info.param));
                         });
