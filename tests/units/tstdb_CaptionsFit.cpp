// Every dialog and popup of JOVSystem, opened over a connected catalogue with the delivered German
// texts, as the program shows it (the main window as its owner, the fonts the program draws with):
// no caption is wider than its control. Each window's picture goes to build/screens.

#include "cJOVDLMetaXMLDeskription.h"
#include "cJOVDLViewLimatationXMLDeskription.h"
#include "captionfit.h"
#include "claJOVInfoViewList.h"
#include "claJOVMetaDataView.h"
#include "claJOVMetaDataViewItem.h"
#include "claJOVOptionenDataFavorit.h"
#include "claJOVOptionenDataFavoritList.h"
#include "claJOVTreeViewToolbar.h"
#include "claJOVViewLimitationView.h"
#include "claJOVViewLimitationViewItem.h"
#include "claZQRastol.h"
#include "dlgAbout.h"
#include "dlgCloseWait.h"
#include "dlgError.h"
#include "dlgException.h"
#include "dlgExport.h"
#include "dlgFotoalbum.h"
#include "dlgFotoalbumSelect.h"
#include "dlgJOVImageInfo.h"
#include "dlgJOVInfoViewPanelDebug.h"
#include "dlgJOVKeywordConfig.h"
#include "dlgJOVKeywordDialogs.h"
#include "dlgJOVPopupEditKeyword.h"
#include "dlgJOVPopupEditRating.h"
#include "dlgJOVPopupEditTitel.h"
#include "dlgJOVPopupFavoritSelection.h"
#include "dlgJOVPopupModifyKeyword.h"
#include "dlgJOVPopupPasteKeywords.h"
#include "dlgJOVPopupViewLimitation.h"
#include "dlgJOVWorkThreadStatus.h"
#include "dlgLogin.h"
#include "dlgMainConst.h"
#include "dlgSaveFotoIndex.h"
#include "dlgTest.h"
#include "dlgVollbild.h"
#include "mainwin_fixture.h"
#include "screens.h"

#include <functional>
#include <map>

namespace {

// The class adds nothing to its base; it exists so that this suite has a name of its own to which
// the instantiation at the end attaches the database systems. The base brings what the test leans
// on: opening the main window, logging in and showing a day of the catalogue.
class CaptionsFit : public testmain::TMainWindowCatalogue
{
};

// One window to measure: a label and the function that builds it. Keeping the function instead of
// the window lets the test build each window only when its turn comes and drop it before the next.
struct TDialogCase
{
    // Need not be unique: the criterion cases share one label, and the loop numbers the repeats.
    // Only the pointer is kept, so it has to be a string that outlives the list, such as a
    // literal.
    const char *Name;
    // Gets the open main window as owner and gives the finished window to the caller, in the state
    // to be measured: language, query, page or criterion already set.
    std::function<std::unique_ptr<QWidget>(TfrmMain &)> Make;
};

} // namespace

