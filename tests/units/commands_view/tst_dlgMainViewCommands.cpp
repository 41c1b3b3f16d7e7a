// JOVSystem's view commands on the real main window offscreen, over a folder of real photos: the
// full screen and its keys, the slide show on the stepped timer and the input that stops it, the
// photo menus opened during the show (they act on their photo; the full screen's ends with it),
// Ctrl+A, page moves, rotation in folder mode, the gray display, the sort order, the rating
// display outside the catalogue, the two log switches, the help menu's dialogs and the wait of
// the thumbnail double click.

#include "cJOVDLData.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLWorker.h"
#include "claActnMenus.h"
#include "claButtons.h"
#include "claComCtrls.h"
#include "claDialogs.h"
#include "claImage32.h"
#include "claJOVAnimationPanel.h"
#include "claJOVFilmstreifen.h"
#include "claJOVImage.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataJOV.h"
#include "claJOVShapePanel.h"
#include "claJOVThumbMatrix.h"
#include "claJOVThumbnail.h"
#include "claJOVViewToolbar.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claTimer.h"
#include "claTrace.h"
#include "dlgAbout.h"
#include "dlgJOVPopupEditTitel.h"
#include "dlgMain.h"
#include "dlgTest.h"
#include "dlgVollbild.h"
#include "mainwin_handover.h"
#include "mainwin_program.h"
#include "manualclock.h"
#include "pictures.h"
#include "screens.h"
#include "testenv.h"
#include "uFiles.h"
#include "uHelp.h"
#include "uSlideShow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the events of one kind that reach a widget (after the application's hook let them by).
class TEventCounter : public QObject
{
public:
    TEventCounter(QWidget *AWidget, QEvent::Type AType) : FType(AType)
    {
        AWidget->installEventFilter(this);
    }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == FType)
            ++Count;
        return false;
    }

private:
    QEvent::Type FType;
};

class ViewCommandsTest : public ::testing::Test, protected testmain::TMainWindowProgram
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartProgram({QStringLiteral("libRastol.so")}));
        FOptions.JOV()->SetInitView(conInitViewMatrix);
    }
    void TearDown() override { StopProgram(); }

    // ACount camera photos copied into a folder of the test's own as IMG_0.jpg, IMG_1.jpg, ...
    QString Photos(const QString &AFolder, int ACount) const
    {
        const QString folder = testenv::TempFolder() + AFolder + QLatin1Char('/');
        QDir().mkpath(folder);
        const QDir source(testenv::TestDataFolder() + QStringLiteral("jpeg/camera"));
        const QStringList photos =
            source.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
        EXPECT_GE(photos.size(), ACount);
        for (int i = 0; i < ACount; ++i)
            QFile::copy(source.filePath(photos.value(i)),
                        folder + QStringLiteral("IMG_%1.jpg").arg(i));
        return folder;
    }

    // The window at 1200 x 800 with the folder tree pinned, shown and active.
    std::unique_ptr<TfrmMain> OpenMain()
    {
        auto main = std::make_unique<TfrmMain>(&FOptions, &FLanguage);
        main->SetBounds(0, 0, 1200, 800);
        main->PageLeft()->SetFixed(true);
        main->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        QApplication::setActiveWindow(main.get());
        EXPECT_TRUE(testenv::WaitUntil([&] { return QApplication::activeWindow() == main.get(); }));
        return main;
    }

    // Shows the folder with the photo as the active image and waits until the list and the
    // photo have arrived.
    static bool ShowFolder(TfrmMain &AMain, const QString &AFolder, int ACount,
                           const QString &APhoto = QStringLiteral("IMG_0.jpg"))
    {
        EXPECT_TRUE(testmain::HandOver(AMain, {AFolder + APhoto}));
        TJOVDLQueryFile *query = AMain.QueryFile();
        return testenv::WaitUntil(
            [&] {
                return AMain.FindImage().isEmpty() && query->DataList()->Count() == ACount &&
                       ImageArrived(AMain);
            },
            20000);
    }
    static bool ImageArrived(TfrmMain &AMain)
    {
        TJOVDLQuery *query = AMain.CurrentQuery();
        return query->ImageQueryReady() && query->Data()->BitmapOriginalWidth() > 0;
    }
    static int ActiveIndex(TfrmMain &AMain)
    {
        return AMain.CurrentQuery()->DataList()->ActiveItemIndex();
    }
    static QString ActiveName(TfrmMain &AMain)
    {
        const auto *item = dynamic_cast<const TJOVDLDataListItemFile *>(
            AMain.CurrentQuery()->DataList()->ActiveItem());
        return item ? item->DateiName() : QString();
    }
    static int FullScreenRequests()
    {
        int count = 0;
        for (const TDialogRequest &r : testenv::Dialogs())
            if (r.Kind == QLatin1String("TfrmVollBild"))
                ++count;
        return count;
    }
};

// The full screen opens over the shown photo with the list position, Tab does not move the focus
// out of it, and Esc closes it and stops a running slide show on the way.
TEST_F(ViewCommandsTest, FullScreenShowsThePhotoAndEscClosesIt)
{
    const QString folder = Photos(QStringLiteral("Urlaub"), 3);
    auto main = OpenMain();
    ASSERT_TRUE(ShowFolder(*main, folder, 3));
    main->ShowCentreSheet(2);
    TfrmVollBild *full = main->Vollbild();
    ASSERT_NE(full, nullptr);

    testenv::ShowModalWindows();
    testenv::ExpectModalWindow();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(full));
        // The offscreen platform leaves activation to the program: the user's click on it.
        QApplication::setActiveWindow(full);
        ASSERT_TRUE(testenv::WaitUntil([&] { return QApplication::activeWindow() == full; }));
        EXPECT_TRUE(full->isVisible());
        EXPECT_EQ(full->LblListPosition()->Caption(), QStringLiteral("Bild 1 von 3"));
        EXPECT_EQ(full->Image()->Query(), main->CurrentQuery());
        full->Image()->setFocus();
        QApplication::processEvents();
        testscreens::Save(full, QStringLiteral("dlgMain_vollbild"));
        // Tab is swallowed: the focus stays on the picture.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), focus);
        EXPECT_TRUE(full->isVisible());
        // The right arrow runs the window's next-image command.
        QTest::keyClick(focus, Qt::Key_Right);
        EXPECT_EQ(ActiveIndex(*main), 1);
        EXPECT_EQ(full->LblListPosition()->Caption(), QStringLiteral("Bild 2 von 3"));
        main->Command(QStringLiteral("AcListSlideshow"))->Execute();
        EXPECT_TRUE(main->SlideShow()->Running());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        checked = true;
        if (full->isVisible())
            full->Close();
    });
    // The double click on the single image opens it.
    ASSERT_NE(main->ImgBigPreview()->OnDblClick, nullptr);
    main->ImgBigPreview()->OnDblClick(main->ImgBigPreview());
    EXPECT_TRUE(checked);
    EXPECT_FALSE(full->isVisible());
    EXPECT_FALSE(main->SlideShow()->Running());
    EXPECT_FALSE(main->Command(QStringLiteral("AcListSlideshow"))->Checked());
    EXPECT_EQ(FullScreenRequests(), 1);
    // The window keeps the image last shown.
    EXPECT_EQ(ActiveIndex(*main), 1);
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

