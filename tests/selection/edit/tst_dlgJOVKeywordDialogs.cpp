// The keyword category and keyword selection dialogs over the seeded catalogue: a category name
// is checked against its siblings in any letter case (a change of case alone passes when
// editing); keywords typed in a dialog get ids of their own, so removing one never takes another
// along; the selection over two marked images starts with their common keyword chosen, and
// removing a typed keyword drops it while a catalogue keyword stays offered.

#include "EditFixture.h"
#include "testenv.h"

#include "cJOVDLDataTree.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "claApplication.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claImageList.h"
#include "claJOVFlatTreeView.h"
#include "claJOVKeywordEdit.h"
#include "claJOVTagCloud.h"
#include "claStdCtrls.h"
#include "dlgJOVKeywordDialogs.h"
#include "testenv.h"

#include <QScreen>
#include <QTest>

#include <QApplication>

#include <set>

namespace {

using namespace edittest;

struct Messages
{
    Messages()
    {
        TDialogs::SetPresenter([this](const TDialogRequest &r, const std::function<int()> &) {
            texts << r.Caption + QLatin1Char('|') + r.Text;
            return TDialogs::DefaultAnswer(r.Buttons);
        });
    }
    ~Messages() { TDialogs::SetPresenter(nullptr); }
    QStringList texts;
};

QString Captions(const TJOVDLKeywordList *AList)
{
    QStringList c;
    for (int i = 0; i < AList->Count(); ++i)
        c << AList->Get(i)->Keyword();
    c.sort();
    return c.join(QLatin1Char('|'));
}

class KeywordDialogs : public EditorTest
{
protected:
    // The catalogue tree; its first level brings the keyword categories.
    TJOVDLDataTreeItem *CategoryRoot()
    {
        TJOVDLQueryParamsTreeDB init;
        init.SetNode(FQuery->DataTree()->RootNode());
        init.SetInit(true);
        EXPECT_EQ(0, FQuery->DoImageTreeQuery(&init));
        // The levels come from the query's read thread.
        EXPECT_TRUE(testenv::WaitUntil([&] { return !FQuery->ImageTreeQueryPending(); }, 20000));
        TJOVDLDataTreeItem *root =
            FQuery->DataTree()->RootNode()->FindChild(tIDBKeywordKatRoot, QString());
        return root;
    }
};

TEST_P(KeywordDialogs, ACategoryNameIsCheckedAgainstItsSiblingsInAnyLetterCase)
{
    TJOVDLDataTreeItem *root = CategoryRoot();
    ASSERT_NE(nullptr, root);
    ASSERT_NE(nullptr, root->FindChild(tIDBKeywordKatItem, QStringLiteral("Orte'n")));
    TfrmKeywordCategory dlg(FForm.get(), &FLanguage, FQuery.get());
    dlg.SetParentCategory(root);
    EXPECT_EQ(QStringLiteral("Neue Kategorie"), dlg.EdtName()->Text());
    // The breadcrumb's first cell shows the category picture, not an empty square.
    dlg.Show();
    QApplication::processEvents();
    ASSERT_TRUE(dlg.EdtParentCategory()->ImageList());
    const QImage crumb = testscreens::Grab(dlg.EdtParentCategory()).copy(1, 1, 19, 22);
    int drawn = 0;
    for (int y = 0; y < crumb.height(); ++y)
        for (int x = 0; x < crumb.width(); ++x)
            drawn += crumb.pixelColor(x, y).blue() > crumb.pixelColor(x, y).red() + 15;
    EXPECT_GT(drawn, 20);
    testscreens::Save(&dlg, QStringLiteral("TfrmKeywordCategory"));
    {
        Messages box;
        dlg.EdtName()->SetText(QStringLiteral("orte'N"));
        EXPECT_FALSE(dlg.CheckData());
        dlg.EdtName()->SetText(QString());
        EXPECT_FALSE(dlg.CheckData());
        ASSERT_EQ(2, box.texts.size());
        EXPECT_TRUE(box.texts[0].contains(QStringLiteral("„orte'N“")));
        EXPECT_TRUE(
            box.texts[1].contains(QStringLiteral("Bitte einen Namen für die Kategorie eingeben.")));
    }
    dlg.EdtName()->SetText(QStringLiteral("Flüsse 50%"));
    EXPECT_TRUE(dlg.CheckData());
    EXPECT_EQ(QStringLiteral("Flüsse 50%"), dlg.CategoryName());

    TfrmKeywordCategory edit(FForm.get(), &FLanguage, FQuery.get());
    edit.SetMode(kcmEdit);
    edit.SetParentCategory(root);
    edit.SetCategoryName(QStringLiteral("Orte'n"));
    edit.EdtName()->SetText(QStringLiteral("ORTE'N"));
    EXPECT_TRUE(edit.CheckData()); // only the letter case changes
}

// Only words that are keywords of the catalogue already are linked to a category. OK asks the
// catalogue (on the query's read thread) which listed words are not; while it waits the dialog
// stays open and a second OK asks nothing more; the answer names those words in one notice, and
// the dialog then closes with every listed word (the worker links the known ones).
TEST_P(KeywordDialogs, WordsThatAreNoKeywordsYetAreNamedBeforeTheDialogCloses)
{
    const QString lead = QStringLiteral("|Diese Wörter sind noch keine Stichwörter und werden der "
                                        "Kategorie nicht zugeordnet: ");
    struct Case
    {
        const char *Name;
        QStringList Words;
        QStringList Unknown;
    } cases[] = {
        {"two new words beside a keyword",
         {QStringLiteral("Haus"), QStringLiteral("Wasserfall"), QStringLiteral("Neu'; --")},
         {QStringLiteral("Wasserfall"), QStringLiteral("Neu'; --")}},
        {"keywords only, in other letter case", {QStringLiteral("haus")}, {}},
    };
    for (const Case &c : cases) {
        Messages box;
        TfrmKeywordCategory dlg(FForm.get(), &FLanguage, FQuery.get());
        dlg.EdtName()->SetText(QStringLiteral("Flüsse"));
        for (const QString &word : c.Words)
            dlg.AddKeyword(word);
        EXPECT_FALSE(dlg.CheckData()) << c.Name << ": the answer comes from the read thread";
        EXPECT_TRUE(dlg.CheckingKeywords()) << c.Name;
        EXPECT_FALSE(dlg.BtnOk()->Enabled()) << c.Name;
        EXPECT_EQ(dlg.ModalResult(), mrNone) << c.Name;
        EXPECT_FALSE(dlg.CheckData()) << c.Name << ": OK again while waiting";
        ASSERT_TRUE(testenv::WaitUntil([&] { return dlg.ModalResult() != mrNone; }, 20000))
            << c.Name;
        EXPECT_EQ(dlg.ModalResult(), mrOk) << c.Name;
        EXPECT_EQ(dlg.CategoryName(), QStringLiteral("Flüsse")) << c.Name;
        EXPECT_EQ(dlg.CategoryKeywords()->Count(), c.Words.size()) << c.Name;
        if (c.Unknown.isEmpty()) {
            EXPECT_TRUE(box.texts.isEmpty()) << c.Name << ": " << box.texts.join('/').toStdString();
            continue;
        }
        ASSERT_EQ(box.texts.size(), 1) << c.Name;
        EXPECT_TRUE(box.texts[0].startsWith(lead)) << box.texts[0].toStdString();
        for (const QString &word : c.Words)
            EXPECT_EQ(box.texts[0].contains(QStringLiteral("„%1“").arg(word)),
                      c.Unknown.contains(word))
                << c.Name << ": " << word.toStdString();
        EXPECT_TRUE(box.texts[0].contains(QStringLiteral("sobald es einem Bild zugeordnet ist")))
            << "the reason";
    }
}

TEST_P(KeywordDialogs, TypedKeywordsHaveIdsOfTheirOwnAndRemovingOneLeavesTheOthers)
{
    TfrmKeywordCategory dlg(FForm.get(), &FLanguage, FQuery.get());
    for (const char *k : {"a", "b"})
        dlg.AddKeyword(QString::fromUtf8(k));
    dlg.AddKeyword(QStringLiteral("B")); // listed already in other letter case
    dlg.RemoveKeyword(QStringLiteral("a"));
    dlg.AddKeyword(QStringLiteral("c"));
    EXPECT_EQ(QStringLiteral("b|c"), Captions(dlg.CategoryKeywords()));
    EXPECT_NE(dlg.CategoryKeywords()->Get(0)->ID(), dlg.CategoryKeywords()->Get(1)->ID());
    dlg.RemoveKeyword(QStringLiteral("c"));
    EXPECT_EQ(QStringLiteral("b"), Captions(dlg.CategoryKeywords()));
    EXPECT_EQ(QString(), dlg.KeywordEdit()->Text());
}

TEST_P(KeywordDialogs, TheSelectionOfTwoMarkedImagesStartsWithTheirCommonKeyword)
{
    Show("A"); // lists A and C, both with Haus
    for (int i = 0; i < FQuery->DataList()->Count(); ++i)
        FQuery->DataList()->Get(i)->SetSelected(true);
    TfrmKeywordSelect dlg(FForm.get(), &FLanguage, FQuery.get());
    dlg.Init(ksmMulti);
    // The marked images' keywords come from the read thread; meanwhile nothing can be chosen.
    EXPECT_FALSE(dlg.BtnOk()->Enabled());
    ASSERT_TRUE(testenv::WaitUntil([&] { return dlg.BtnOk()->Enabled(); }, 20000));
    EXPECT_EQ(2, dlg.SelectionCount());
    EXPECT_EQ(QStringLiteral("50%|Haus|Müller"), Captions(dlg.DataList()));
    EXPECT_EQ(QStringLiteral("Haus"), Captions(dlg.DataItem()));
    testscreens::Save(&dlg, QStringLiteral("TfrmKeywordSelect"));

    dlg.ChooseKeyword(QStringLiteral("50%"));
    EXPECT_EQ(2, dlg.DataList()->Find(QStringLiteral("50%"))->UseCount());
    dlg.ChooseKeyword(QStringLiteral("x"));
    dlg.ChooseKeyword(QStringLiteral("y"));
    dlg.RemoveKeyword(QStringLiteral("x"));
    dlg.ChooseKeyword(QStringLiteral("z"));
    std::set<int> ids;
    for (int i = 0; i < dlg.DataList()->Count(); ++i)
        ids.insert(dlg.DataList()->Get(i)->ID());
    EXPECT_EQ(std::size_t(dlg.DataList()->Count()), ids.size());
    dlg.RemoveKeyword(QStringLiteral("y"));
    dlg.RemoveKeyword(QStringLiteral("50%"));
    EXPECT_EQ(QStringLiteral("50%|Haus|Müller|z"), Captions(dlg.DataList()));
    EXPECT_EQ(QStringLiteral("Haus|z"), Captions(dlg.DataItem()));
    EXPECT_EQ(1, dlg.DataList()->Find(QStringLiteral("50%"))->UseCount());
    EXPECT_EQ(QStringLiteral("50%|Haus|Müller"), Captions(dlg.InitList()));
}

// Return in the keyword field adds the typed keyword and leaves the cursor in the field: the next
// word typed goes there and is added by the next Return.
TEST_P(KeywordDialogs, ReturnAddsTheKeywordAndTheCursorStaysInTheField)
{
    Show("A");
    TfrmKeywordSelect dlg(FForm.get(), &FLanguage, FQuery.get());
    dlg.Init(ksmSingle);
    dlg.Show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.KeywordEdit()->SetFocus();
    QApplication::processEvents();
    for (const char *word : {"Wolke", "Regen"}) {
        QWidget *typingInto = QApplication::focusWidget();
        ASSERT_NE(typingInto, nullptr) << word;
        QTest::keyClicks(typingInto, QString::fromUtf8(word));
        EXPECT_EQ(dlg.KeywordEdit()->Text(), QString::fromUtf8(word)) << "typed elsewhere";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_NE(dlg.DataItem()->Find(QString::fromUtf8(word)), nullptr) << word;
        EXPECT_EQ(dlg.KeywordEdit()->Text(), QString());
        EXPECT_TRUE(dlg.KeywordEdit()->isAncestorOf(QApplication::focusWidget()))
            << "after " << word << " the focus is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
    }
    dlg.Hide();
}

// Both dialogs open centred on the main window, wholly on the screen.
TEST_P(KeywordDialogs, BothDialogsOpenCentredOnTheMainWindow)
{
    FForm->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    TApplication::SetMainForm(FForm.get());
    const QPoint centre = FForm->frameGeometry().center();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TfrmKeywordCategory category(FForm.get(), &FLanguage, FQuery.get());
    TfrmKeywordSelect select(FForm.get(), &FLanguage, FQuery.get());
    for (TForm *dlg : {static_cast<TForm *>(&category), static_cast<TForm *>(&select)}) {
        dlg->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
        // A frame not known before the first show may shift the centre by its own width.
        EXPECT_TRUE(testenv::WaitUntil(
            [&] { return (dlg->frameGeometry().center() - centre).manhattanLength() <= 4; }, 2000))
            << dlg->FormClassName().toStdString() << " at " << dlg->frameGeometry().x() << ","
            << dlg->frameGeometry().y();
        EXPECT_TRUE(area.contains(dlg->frameGeometry()));
        dlg->Hide();
    }
    TApplication::SetMainForm(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Systems, KeywordDialogs, testing::Values(System::MariaDB), SystemName);

} // namespace
