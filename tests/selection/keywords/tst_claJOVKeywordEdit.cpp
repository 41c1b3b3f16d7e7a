// The keyword edit over a seeded catalogue on the real MariaDB server, with the query's own
// threads running: suggestions while the user types (prefix, % and _ as typed characters,
// likeliness to the shown image's keywords), Enter picking one while the keyboard stays in the
// field, Escape outside the window closing it, and the tag cloud of a list's keywords whose
// largest word is the most used keyword.

#include "cJOVDLData.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataLoadThreadDB.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryParams.h"
#include "catalogue_seed.h"
#include "claForm.h"
#include "claJOVKeywordEdit.h"
#include "claJOVLanguage.h"
#include "claJOVTagCloud.h"
#include "claStdCtrls.h"
#include "claThread.h"
#include "languagefile.h"
#include "screens.h"
#include "testenv.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using testcat::System;
using testcat::TSeededCatalogue;

namespace {

// Runs the event loop and the synchronised calls until the condition holds (at most 10 s).
bool WaitFor(const std::function<bool()> &ACondition)
{
    return testenv::WaitUntil(ACondition, 10000);
}

QString Captions(const TJOVDLKeywordList *AList)
{
    QStringList c;
    for (int i = 0; i < AList->Count(); ++i)
        c << AList->Get(i)->Keyword();
    c.sort();
    return c.join(QLatin1Char('|'));
}

class KeywordEdit : public testcat::TSharedSeededSuite<TSeededCatalogue>
{
protected:
    void SetUp() override
    {
        JOV_SHARED_SEEDED_CATALOGUE(FSeed, 4);
        FSeed->Configure(FOptionen);
        FQuery = std::make_unique<TJOVDLQueryDB>(&FOptionen);
        ASSERT_EQ(0, FQuery->ConnectDB());
        LoadTexts(FLanguage);

        FForm = std::make_unique<TForm>();
        FForm->SetBounds(100, 100, 420, 120);
        FOther = new TEdit(FForm.get());
        FOther->SetBounds(10, 60, 200, 21);
        FEdit = new TJOVKeywordEdit(FForm.get());
        FEdit->SetBounds(10, 10, 300, 21);
        FEdit->SetLanguage(&FLanguage);
        FEdit->SetQuery(FQuery.get());
        FEdit->OnSelectKeyword = [this](TObject *, const QString &c) { FPicked << c; };
        FForm->Show();
        FForm->activateWindow();
        FEdit->Edit()->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return InEdit(); }));
    }
    void TearDown() override
    {
        FForm.reset();
        FQuery.reset();
    }

    bool InEdit() const { return QApplication::focusWidget() == FEdit->Edit()->Editor(); }
    // Types the text into the field as keys and waits for the newest lookup's result.
    void Type(const QString &AText)
    {
        QTest::keyClicks(FEdit->Edit()->Editor(), AText);
        ASSERT_TRUE(WaitFor([&] { return FEdit->ResultsTaken() > 0 && Idle(); }));
    }
    // No lookup waiting or running: every result was handed over before its task went.
    bool Idle() const { return FQuery->LookupThread()->TaskCount() == 0; }
    QString Suggestions() const { return Captions(FEdit->Popup()->KeywordList()); }

    TSeededCatalogue *FSeed = nullptr;
    TJOVDLOptionen FOptionen;
    TJOVLanguage FLanguage;
    std::unique_ptr<TJOVDLQueryDB> FQuery;
    std::unique_ptr<TForm> FForm;
    TJOVKeywordEdit *FEdit = nullptr; // child of FForm
    TEdit *FOther = nullptr;          // child of FForm
    QStringList FPicked;
};

TEST_P(KeywordEdit, TypingAPrefixSuggestsAndEnterPicksWhileTheFocusStaysInTheField)
{
    Type(QStringLiteral("50"));
    EXPECT_TRUE(FEdit->PopupVisible());
    EXPECT_TRUE(InEdit());
    EXPECT_EQ(QStringLiteral("50%|50x"), Suggestions());
    EXPECT_GE(FEdit->Popup()->Width(), 600); // never narrower than 600 pixels
    testscreens::Save(FEdit->Popup(), QStringLiteral("TJOVKeywordEdit_popup"));

    // % is a character of the text, not a pattern.
    Type(QStringLiteral("%"));
    EXPECT_EQ(QStringLiteral("50%"), Suggestions());
    QTest::keyClick(FEdit->Edit()->Editor(), Qt::Key_Return);
    EXPECT_EQ(QStringList{QStringLiteral("50%")}, FPicked);
    EXPECT_FALSE(FEdit->PopupVisible());
    EXPECT_EQ(QString(), FEdit->Text());
    EXPECT_TRUE(InEdit());
}