// The show moves once a second, stops after the tick that finds the last image and keeps it.
TEST_F(ViewCommandsTest, SlideShowStepsAndStopsAtTheLastImage)
{
    const QString folder = Photos(QStringLiteral("Diashow"), 3);
    auto main = OpenMain();
    ASSERT_TRUE(ShowFolder(*main, folder, 3));
    TManualTimerClock clock;
    TAction *show = main->Command(QStringLiteral("AcListSlideshow"));
    ASSERT_TRUE(show->Enabled());
    EXPECT_EQ(show->Hint(), QStringLiteral("Diashow starten"));
    show->Execute();
    EXPECT_TRUE(show->Checked());
    EXPECT_EQ(show->Hint(), QStringLiteral("Diashow beenden"));
    struct Step
    {
        int Ms, Index;
        bool Running;
    } steps[] = {{999, 0, true}, {1, 1, true}, {1000, 2, true}, {1000, 2, false}, {3000, 2, false}};
    for (const Step &s : steps) {
        TTimerClock::Step(s.Ms);
        EXPECT_EQ(ActiveIndex(*main), s.Index) << "after " << s.Ms << " ms";
        EXPECT_EQ(main->SlideShow()->Running(), s.Running) << "after " << s.Ms << " ms";
    }
    EXPECT_FALSE(show->Checked());
    EXPECT_EQ(show->Hint(), QStringLiteral("Diashow starten"));
    EXPECT_EQ(main->StatusText(2), QStringLiteral("Bild 3 von 3"));
}

// Keys, button releases, double clicks, the wheel and a menu that opens stop a running show;
// pressing a button down does not. The wheel still reaches the widget it was turned over. The
// same holds while the program has no active window (as after a window closed under its menu).
TEST_F(ViewCommandsTest, InputStopsTheSlideShow)
{
    const QString folder = Photos(QStringLiteral("Eingaben"), 3);
    auto main = OpenMain();
    ASSERT_TRUE(ShowFolder(*main, folder, 3));
    TManualTimerClock clock;
    QWidget *bar = main->StatusBar();
    TEventCounter wheels(bar, QEvent::Wheel);
    const QPoint at(20, 8);
    struct Case
    {
        const char *Name;
        std::function<void()> Input;
        bool Stops;
    } cases[] = {
        {"a key", [&] { QTest::keyClick(main->ThumbMatrix(), Qt::Key_Shift); }, true},
        {"a button pressed down", [&] { QTest::mousePress(bar, Qt::LeftButton, {}, at); }, false},
        {"its release", [&] { QTest::mouseRelease(bar, Qt::LeftButton, {}, at); }, true},
        {"a right click", [&] { QTest::mouseClick(bar, Qt::RightButton, {}, at); }, true},
        {"a double click", [&] { QTest::mouseDClick(bar, Qt::MiddleButton, {}, at); }, true},
        {"the wheel",
         [&] {
             QWheelEvent wheel(QPointF(at), QPointF(bar->mapToGlobal(at)), QPoint(), QPoint(0, 120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(bar, &wheel);
         },
         true},
        {"a menu that opens",
         [&] {
             main->ImgPreview()->OnPopUpMenu(main->ImgPreview(), 40, 60);
             EXPECT_NE(main->PopUpImage()->Menu(), nullptr);
             main->PopUpImage()->ClosePopup();
         },
         true},
    };
    for (const bool active : {true, false}) {
        QApplication::setActiveWindow(active ? main.get() : nullptr);
        ASSERT_EQ(QApplication::activeWindow(), active ? main.get() : nullptr);
        for (const Case &c : cases) {
            SCOPED_TRACE(active ? "the window active" : "no active window");
            main->Command(QStringLiteral("AcNavFirst"))->Execute();
            if (!main->SlideShow()->Running())
                main->Command(QStringLiteral("AcListSlideshow"))->Execute();
            ASSERT_TRUE(main->SlideShow()->Running()) << c.Name;
            c.Input();
            EXPECT_EQ(main->SlideShow()->Running(), !c.Stops) << c.Name;
            EXPECT_EQ(main->Command(QStringLiteral("AcListSlideshow"))->Checked(), !c.Stops)
                << c.Name;
            TTimerClock::Step(1000);
            EXPECT_EQ(ActiveIndex(*main), c.Stops ? 0 : 1) << c.Name;
        }
    }
    EXPECT_EQ(wheels.Count, 2) << "the wheel is not taken from its widget";
    main->SlideShow()->Stop();
}

// The entries of a menu's submenu by their captions (nullptr when there is none).
QAction *MenuEntry(QMenu *AMenu, const QString &ASub, const QString &AEntry)
{
    if (!AMenu)
        return nullptr;
    for (QAction *a : AMenu->actions()) {
        if (!ASub.isEmpty() && a->menu() && a->text() == ASub)
            return MenuEntry(a->menu(), QString(), AEntry);
        if (ASub.isEmpty() && !a->menu() && a->text() == AEntry)
            return a;
    }
    return nullptr;
}

// A user's steps, offscreen: the full screen, a right click on its picture, Esc (the full screen
// closes, and its menu with it), Esc again; then the slide show over the film strip and a right
// click on the preview while the second photo shows. The menu stops the show; its Aktuelles Bild
// › Löschen deletes the photo the menu was opened on, which the list shows again when the
// question comes, also when the list moved on while the menu was open. A photo no longer listed
// is deleted by no entry: the user is told.
TEST_F(ViewCommandsTest, AMenuDuringTheSlideShowStopsItAndDeletesItsPhoto)
{
    const QString folder = Photos(QStringLiteral("Reise"), 6);
    const QString other = Photos(QStringLiteral("Anderswo"), 1);
    auto main = OpenMain();
    ASSERT_TRUE(ShowFolder(*main, folder, 6));
    main->ShowCentreSheet(1);
    QApplication::processEvents();
    TfrmVollBild *full = main->Vollbild();

    testenv::ShowModalWindows();
    testenv::ExpectModalWindow();
    QPointer<QMenu> fullMenu;
    bool menuOpened = false;
    QTimer::singleShot(0, [&] {
        // However the steps end, the full screen closes, so that its modal loop ends.
        const std::unique_ptr<TfrmVollBild, void (*)(TfrmVollBild *)> closing(
            full, [](TfrmVollBild *AFull) {
                if (AFull->isVisible())
                    AFull->Close();
            });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(full));
        QApplication::setActiveWindow(full);
        ASSERT_TRUE(testenv::WaitUntil([&] { return QApplication::activeWindow() == full; }));
        TImage32 *surface = full->Image()->GetImage();
        QTest::mouseClick(surface, Qt::RightButton, {}, surface->rect().center());
        fullMenu = full->PopUpImage()->Menu();
        menuOpened = fullMenu != nullptr;
        if (fullMenu)
            QTest::keyClick(fullMenu.data(), Qt::Key_Escape);
    });
    main->ImgPreview()->OnDblClick(main->ImgPreview());
    EXPECT_FALSE(full->isVisible());
    EXPECT_TRUE(menuOpened) << "no menu on the full screen";
    EXPECT_TRUE(!fullMenu || !fullMenu->isVisible()) << "the full screen's menu outlived it";
    if (fullMenu)
        fullMenu->close();
    QTest::keyClick(main.get(), Qt::Key_Escape);

    struct TAsked
    {
        QString Text, Shown;
    };
    std::vector<TAsked> asked;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        asked.push_back({r.Text, QFileInfo(ActiveName(*main)).fileName()});
        return int(mrYes);
    });
    TManualTimerClock clock;
    const QString question = QStringLiteral("Soll das gezeigte Bild gelöscht werden?");
    struct Case
    {
        const char *Name;
        const char *Opened; // the second photo of the list, when the menu opens on it
        std::function<void()> Meanwhile;
        std::vector<const char *> Left;
        bool Told;
    } cases[] = {
        {"as it was opened",
         "IMG_1.jpg",
         [] {},
         {"IMG_0.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg", "IMG_5.jpg"},
         false},
        {"another photo handed over meanwhile",
         "IMG_2.jpg",
         [&] {
             EXPECT_TRUE(testmain::HandOver(*main, {folder + QStringLiteral("IMG_4.jpg")}));
             EXPECT_TRUE(testenv::WaitUntil(
                 [&] { return ActiveName(*main).endsWith(QStringLiteral("/IMG_4.jpg")); }, 20000));
         },
         {"IMG_0.jpg", "IMG_3.jpg", "IMG_4.jpg", "IMG_5.jpg"},
         false},
        {"another folder shown meanwhile",
         "IMG_3.jpg",
         [&] {
             EXPECT_TRUE(testmain::HandOver(*main, {other + QStringLiteral("IMG_0.jpg")}));
             EXPECT_TRUE(
                 testenv::WaitUntil([&] { return ActiveName(*main).startsWith(other); }, 20000));
         },
         {"IMG_0.jpg", "IMG_3.jpg", "IMG_4.jpg", "IMG_5.jpg"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        asked.clear();
        FErrors.clear();
        ASSERT_TRUE(ShowFolder(*main, folder, int(QDir(folder).entryList(QDir::Files).size())));
        if (!main->SlideShow()->Running())
            main->Command(QStringLiteral("AcListSlideshow"))->Execute();
        ASSERT_TRUE(main->SlideShow()->Running());
        TTimerClock::Step(1000);
        ASSERT_TRUE(ActiveName(*main).endsWith(QLatin1Char('/') + QLatin1String(c.Opened)))
            << ActiveName(*main).toStdString();
        TImage32 *preview = main->ImgPreview()->GetImage();
        QTest::mouseClick(preview, Qt::RightButton, {}, preview->rect().center());
        QMenu *menu = main->PopUpImage()->Menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(main->SlideShow()->Running()) << "the menu did not stop the show";
        TTimerClock::Step(3000);
        EXPECT_TRUE(ActiveName(*main).endsWith(QLatin1Char('/') + QLatin1String(c.Opened)))
            << "the show went on under the menu to " << ActiveName(*main).toStdString();
        c.Meanwhile();
        QAction *remove =
            MenuEntry(menu, QStringLiteral("Aktuelles Bild"), QStringLiteral("Löschen"));
        ASSERT_NE(remove, nullptr);
        remove->trigger();
        menu->close();
        const int done = main->Worker()->WorkerDoneCount();
        QApplication::processEvents();
        if (c.Told) {
            EXPECT_TRUE(asked.empty());
            ASSERT_EQ(FErrors.size(), 1);
            EXPECT_TRUE(FErrors[0].contains(QLatin1String(c.Opened))) << FErrors[0].toStdString();
        } else {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].Text, question);
            EXPECT_EQ(asked[0].Shown, QLatin1String(c.Opened)) << "the question came with another";
            EXPECT_TRUE(testenv::WaitUntil([&] { return main->Worker()->WorkerDoneCount() > done; },
                                           20000));
            EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
        }
        QStringList left;
        for (const char *name : c.Left)
            left << QLatin1String(name);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), left);
    }
    TDialogs::SetPresenter(nullptr);
}