// Builds the list of cases, measures the main window, then each listed window, and last the
// favourites popup, which the tool bar makes itself. Findings are gathered in one string and
// judged once at the end, so a single run names the captions of all windows instead of stopping at
// the first.
TEST_P(CaptionsFit, NoCaptionOfAnyDialogIsWiderThanItsControl)
{
    auto main = OpenMain();
    // Has to hold before any case runs, since many dialogs take the main window's query and would
    // otherwise be built without a connected catalogue.
    ASSERT_TRUE(LoginOK(*main));
    TJOVLanguage *language = &FLanguage;
    TJOVOptionen *options = &FOptions;
    // Handed by address to the album dialogs. It lives until the end of the test, while each
    // dialog goes at the end of its loop pass.
    TZQRastol rastol;
    const QString folder = testenv::TempFolder();

    // Nothing is built here; the functions run in the loop further down. They capture the locals
    // above by reference, which holds because the list is used only within this test.
    std::vector<TDialogCase> dialogs = {
        {"TfrmLogin",
         [&](TfrmMain &m) {
             return std::make_unique<TfrmLogin>(&m, QStringLiteral("mysql-5"), language);
         }},
        {"TfrmExport",
         [&](TfrmMain &m) { return std::make_unique<TfrmExport>(&m, language, 200, folder); }},
        {"TfrmSaveFotoIndex",
         [&](TfrmMain &m) {
             return std::make_unique<TfrmSaveFotoIndex>(&m, language, 200, 0, 0, 0, folder);
         }},
        {"TfrmSaveFotoIndex (Weitere Optionen)",
         [&](TfrmMain &m) {
             // Same arguments as in the case before, so the two differ only in the expanded part.
             auto dialog = std::make_unique<TfrmSaveFotoIndex>(&m, language, 200, 0, 0, 0, folder);
             dialog->Image1Click();
             // Without this check a click that opened nothing would measure the folded dialog a
             // second time and leave the further options unmeasured.
             EXPECT_TRUE(dialog->Expanded());
             return dialog;
         }},
        {"TfrmAbout",
         [&](TfrmMain &m) {
             return std::make_unique<TfrmAbout>(&m, language, QStringLiteral("2.2.2.103"));
         }},
        {"TfrmFotoalbumSelect",
         [&](TfrmMain &m) {
             return std::make_unique<TfrmFotoalbumSelect>(&m, language, options, m.QueryDB());
         }},
        {"TfrmFotoalbum",
         [&](TfrmMain &m) {
             auto dialog =
                 std::make_unique<TfrmFotoalbum>(&m, language, options, m.QueryDB(), &rastol);
             dialog->SetMode(famInsert);
             dialog->SetBeschreibung(QString());
             return dialog;
         }},
        {"TfrmKeywordCategory",
         [&](TfrmMain &m) {
             return std::make_unique<TfrmKeywordCategory>(&m, language, m.QueryDB());
         }},
        {"TfrmKeywordSelect",
         [&](TfrmMain &m) {
             return std::make_unique<TfrmKeywordSelect>(&m, language, m.QueryDB());
         }},
        {"TfrmKeywordConfig",
         [&](TfrmMain &m) {
             return std::make_unique<TfrmKeywordConfig>(&m, language, m.QueryDB(), m.Worker());
         }},
        {"TfrmJOVPopupModifyKeyword",
         [&](TfrmMain &m) {
             auto popup = std::make_unique<TfrmJOVPopupModifyKeyword>(&m);
             popup->SetLanguage(language);
             popup->SetQuery(m.QueryDB());
             popup->SetKeyword(QStringLiteral("Sonnenuntergang"));
             return popup;
         }},
        {"TfrmJOVPopupModifyKeyword (merge)",
         [&](TfrmMain &m) {
             auto popup = std::make_unique<TfrmJOVPopupModifyKeyword>(&m);
             popup->SetLanguage(language);
             popup->SetQuery(m.QueryDB());
             popup->SetKeyword(QStringLiteral("Sonnenuntergang"));
             popup->Show();
             // The case before measures the popup on the page it starts with. Here the page is
             // switched after Show, so a page chosen while showing cannot replace it.
             popup->PageControl()->SetActivePage(popup->PageControl()->GetPage(1));
             return popup;
         }},
        {"TfrmJOVPopupPasteKeywords",
         [&](TfrmMain &m) {
             auto popup = std::make_unique<TfrmJOVPopupPasteKeywords>(&m);
             popup->SetLanguage(language);
             return popup;
         }},
        {"TfrmJOVPopupEditKeyword",
         [&](TfrmMain &m) {
             auto popup = std::make_unique<TfrmJOVPopupEditKeyword>(&m);
             popup->SetLanguage(language);
             return popup;
         }},
        {"TfrmJOVPopupViewLimitation",
         [&](TfrmMain &m) {
             auto popup = std::make_unique<TfrmJOVPopupViewLimitation>(&m);
             popup->SetLanguage(language);
             popup->SetOptionen(options);
             popup->SetQuery(m.QueryDB());
             return popup;
         }},
        {"TfrmJOVInfoViewName",
         [&](TfrmMain &m) {
             auto dialog = std::make_unique<TfrmJOVInfoViewName>(&m);
             dialog->SetLanguage(language);
             return dialog;
         }},
        {"TfrmJOVImageInfo",
         [&](TfrmMain &m) {
             auto popup = std::make_unique<TfrmJOVImageInfo>(&m);
             popup->SetLanguage(language);
             return popup;
         }},
        {"TfrmJOVWorkThreadStatus",
         [&](TfrmMain &m) {
             auto dialog = std::make_unique<TfrmJOVWorkThreadStatus>(&m);
             dialog->SetLanguage(language);
             dialog->SetWorker(m.Worker());
             return dialog;
         }},
        {"TfrmTest", [&](TfrmMain &m) { return std::make_unique<TfrmTest>(&m, m.Worker()); }},
        {"TfrmError",
         [&](TfrmMain &m) {
             auto window = std::make_unique<TfrmError>(&m);
             // The message is made up here, but title, introduction and button come from the
             // language, so the delivered texts are the ones measured.
             window->SetErrorMessage(
                 QStringLiteral("Die Datenbankdatei gibt es bereits: /home/anna/Bilder/jov.fdb"),
                 JOVText(language, mainwindow::kTextErrorBoxTitle),
                 JOVText(language, mainwindow::kTextErrorBoxIntro),
                 JOVText(language, mainwindow::kTextErrorBoxButton));
             return window;
         }},
        {"TfrmException",
         [&](TfrmMain &m) {
             auto window = std::make_unique<TfrmException>(&m);
             window->SetErrorMessage(QStringLiteral("Modul: dlgMain\nFunktion: ACPrgDBConnect\n"
                                                    "Fehler: std::bad_alloc"));
             return window;
         }},
        {"TfrmCloseWait",
         [&](TfrmMain &m) {
             return std::make_unique<TfrmCloseWait>(
                 &m, nullptr, QStringLiteral("Bild in Datenbank speichern"),
                 QStringList{QStringLiteral("Bild aus der Datenbank löschen")});
         }},
        {"TfrmJOVPopupEditTitel",
         [&](TfrmMain &m) {
             auto popup = std::make_unique<TfrmJOVPopupEditTitel>(&m);
             popup->SetShowRect(Rect(120, 200, 420, 225));
             return popup;
         }},
        {"TfrmJOVPopupEditRating",
         [&](TfrmMain &m) {
             auto popup = std::make_unique<TfrmJOVPopupEditRating>(&m);
             popup->SetShowRect(Rect(203, 303, 303, 323));
             return popup;
         }},
        {"TfrmVollBild", [&](TfrmMain &m) { return std::make_unique<TfrmVollBild>(&m, language); }},
        {"TfrmJOVInfoViewPanelDebug",
         [&](TfrmMain &m) { return std::make_unique<TfrmJOVInfoViewPanelDebug>(&m); }},
    };

    // The album dialog and the view limitation with each kind of criterion chosen in a row.
    for (int kind = 0; kind < TJOVDLMetaXMLDeskription::ElementCount; ++kind)
        dialogs.push_back(
            {"TfrmFotoalbum criterion", [&, kind](TfrmMain &m) -> std::unique_ptr<QWidget> {
                 // The kind is captured by value, unlike the rest: this function runs after the
                 // counting loop has ended, when a reference to its counter would dangle.
                 auto dialog =
                     std::make_unique<TfrmFotoalbum>(&m, language, options, m.QueryDB(), &rastol);
                 dialog->SetMode(famInsert);
                 // A row has to be added first, as the kind is chosen on the row that AddItem
                 // returns.
                 dialog->MetaDataView()->AddItem()->ChooseItemTyp(kind);
                 return dialog;
             }});
    // This view has its own list of kinds with its own count, so it gets a loop of its own. Kinds
    // run from 0 to ElementCount - 1.
    for (int kind = 0; kind < TJOVDLViewLimatationXMLDeskription::ElementCount; ++kind)
        dialogs.push_back({"TfrmJOVPopupViewLimitation criterion",
                           [&, kind](TfrmMain &m) -> std::unique_ptr<QWidget> {
                               auto popup = std::make_unique<TfrmJOVPopupViewLimitation>(&m);
                               popup->SetLanguage(language);
                               popup->SetOptionen(options);
                               popup->SetQuery(m.QueryDB());
                               popup->ViewLimitationView()->AddItem()->ChooseItemTyp(kind);
                               return popup;
                           }});

    // Shared by every CheckWindow call below; it stays empty as long as nothing is too wide.
    std::string all;
    // The main window itself with a day of the catalogue shown and both side panels open.
    ASSERT_NE(ShowCatalogueDay(*main), nullptr);
    // Has to come before the check, so that the right panel is open while the main window is
    // measured.
    main->PageRight()->SetFixed(true);
    captionfit::CheckWindow(main.get(), QStringLiteral("TfrmMain"), all);
    // Counts the uses of each label so far. The key is a std::string, so equal labels meet by
    // their text and not by their address.
    std::map<std::string, int> seen;
    for (const TDialogCase &d : dialogs) {
        // Owned by this pass of the loop, so the window is destroyed before the next one is built
        // and well before its owner, the main window.
        std::unique_ptr<QWidget> window = d.Make(*main);
        ASSERT_NE(window, nullptr) << d.Name;
        // Takes the count before raising it: the first use gives 0 and keeps the plain label, the
        // second gives 1 and becomes "TfrmFotoalbum criterion 1". For the criterion cases the
        // number thus equals the kind, with kind 0 unnumbered.
        const int n = seen[d.Name]++;
        captionfit::CheckWindow(
            window.get(),
            QString::fromLatin1(d.Name) + (n > 0 ? QStringLiteral(" %1").arg(n) : QString()), all);
        window->hide();
    }
    // The favourites of the catalogue tree, dropped down from its tool bar.
    FOptions.Favorits()->Add(std::make_unique<TJOVOptionenDataFavorit>(
        QStringLiteral("1"), odfDB, QStringLiteral("Familienfeier im Mai 2024"),
        QStringLiteral("1;2;3")));
    // The favourite is added just before, so the list has an entry with a longish name to measure.
    // It comes after the loop, so the dialogs above that take the options were built without it.
    main->DBTree()->Toolbar()->DropDownFavorits();
    captionfit::CheckWindow(main->DBTree()->Toolbar()->FavoritsPopup(),
                            QStringLiteral("TfrmJOVPopupFavoritSelection"), all);

    // The gathered text is the failure message itself, so the report shows each finding.
    EXPECT_TRUE(all.empty()) << "captions wider than their controls:\n" << all;
}

// Runs the suite against MariaDB alone; a further system in Values would run the whole test once
// more under its own name.
INSTANTIATE_TEST_SUITE_P(Systems, CaptionsFit, testing::Values(testcat::System::MariaDB),
                         [](const auto &info) {
                             // The result becomes part of the test's name, so it may hold only
                             // letters, digits and underscores and has to differ for each system.
                             return std::string(testcat::SystemName(info.param));
                         });