TEST_P(KeywordEdit, EachTypedTextFindsExactlyTheKeywordsThatBeginWithIt)
{
    struct Case
    {
        QString Typed;
        QString Expected;
    };
    const Case cases[] = {
        {QStringLiteral("_"), QStringLiteral("_a")}, // not every one-letter start
        {QStringLiteral("hAu"), QStringLiteral("Haus|Hause|haus")},
        {QStringLiteral("o'b"), TSeededCatalogue::kOBrien},
        {QStringLiteral("zz"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        FEdit->SetText(QString());
        Type(c.Typed);
        EXPECT_EQ(c.Expected, Suggestions());
        EXPECT_TRUE(InEdit());
    }
    // Enter with an exact match takes it; with the window closed it takes the typed text.
    FEdit->SetClearOldValue(false);
    FEdit->SetText(QString());
    Type(QStringLiteral("Hause"));
    QTest::keyClick(FEdit->Edit()->Editor(), Qt::Key_Return);
    EXPECT_EQ(QStringLiteral("Hause"), FEdit->Text()); // kept: ClearOldValue is off
    FEdit->SetText(QStringLiteral("Neu'50%_"));
    QTest::keyClick(FEdit->Edit()->Editor(), Qt::Key_Return);
    EXPECT_EQ(QStringList({QStringLiteral("Hause"), QStringLiteral("Neu'50%_")}), FPicked);
}

TEST_P(KeywordEdit, LikelinessSuggestsTheKeywordsStoredWithTheShownImages)
{
    // The shown image is A (Haus, 50%, Müller); Haus was stored together with 50%, Müller and 50x.
    auto haus = std::make_unique<TJOVDLKeywordListItem>();
    haus->SetID(FSeed->Seed->Kw(QStringLiteral("Haus")));
    haus->SetKeyword(QStringLiteral("Haus"));
    FQuery->Data()->KeywordList()->Add(std::move(haus));
    Type(QStringLiteral("5"));
    EXPECT_EQ(QStringLiteral("50%|50x"), Suggestions());
    FEdit->Popup()->SelectModus(kmLikeliness);
    ASSERT_TRUE(WaitFor([&] { return FEdit->ResultsTaken() >= 2 && Idle(); }));
    EXPECT_TRUE(InEdit());
    EXPECT_EQ(QStringLiteral("50%|50x"), Suggestions());
    FEdit->SetText(QString());
    Type(QStringLiteral("M"));
    EXPECT_EQ(TSeededCatalogue::kMueller, Suggestions());

    // Escape with the mouse outside the window closes it and leaves the field focused.
    QTest::mouseMove(FForm.get(), QPoint(2, 2)); // above the window, which lies below the field
    QTest::keyClick(FEdit->Edit()->Editor(), Qt::Key_Escape);
    EXPECT_FALSE(FEdit->PopupVisible());
    EXPECT_TRUE(InEdit());
}

TEST_P(KeywordEdit, TheTagCloudOfAListsKeywordsShowsTheMostUsedKeywordLargest)
{
    bool arrived = false;
    FQuery->DataList()->OnKeywordsChange = [&](TObject *) { arrived = true; };
    TJOVDLQueryParamsImageListDB params;
    params.SetTyp(tIDBKeywordItem);
    params.SetID(FSeed->Seed->Kw(QStringLiteral("Haus")));
    ASSERT_EQ(0, FQuery->DoImageListQuery(&params));
    ASSERT_TRUE(WaitFor([&] { return arrived; }));

    TJOVTagCloud cloud(FForm.get());
    cloud.SetBounds(0, 0, 420, 120);
    cloud.SetKeywordList(FQuery->DataList()->Keywords());
    cloud.SetKeywords(FQuery->DataList()->Keywords());
    cloud.BuildTagCloud();
    ASSERT_EQ(3, cloud.ItemCount());
    const TJOVTagCloudItem *largest = cloud.Item(0);
    for (int i = 1; i < cloud.ItemCount(); ++i)
        if (cloud.Item(i)->Font.Size > largest->Font.Size)
            largest = cloud.Item(i);
    EXPECT_EQ(QStringLiteral("Haus"), largest->Caption);
    EXPECT_EQ(TJOVTagCloud::kMaxFontSize, largest->Font.Size);
    for (int i = 0; i < cloud.ItemCount(); ++i) {
        if (cloud.Item(i) != largest) {
            EXPECT_EQ(cloud.Font().Size, cloud.Item(i)->Font.Size);
        }
    }
    testscreens::Save(&cloud, QStringLiteral("TJOVTagCloud_catalogue"));
}

INSTANTIATE_TEST_SUITE_P(Systems, KeywordEdit, testing::Values(System::MariaDB),
                         [](const testing::TestParamInfo<System> &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