// The full screen's turn entries act on the photo its menu was opened on: when the list has moved
// on under the menu, nothing turns and the user is told which photo the menu was meant for; on the
// photo still shown, the entry turns it.
TEST_F(ViewCommandsTest, TheFullScreensMenuTurnsOnlyThePhotoItWasOpenedOn)
{
    const QString folder = Photos(QStringLiteral("Drehen"), 3);
    auto main = OpenMain();
    ASSERT_TRUE(ShowFolder(*main, folder, 3));
    main->ShowCentreSheet(1);
    TfrmVollBild *full = main->Vollbild();
    TJOVDLDataList *list = main->QueryFile()->DataList();
    auto orientation = [&](int AIndex) { return list->Get(AIndex)->Orientation(); };
    const TJOVDLOrientation own[] = {orientation(0), orientation(1), orientation(2)};
    // A photo keeps its own orientation; one not known yet becomes known as upright once the
    // list's thread has read its EXIF data (these photos are stored upright), which is no turn.
    auto kept = [&](int AIndex) {
        const TJOVDLOrientation now = orientation(AIndex);
        return now == own[AIndex] || (own[AIndex] == dlOrientationUnknown && now == dlOrientation0);
    };

    testenv::ShowModalWindows();
    testenv::ExpectModalWindow();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        // However the steps end, the full screen closes, so that its modal loop ends.
        const std::unique_ptr<TfrmVollBild, void (*)(TfrmVollBild *)> closing(
            full, [](TfrmVollBild *AFull) { AFull->Close(); });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(full));
        QApplication::setActiveWindow(full);
        ASSERT_TRUE(testenv::WaitUntil([&] { return QApplication::activeWindow() == full; }));
        TImage32 *surface = full->Image()->GetImage();
        struct Case
        {
            const char *Name;
            bool Moves;
            int Turned; // the list position that turns; -1 none
        } cases[] = {{"the list moved on under the menu", true, -1},
                     {"the photo still shown", false, 1}};
        for (const Case &c : cases) {
            SCOPED_TRACE(c.Name);
            FErrors.clear();
            const int opened = ActiveIndex(*main);
            QTest::mouseClick(surface, Qt::RightButton, {}, surface->rect().center());
            QMenu *menu = full->PopUpImage()->Menu();
            ASSERT_NE(menu, nullptr);
            if (c.Moves)
                main->Command(QStringLiteral("AcNavNext"))->Execute();
            ASSERT_TRUE(testenv::WaitUntil([&] { return ImageArrived(*main); }, 10000));
            QAction *turn = MenuEntry(menu, QString(), QStringLiteral("Nach rechts drehen"));
            ASSERT_NE(turn, nullptr);
            ASSERT_TRUE(turn->isEnabled());
            turn->trigger();
            menu->close();
            QApplication::processEvents();
            for (int i = 0; i < 3; ++i) {
                if (i == c.Turned)
                    EXPECT_EQ(orientation(i), dlOrientation90) << i;
                else
                    EXPECT_TRUE(kept(i))
                        << i << ": " << int(own[i]) << " -> " << int(orientation(i));
            }
            if (c.Turned < 0) {
                ASSERT_EQ(FErrors.size(), 1);
                EXPECT_TRUE(FErrors[0].contains(QStringLiteral("IMG_%1.jpg").arg(opened)))
                    << FErrors[0].toStdString();
            } else {
                EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
            }
        }
        checked = true;
    });
    main->ImgPreview()->OnDblClick(main->ImgPreview());
    EXPECT_TRUE(checked);
}

// A click on the show's own tool button, shown down while the show runs, stops the show and does
// not start it again; the button comes up.
TEST_F(ViewCommandsTest, ClickOnTheShowsOwnButtonOnlyStopsIt)
{
    const QString folder = Photos(QStringLiteral("Knopf"), 3);
    auto main = OpenMain();
    ASSERT_TRUE(ShowFolder(*main, folder, 3));
    main->ShowCentreSheet(1);
    TManualTimerClock clock;
    // The view tool bar under the strip's preview.
    TJOVViewToolbar *toolbar = nullptr;
    for (QObject *child : main->ImgPreview()->parentWidget()->children())
        if (auto *bar = dynamic_cast<TJOVViewToolbar *>(child))
            toolbar = bar;
    ASSERT_NE(toolbar, nullptr);
    TSpeedButton *button = toolbar->Button(TJOVViewToolbar::btSlideShow);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(main->SlideShow()->Running()) << "the button starts the show";
    EXPECT_TRUE(button->Down());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(main->SlideShow()->Running());
    EXPECT_FALSE(button->Down());
    TTimerClock::Step(2000);
    EXPECT_EQ(ActiveIndex(*main), 0);
    // The next click starts it again.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(main->SlideShow()->Running());
    main->SlideShow()->Stop();
}

// Ctrl+A marks every thumbnail on the grid and the strip, exactly with Ctrl alone.
TEST_F(ViewCommandsTest, CtrlAMarksAllOnGridAndStrip)
{
    const QString folder = Photos(QStringLiteral("Markieren"), 3);
    auto main = OpenMain();
    ASSERT_TRUE(ShowFolder(*main, folder, 3));
    TJOVDLDataList *list = main->QueryFile()->DataList();
    struct Case
    {
        const char *Name;
        int Sheet;
        Qt::KeyboardModifiers Keys;
        int Marked;
    } cases[] = {
        {"Ctrl+A on the grid", 0, Qt::ControlModifier, 3},
        {"Ctrl+A on the strip", 1, Qt::ControlModifier, 3},
        {"Ctrl+Shift+A on the grid", 0, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {"Ctrl+Alt+A on the grid", 0, Qt::ControlModifier | Qt::AltModifier, 0},
        {"A alone on the grid", 0, Qt::NoModifier, 0},
        {"Ctrl+A on the single image", 2, Qt::ControlModifier, 0},
        {"Ctrl+A on the information view", 3, Qt::ControlModifier, 0},
    };
    for (const Case &c : cases) {
        main->ShowCentreSheet(c.Sheet);
        list->SetSelectedNone();
        QWidget *target = c.Sheet == 1   ? static_cast<QWidget *>(main->Filmstreifen())
                          : c.Sheet == 0 ? static_cast<QWidget *>(main->ThumbMatrix())
                                         : static_cast<QWidget *>(main.get());
        QTest::keyClick(target, Qt::Key_A, c.Keys);
        EXPECT_EQ(list->SelectionCount(), c.Marked) << c.Name;
    }
}

// Ctrl+A, Ctrl+C and Ctrl+V in a text field act on its text, also in the title editor over a
// thumbnail (a popup, which never becomes the active window) while the grid or the strip shows:
// the keys reach the window as a user's keys do, and no thumbnail is marked.
TEST_F(ViewCommandsTest, CtrlAInATextFieldMarksItsTextAndNoThumbnail)
{
    const QString folder = Photos(QStringLiteral("Texte"), 3);
    auto main = OpenMain();
    ASSERT_TRUE(ShowFolder(*main, folder, 3));
    TJOVDLDataList *list = main->QueryFile()->DataList();
    struct Case
    {
        const char *Name;
        int Sheet;
        TJOVThumbView *View;
    } cases[] = {
        {"the title editor over a thumbnail of the grid", 0, main->ThumbMatrix()},
        {"the title editor over a thumbnail of the strip", 1, main->Filmstreifen()},
    };
    const QString typed = QStringLiteral("Sonnenuntergang am See");
    for (const Case &c : cases) {
        main->ShowCentreSheet(c.Sheet);
        list->SetSelectedNone();
        TfrmJOVPopupEditTitel *popup = c.View->Thumbnail()->PopupEditTitel();
        const QString title = list->ActiveItem()->Titel();
        c.View->Thumbnail()->ShowPopupEditTitel(c.View, list->ActiveItem());
        ASSERT_TRUE(testenv::WaitUntil([&] { return popup->isVisible(); })) << c.Name;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup)) << c.Name;
        QLineEdit *field = popup->edtTitel->Editor();
        ASSERT_TRUE(testenv::WaitUntil([&] { return field->hasFocus(); })) << c.Name;
        field->setText(typed);
        ASSERT_FALSE(field->hasSelectedText());
        // The keys go to the main window, as the screen delivers them; the open popup takes them.
        QWindow *window = main->windowHandle();
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(field->selectedText(), typed) << c.Name;
        EXPECT_EQ(list->SelectionCount(), 0) << c.Name;
        QApplication::processEvents();
        const QImage picture =
            testscreens::Save(popup, QStringLiteral("dlgMain_title_editor_ctrl_a_%1").arg(c.Sheet));
        const QRgb highlight = field->palette().color(QPalette::Highlight).rgb();
        int marked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                marked += (picture.pixel(x, y) & 0xFFFFFF) == (highlight & 0xFFFFFF);
        EXPECT_GT(marked, 100) << c.Name << ": the marked text shows";
        QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), typed) << c.Name;
        QGuiApplication::clipboard()->setText(QStringLiteral("Meer"));
        QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text(), QStringLiteral("Meer")) << c.Name;
        EXPECT_EQ(list->SelectionCount(), 0) << c.Name;
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(testenv::WaitUntil([&] { return !popup->isVisible(); })) << c.Name;
        EXPECT_EQ(list->ActiveItem()->Titel(), title) << c.Name << ": Esc changes nothing";
        // With the popup closed, Ctrl+A on the sheet marks every thumbnail again.
        c.View->setFocus();
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(list->SelectionCount(), 3) << c.Name;
    }
}

// Page up and down move five images from the active one, clamped to the list's ends, whatever
// the grid shows at once.
TEST_F(ViewCommandsTest, PageMovesFiveImagesClamped)
{
    const QString three = Photos(QStringLiteral("Drei"), 3);
    const QString seven = Photos(QStringLiteral("Sieben"), 7);
    auto main = OpenMain();
    ASSERT_TRUE(ShowFolder(*main, three, 3));
    ASSERT_TRUE(main->Command(QStringLiteral("AcNavPageDown"))->Enabled());
    main->Command(QStringLiteral("AcNavPageDown"))->Execute();
    EXPECT_EQ(ActiveIndex(*main), 2) << "with three images page down reaches the last";

    ASSERT_TRUE(ShowFolder(*main, seven, 7));
    ASSERT_GT(main->ThumbMatrix()->MaxVisible() - main->ThumbMatrix()->MinVisible() + 1, 5)
        << "the grid shows more than five at once";
    struct Step
    {
        const char *Command;
        int Index;
    } steps[] = {
        {"AcNavPageDown", 5}, {"AcNavPageDown", 6}, {"AcNavPageUp", 1}, {"AcNavPageUp", 0}};
    for (const Step &s : steps) {
        main->Command(QLatin1String(s.Command))->Execute();
        EXPECT_EQ(ActiveIndex(*main), s.Index) << s.Command;
    }
}

// The zoom commands zoom the strip's preview or the single image, whichever is shown, and keep
// 100 % and fit offered exactly when they would change something.
TEST_F(ViewCommandsTest, ZoomCommandsZoomTheShownViewAndTheirStatesFollow)
{
    const QString folder = Photos(QStringLiteral("Zoom"), 3);
    auto main = OpenMain();
    ASSERT_TRUE(ShowFolder(*main, folder, 3));
    TAction *zoom100 = main->Command(QStringLiteral("AcImgZoom100"));
    TAction *fit = main->Command(QStringLiteral("AcImgZoomFit"));
    for (const int sheet : {1, 2}) {
        main->ShowCentreSheet(sheet);
        TJOVImage *shown = sheet == 1 ? main->ImgPreview() : main->ImgBigPreview();
        TJOVImage *other = sheet == 1 ? main->ImgBigPreview() : main->ImgPreview();
        const double otherZoom = other->ZoomFaktor();
        struct Step
        {
            const char *Command;
            bool Enabled100, EnabledFit;
        } steps[] = {{"AcImgZoom100", false, true},
                     {"AcImgZoomIn", true, true},
                     {"AcImgZoomFit", true, false},
                     {"AcImgZoomOut", true, true}};
        double before = shown->ZoomFaktor();
        for (const Step &s : steps) {
            ASSERT_TRUE(main->Command(QLatin1String(s.Command))->Enabled()) << s.Command;
            main->Command(QLatin1String(s.Command))->Execute();
            EXPECT_EQ(zoom100->Enabled(), s.Enabled100) << s.Command;
            EXPECT_EQ(fit->Enabled(), s.EnabledFit) << s.Command;
            if (QLatin1String(s.Command) == QLatin1String("AcImgZoom100")) {
                EXPECT_DOUBLE_EQ(shown->ZoomFaktor(), 1.0);
            } else if (QLatin1String(s.Command) == QLatin1String("AcImgZoomIn")) {
                EXPECT_GT(shown->ZoomFaktor(), before);
            } else if (QLatin1String(s.Command) == QLatin1String("AcImgZoomOut")) {
                EXPECT_LT(shown->ZoomFaktor(), before);
            }
            before = shown->ZoomFaktor();
        }
        EXPECT_DOUBLE_EQ(other->ZoomFaktor(), otherZoom) << "the hidden view keeps its zoom";
        // A view that changed its zoom by itself offers both again.
        main->Command(QStringLiteral("AcImgZoom100"))->Execute();
        shown->OnZoomChanged(shown);
        EXPECT_TRUE(zoom100->Enabled());
        EXPECT_TRUE(fit->Enabled());
    }
}

// The single view smooths the photo it fits into the window (each shown pixel averages the
// picture's pixels under it) and picks pixels only while the user drags the zoomed photo; when
// the drag ends the smoothing comes back.
TEST_F(ViewCommandsTest, TheViewerSmoothsThePhotoExceptWhileItIsDragged)
{
    const QString folder = Photos(QStringLiteral("Glatt"), 1);
    auto main = OpenMain();
    ASSERT_TRUE(ShowFolder(*main, folder, 1));
    main->ShowCentreSheet(2);
    QApplication::processEvents();
    TJOVImage *view = main->ImgBigPreview();
    ASSERT_TRUE(testenv::WaitUntil([&] { return view->DataBitmap() != nullptr; }));
    const TBitmap32 *picture = view->DataBitmap();
    EXPECT_EQ(picture->ResamplerClassName(), QStringLiteral("TLinearResampler"));

    // Fitted: the shown picture is the smoothed one, not the one picked pixel by pixel.
    const TBitmap32 &shown = view->GetImage()->Bitmap();
    const TPoint base = view->BasePos();
    const TRect full{base.X, base.Y, base.X + int(picture->Width() * view->GetDataBitmapZoom()),
                     base.Y + int(picture->Height() * view->GetDataBitmapZoom())};
    const TRect inner{full.Left + 2, full.Top + 2, full.Right - 2, full.Bottom - 2};
    ASSERT_GT(inner.Width(), 100);
    const double smooth =
        testpictures::MeanDistanceTo(shown, inner, *picture, full, "TLinearResampler");
    const double picked =
        testpictures::MeanDistanceTo(shown, inner, *picture, full, "TNearestResampler");
    EXPECT_LT(smooth, picked) << "smoothed " << smooth << ", picked " << picked;
    testscreens::Save(view, QStringLiteral("dlgMain_viewer_fit"));

    // Zoomed in and dragged: picked while the mouse is down, smoothed again when it is up.
    main->Command(QStringLiteral("AcImgZoomIn"))->Execute();
    main->Command(QStringLiteral("AcImgZoomIn"))->Execute();
    TImage32 *surface = view->GetImage();
    const QPoint middle(surface->width() / 2, surface->height() / 2);
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(view->DataBitmap()->ResamplerClassName(), QStringLiteral("TNearestResampler"));
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, middle + QPoint(-30, -20));
    EXPECT_EQ(view->DataBitmap()->ResamplerClassName(), QStringLiteral("TLinearResampler"));
}

// In folder mode a turn lives in memory only: image and list item turn, nothing is queued, and
// the folder shown again brings the file's own orientation back.
TEST_F(ViewCommandsTest, RotationInFolderModeStaysInMemory)
{
    const QString folder = Photos(QStringLiteral("Drehen"), 3);
    auto main = OpenMain();
    ASSERT_TRUE(ShowFolder(*main, folder, 3));
    main->ShowCentreSheet(1);
    ASSERT_TRUE(testenv::WaitUntil([&] { return main->Worker()->WorkerTodoCount() == 0; }));
    const int done = main->Worker()->WorkerDoneCount();
    TJOVDLData *data = main->QueryFile()->Data();
    const TJOVDLOrientation own = data->Orientation();
    ASSERT_EQ(own, dlOrientation0);
    const int width = data->BitmapOriginalWidth(), height = data->BitmapOriginalHeight();
    ASSERT_TRUE(main->Command(QStringLiteral("AcImgRotateRight"))->Enabled());
    struct Step
    {
        const char *Command;
        TJOVDLOrientation Orientation;
    } steps[] = {{"AcImgRotateRight", dlOrientation90},
                 {"AcImgRotateRight", dlOrientation180},
                 {"AcImgRotateLeft", dlOrientation90},
                 {"AcImgRotateLeft", dlOrientation0},
                 {"AcImgRotateLeft", dlOrientation270}};
    for (const Step &s : steps) {
        main->Command(QLatin1String(s.Command))->Execute();
        EXPECT_EQ(data->Orientation(), s.Orientation) << s.Command;
        EXPECT_EQ(main->QueryFile()->DataList()->ActiveItem()->Orientation(), s.Orientation);
    }
    EXPECT_EQ(data->BitmapOriginalWidth(), height) << "the picture lies on its side";
    EXPECT_EQ(data->BitmapOriginalHeight(), width);
    EXPECT_EQ(main->Worker()->WorkerTodoCount(), 0);
    EXPECT_EQ(main->Worker()->WorkerDoneCount(), done) << "nothing was queued";

    ASSERT_TRUE(ShowFolder(*main, folder, 3, QStringLiteral("IMG_1.jpg")));
    ASSERT_TRUE(ShowFolder(*main, folder, 3));
    EXPECT_EQ(main->QueryFile()->Data()->Orientation(), own);
    EXPECT_EQ(main->QueryFile()->Data()->BitmapOriginalWidth(), width);
}

// Strongly coloured pixels of a picture of a widget (in a part of it).
int ColouredPixels(QWidget *AWidget, QRect APart = {})
{
    const QImage picture = testscreens::Grab(AWidget);
    const QRect part = APart.isNull() ? picture.rect() : APart & picture.rect();
    int count = 0;
    for (int y = part.top(); y <= part.bottom(); y += 2)
        for (int x = part.left(); x <= part.right(); x += 2) {
            const QRgb p = picture.pixel(x, y);
            if (std::abs(qRed(p) - qGreen(p)) > 30 || std::abs(qGreen(p) - qBlue(p)) > 30)
                ++count;
        }
    return count;
}

// Gray reaches the grid, the strip, both image views, the full screen and the information view;
// colour brings the colours back.
TEST_F(ViewCommandsTest, GrayDisplayReachesEveryView)
{
    const QString folder = Photos(QStringLiteral("Grau"), 3);
    auto main = OpenMain();
    ASSERT_TRUE(ShowFolder(*main, folder, 3));
    main->ShowCentreSheet(1);
    QApplication::processEvents();
    const QRect all = main->ImgPreview()->rect();
    const QRect middle(all.width() * 3 / 10, all.height() * 3 / 10, all.width() * 2 / 5,
                       all.height() * 2 / 5);
    ASSERT_GT(ColouredPixels(main->ImgPreview(), middle), 100) << "the photo is in colour";
    EXPECT_FALSE(main->Command(QStringLiteral("AcImgImageOrg"))->Enabled());
    for (const bool gray : {true, false}) {
        main->Command(gray ? QStringLiteral("AcImgImageGray") : QStringLiteral("AcImgImageOrg"))
            ->Execute();
        EXPECT_EQ(main->ThumbMatrix()->OptShowGray(), gray);
        EXPECT_EQ(main->Filmstreifen()->OptShowGray(), gray);
        EXPECT_EQ(main->ImgPreview()->ShowGrayImage(), gray);
        EXPECT_EQ(main->ImgBigPreview()->ShowGrayImage(), gray);
        EXPECT_EQ(main->Vollbild()->Image()->ShowGrayImage(), gray);
        EXPECT_EQ(main->Command(QStringLiteral("AcImgImageOrg"))->Enabled(), gray);
        EXPECT_EQ(main->Command(QStringLiteral("AcImgImageGray"))->Enabled(), !gray);
        QApplication::processEvents();
        testscreens::Save(main->PageClient(),
                          gray ? QStringLiteral("dlgMain_gray") : QStringLiteral("dlgMain_colour"));
        if (gray) {
            // The middle of the picture; the header's state icon keeps its colour.
            EXPECT_EQ(ColouredPixels(main->ImgPreview(), middle), 0);
        } else {
            EXPECT_GT(ColouredPixels(main->ImgPreview(), middle), 100);
        }
    }
}

// A sort command orders both lists, is kept in the options and runs again at the next start; the
// active image keeps its place, and the position shown follows it.
TEST_F(ViewCommandsTest, SortOrderIsKeptInTheOption)
{
    const QString folder = Photos(QStringLiteral("Sortieren"), 3);
    {
        auto main = OpenMain();
        ASSERT_TRUE(ShowFolder(*main, folder, 3));
        EXPECT_TRUE(main->Command(QStringLiteral("AcSubSortNameAsc"))->Checked());
        EXPECT_EQ(main->StatusText(2), QStringLiteral("Bild 1 von 3"));
        main->Command(QStringLiteral("AcSubSortNameDesc"))->Execute();
        EXPECT_TRUE(main->Command(QStringLiteral("AcSubSortNameDesc"))->Checked());
        EXPECT_FALSE(main->Command(QStringLiteral("AcSubSortNameAsc"))->Checked());
        EXPECT_EQ(FOptions.JOV()->AutoSortOrder(), int(soNameDesc));
        EXPECT_EQ(main->QueryFile()->DataList()->SortOrder(), soNameDesc);
        EXPECT_EQ(main->QueryDB()->DataList()->SortOrder(), soNameDesc);
        EXPECT_TRUE(ActiveName(*main).endsWith(QStringLiteral("/IMG_0.jpg")))
            << ActiveName(*main).toStdString();
        EXPECT_EQ(ActiveIndex(*main), 2);
        EXPECT_EQ(main->StatusText(2), QStringLiteral("Bild 3 von 3"));
        EXPECT_FALSE(main->Command(QStringLiteral("AcNavNext"))->Enabled());
        EXPECT_TRUE(main->Command(QStringLiteral("AcNavPrev"))->Enabled());
    }
    FOptions.JOV()->SetAutoSortOrder(4);
    auto main = OpenMain();
    EXPECT_TRUE(main->Command(QStringLiteral("AcSubSortFilterAsc"))->Checked());
    EXPECT_EQ(main->QueryFile()->DataList()->SortOrder(), soFilterAsc);
    EXPECT_EQ(main->QueryDB()->DataList()->SortOrder(), soFilterAsc);
}

// The rating display belongs to the catalogue: in folder mode its commands change nothing.
TEST_F(ViewCommandsTest, RatingDisplayIsIgnoredInFolderMode)
{
    auto main = OpenMain();
    FOptions.JOV()->SetInitRatingImage(conRatingNone);
    FOptions.JOV()->SetInitRatingThumb(conRatingNone);
    const TConfigRating image = main->ImgPreview()->OptShowRating();
    for (const char *name : {"AcViewRatingImageMan", "AcViewRatingImageAuto",
                             "AcViewRatingThumbMan", "AcViewRatingThumbAuto"}) {
        main->Command(QLatin1String(name))->Execute();
        EXPECT_FALSE(main->Command(QLatin1String(name))->Checked()) << name;
    }
    EXPECT_EQ(FOptions.JOV()->InitRatingImage(), conRatingNone);
    EXPECT_EQ(FOptions.JOV()->InitRatingThumb(), conRatingNone);
    EXPECT_EQ(main->ImgPreview()->OptShowRating(), image);
    EXPECT_EQ(main->ThumbMatrix()->OptShowRating(), conRatingNone);
    EXPECT_EQ(main->Filmstreifen()->OptShowRating(), conRatingNone);
}

// The start settings: the view is written at once; the catalogue as start tree only with the
// automatic connection, else the folder tree stays.
TEST_F(ViewCommandsTest, StartSettingsAreWritten)
{
    auto main = OpenMain();
    main->Command(QStringLiteral("AcViewStartViewInfo"))->Execute();
    EXPECT_TRUE(main->Command(QStringLiteral("AcViewStartViewInfo"))->Checked());
    EXPECT_EQ(main->CentreSheet(), 0) << "the sheet shown stays";
    FOptions.JOV()->SetDBAutoConnect(false);
    main->SetInitTree(conInitTreeDB);
    EXPECT_EQ(FOptions.JOV()->InitTree(), conInitTreeFile);
    EXPECT_TRUE(main->Command(QStringLiteral("AcViewStartTreeFile"))->Checked());
    FOptions.JOV()->SetDBAutoConnect(true);
    main->EnableDisableDBFunctions();
    main->Command(QStringLiteral("AcViewStartTreeDB"))->Execute();
    EXPECT_TRUE(main->Command(QStringLiteral("AcViewStartTreeDB"))->Checked());

    // What was written is what a fresh start reads.
    TJOVOptionen again;
    ASSERT_TRUE(again.ReadConfig());
    EXPECT_EQ(again.JOV()->InitView(), conInitViewInfo);
    EXPECT_EQ(again.JOV()->InitTree(), conInitTreeDB);
}

// The help menu's log switches open and close the trace and SQL log files (rewritten when they
// open) and show the log indicator beside the worker status.
TEST_F(ViewCommandsTest, LogSwitchesWriteTheirFiles)
{
    auto main = OpenMain();
    const QString trace = FOptions.AppDataFolder() + QStringLiteral("jovtrace.log");
    const QString sql = FOptions.AppDataFolder() + QStringLiteral("jovdblog.log");
    for (const QString &file : {trace, sql}) {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("vom letzten Mal\n");
    }
    TAction *debug = main->Command(QStringLiteral("AcHilfeDebug"));
    TAction *dblog = main->Command(QStringLiteral("AcHilfeDBLog"));
    EXPECT_EQ(debug->Caption(), QStringLiteral("Ablaufprotokoll einschalten"));
    EXPECT_EQ(main->PanToolbarInfos()->Width(), 125);
    EXPECT_FALSE(main->PanDebug()->isVisible());
    struct Step
    {
        TAction *Command;
        bool Trace, SQL;
        int Image;
    } steps[] = {
        {debug, true, false, 0},
        {dblog, true, true, 2},
        {debug, false, true, 1},
        {dblog, false, false, -1},
    };
    for (const Step &s : steps) {
        s.Command->Execute();
        EXPECT_EQ(GlobalTrace()->DebugEnabled(), s.Trace);
        EXPECT_EQ(GlobalTrace()->DBLogEnabled(), s.SQL);
        EXPECT_EQ(debug->Checked(), s.Trace);
        EXPECT_EQ(dblog->Checked(), s.SQL);
        EXPECT_EQ(debug->Caption(), QString::fromUtf8(s.Trace ? "Ablaufprotokoll ausschalten"
                                                              : "Ablaufprotokoll einschalten"));
        EXPECT_EQ(debug->Hint(), QString::fromUtf8(s.Trace ? "Ablaufprotokoll ausschalten"
                                                           : "Ablaufprotokoll einschalten"));
        EXPECT_EQ(dblog->Caption(), QString::fromUtf8(s.SQL ? "SQL-Protokoll ausschalten"
                                                            : "SQL-Protokoll einschalten"));
        EXPECT_EQ(dblog->Hint(), QString::fromUtf8(s.SQL ? "SQL-Protokoll ausschalten"
                                                         : "SQL-Protokoll einschalten"));
        const bool any = s.Trace || s.SQL;
        EXPECT_EQ(main->PanToolbarInfos()->Width(), any ? 175 : 125);
        EXPECT_EQ(main->PanDebug()->isVisible(), any);
        if (any) {
            EXPECT_EQ(main->LogIndicatorImage(), s.Image);
        }
        if (s.Image == 2) {
            // Something to log while both are open.
            GlobalTrace()->DebugWriteMessage(QStringLiteral("JOVSystem.exe"),
                                             QStringLiteral("Test"), QStringLiteral("Spur"),
                                             QString(), QString());
            QApplication::processEvents();
            testscreens::Save(main->PanMainToolbar(), QStringLiteral("dlgMain_logindicator"));
        }
    }
    for (const QString &file : {trace, sql}) {
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray text = written.readAll();
        EXPECT_FALSE(text.contains("vom letzten Mal")) << file.toStdString();
        EXPECT_TRUE(text.contains(FOptions.AppDataFolder().toUtf8())) << file.toStdString();
    }
    // A trace file that cannot be written leaves the switch off, and the user is told.
    QFile::remove(trace);
    ASSERT_TRUE(QDir().mkpath(trace));
    const size_t dialogs = testenv::Dialogs().size();
    debug->Execute();
    EXPECT_FALSE(GlobalTrace()->DebugEnabled());
    EXPECT_FALSE(debug->Checked());
    EXPECT_EQ(debug->Caption(), QStringLiteral("Ablaufprotokoll einschalten"));
    EXPECT_FALSE(main->PanDebug()->isVisible());
    EXPECT_EQ(testenv::Dialogs().size(), dialogs + 1);
}

// The about and the developer dialogs open modally from their commands.
TEST_F(ViewCommandsTest, AboutAndTestDialogs)
{
    auto main = OpenMain();
    QStringList kinds;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        kinds << r.Kind;
        if (auto *about = dynamic_cast<TfrmAbout *>(r.Window)) {
            EXPECT_EQ(about->Caption(), QStringLiteral("Über JOVSystem"));
            testscreens::Save(about, QStringLiteral("dlgMain_about"));
        } else if (auto *test = dynamic_cast<TfrmTest *>(r.Window)) {
            testscreens::Save(test, QStringLiteral("dlgMain_test"));
        }
        return int(mrOk);
    });
    // From the help menu as the user reaches it.
    QAction *entry = main->MenuBar()->EntryOf(main->Command(QStringLiteral("AcHilfeInfo")));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_TRUE(testenv::WaitUntil([&] { return kinds.size() == 1; }));
    // The developer command has only its invisible tool buttons.
    main->Command(QStringLiteral("AcTest"))->Execute();
    TDialogs::SetPresenter(nullptr);
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("TfrmAbout"), QStringLiteral("TfrmTest")}));
}

// Records what the desktop is asked to open.
class TDesktopOpen : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> Opened;
public slots:
    void open(const QUrl &AUrl) { Opened << AUrl; }
};

// The help command opens the delivered help the desktop's way; without it the user is told.
TEST_F(ViewCommandsTest, HelpOpensTheDeliveredHelp)
{
    auto main = OpenMain();
    TDesktopOpen desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    struct TUnset
    {
        ~TUnset() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    } unset;
    TAction *help = main->Command(QStringLiteral("AcHilfeHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Caption(), QStringLiteral("Hilfethemen"));
    EXPECT_NE(main->MenuBar()->EntryOf(help), nullptr) << "offered in the help menu";
    help->Execute();
    EXPECT_EQ(FErrors,
              QStringList{QStringLiteral(
                  "Die Hilfe konnte nicht geöffnet werden: Sie ist nicht mitgeliefert, oder auf "
                  "diesem Rechner ist kein Programm zum Anzeigen von HTML-Seiten eingerichtet.")});
    EXPECT_TRUE(desktop.Opened.isEmpty());

    const QString file = GetProgramFolder() + QLatin1String(TJOVHelp::kHelpFile);
    QDir().mkpath(QFileInfo(file).path());
    QFile page(file);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body>Hilfe</body></html>");
    page.close();
    FErrors.clear();
    help->Execute();
    EXPECT_TRUE(FErrors.isEmpty());
    ASSERT_EQ(desktop.Opened.size(), 1);
    EXPECT_EQ(desktop.Opened[0].toLocalFile(), QFileInfo(file).absoluteFilePath());
}

// The double click (here Enter) on a thumbnail opens the full screen once its image has arrived,
// from the event loop and never inside the handler; the wait ends without it when the image never
// comes, when the window closes, when the user does something else first and when the window goes
// meanwhile.
TEST_F(ViewCommandsTest, ThumbnailDoubleClickWaitsBoundedForTheImage)
{
    const QString folder = Photos(QStringLiteral("Warten"), 3);
    auto main = OpenMain();
    ASSERT_TRUE(ShowFolder(*main, folder, 3));
    main->ThumbMatrix()->setFocus();

    // The image arrives: the full screen follows through the event loop.
    main->Command(QStringLiteral("AcNavNext"))->Execute();
    QTest::keyClick(main->ThumbMatrix(), Qt::Key_Return);
    EXPECT_EQ(FullScreenRequests(), 0) << "the handler returns before the image is there";
    EXPECT_TRUE(main->ImageWait()->Pending());
    EXPECT_TRUE(testenv::WaitUntil([&] { return FullScreenRequests() == 1; }, 10000));
    EXPECT_TRUE(ImageArrived(*main));
    EXPECT_FALSE(main->ImageWait()->Pending());

    // Below, the test makes the wait's looks itself without turning the event loop, so the
    // loader's delivery of the image waits until the case is over.
    struct Case
    {
        const char *Name;
        qint64 AdvanceMs; // the clock moves on before the look
        std::function<void()> Meanwhile;
        bool WindowGoes;
    };
    Case cases[] = {
        {"the image never comes", 5000, [] {}, false},
        {"the window closes", 10, [&] { main->Close(); }, false},
        {"the user goes on with a key", 10,
         [&] {
             // One look that finds no image arms the wait; the next key is a new act.
             EXPECT_TRUE(main->ImageWait()->Poll());
             QTest::keyClick(main->ThumbMatrix(), Qt::Key_Home);
         },
         false},
        {"the window goes", 10, [&] { main.reset(); }, true},
    };
    for (const Case &c : cases) {
        testenv::TManualClock clock;
        main->SetImageWait(&clock, 5000);
        main->Command(QStringLiteral("AcNavNext"))->Execute();
        if (!main->Command(QStringLiteral("AcNavNext"))->Enabled())
            main->Command(QStringLiteral("AcNavFirst"))->Execute();
        ASSERT_FALSE(main->CurrentQuery()->ImageQueryReady()) << c.Name;
        QTest::keyClick(main->ThumbMatrix(), Qt::Key_Return);
        c.Meanwhile();
        if (c.WindowGoes) {
            EXPECT_EQ(main, nullptr) << c.Name;
            break;
        }
        clock.Advance(c.AdvanceMs);
        main->ImageWait()->Poll();
        EXPECT_FALSE(main->ImageWait()->Pending()) << c.Name;
        main->SetImageWait(nullptr, 10000);
        EXPECT_TRUE(testenv::WaitUntil([&] { return ImageArrived(*main); }, 10000)) << c.Name;
        EXPECT_EQ(FullScreenRequests(), 1) << c.Name;
        if (!main->isVisible()) {
            main->Show();
            QApplication::setActiveWindow(main.get());
        }
    }
    EXPECT_EQ(main, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(FullScreenRequests(), 1);
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

} // namespace

#include "tst_dlgMainViewCommands.moc"
