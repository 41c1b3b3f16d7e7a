#include "claFileDialogs.h"

#include "claDialogs.h"
#include "claFileLook.h"
#include "claFileSystemModelEnd.h"
#include "modalanswer.h"
#include "screens.h"
#include "stoppedmount.h"
#include "testenv.h"
#include "uFilePath.h"
#include "uWorkingFolder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QTranslator>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

// Answers every chooser with the next scripted path (an empty path: Cancel) and records the
// requests.
struct ScriptedChooser
{
    std::deque<QString> paths;
    std::vector<TDialogRequest> seen;
    ScriptedChooser()
    {
        TDialogs::SetPresenter([this](const TDialogRequest &request, const std::function<int()> &) {
            seen.push_back(request);
            if (paths.empty())
                return int(mrCancel);
            const QString path = paths.front();
            paths.pop_front();
            if (path.isEmpty())
                return int(mrCancel);
            request.Choose(path);
            return int(mrOk);
        });
    }
    ~ScriptedChooser() { TDialogs::SetPresenter(nullptr); }
};

// The user's settings file of Qt's dialogs, for the rest of the test a file of the test's own;
// its values of the dialogs' group.
class TQtSettingsOfTheTest
{
public:
    explicit TQtSettingsOfTheTest(const QString &AFolder)
    {
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, AFolder);
    }
    ~TQtSettingsOfTheTest()
    {
        const QString normal =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, normal);
    }
    TQtSettingsOfTheTest(const TQtSettingsOfTheTest &) = delete;
    TQtSettingsOfTheTest &operator=(const TQtSettingsOfTheTest &) = delete;

    static QMap<QString, QVariant> Group()
    {
        QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
        settings.beginGroup(QStringLiteral("FileDialog"));
        QMap<QString, QVariant> values;
        for (const QString &key : settings.childKeys())
            values.insert(key, settings.value(key));
        return values;
    }
    static void RemoveGroup()
    {
        QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
            .remove(QStringLiteral("FileDialog"));
    }
};

} // namespace

TEST(FileDialogs, FilterTextsBecomeQtFilters)
{
    struct Case
    {
        const char *filter;
        const char *qt;
    };
    for (const Case &c :
         {Case{"Testpläne|*.xml|Alle Dateien|*.*", "Testpläne (*.xml);;Alle Dateien (*)"},
          Case{"Bilder (JPEG)|*.jpg;*.jpeg", "Bilder [JPEG] (*.jpg *.jpeg)"}, Case{"", ""},
          Case{"nur Text", ""}})
        EXPECT_EQ(TOpenDialog::QtFilter(QString::fromUtf8(c.filter)), QString::fromUtf8(c.qt))
            << c.filter;

    EXPECT_EQ(TOpenDialog::WithDefaultExt("/tmp/plan", "xml"), "/tmp/plan.xml");
    EXPECT_EQ(TOpenDialog::WithDefaultExt("/tmp/plan.txt", "xml"), "/tmp/plan.txt");
    EXPECT_EQ(TOpenDialog::WithDefaultExt("/tmp/v1.0/plan", ".xml"), "/tmp/v1.0/plan.xml");
    EXPECT_EQ(TOpenDialog::WithDefaultExt("/tmp/plan", ""), "/tmp/plan");
}

TEST(FileDialogs, ChoosersGoThroughTheSeamAndReturnTheScriptedPath)
{
    ScriptedChooser script;
    script.paths = {QStringLiteral("/data/plan"), QString(), QStringLiteral("/data/alt.xml"),
                    QStringLiteral("/data/bilder")};
    TSaveDialog save;
    save.SetTitle(QStringLiteral("Testplan speichern"));
    save.SetFilter(QStringLiteral("Testpläne|*.xml"));
    save.SetDefaultExt(QStringLiteral("xml"));
    save.SetInitialDir(QStringLiteral("/data"));
    save.SetFileName(QStringLiteral("neu"));
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName(), "/data/plan.xml") << "the default extension is appended";
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].Kind, "TSaveDialog");
    EXPECT_EQ(script.seen[0].Caption, "Testplan speichern");
    EXPECT_EQ(script.seen[0].Path, "/data/neu");
    EXPECT_EQ(script.seen[0].Filter, "Testpläne|*.xml");

    TOpenDialog open;
    open.SetFileName(QStringLiteral("/data/vorher.xml"));
    EXPECT_FALSE(open.Execute()) << "cancelled";
    EXPECT_EQ(open.FileName(), "/data/vorher.xml") << "a cancel leaves the name alone";
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName(), "/data/alt.xml");
    EXPECT_EQ(script.seen[2].Kind, "TOpenDialog");
    EXPECT_EQ(script.seen[2].Caption, QStringLiteral("Öffnen"))
        << "a dialog without a title of its own";

    QString folder = QStringLiteral("/start");
    ASSERT_TRUE(SelectDirectory(QStringLiteral("Ordner wählen"), folder));
    EXPECT_EQ(folder, "/data/bilder");
    EXPECT_EQ(script.seen[3].Kind, "TFolderDialog");
    EXPECT_EQ(script.seen[3].Path, "/start");
    // Nothing scripted: cancelled, the folder kept.
    EXPECT_FALSE(SelectDirectory(QStringLiteral("Ordner wählen"), folder));
    EXPECT_EQ(folder, "/data/bilder");
}

TEST(FileDialogs, AnAnswerWithoutAPathCountsAsCancelled)
{
    // The test surroundings' recorder answers OK without choosing anything.
    TOpenDialog open;
    EXPECT_FALSE(open.Execute());
    EXPECT_TRUE(open.FileName().isEmpty());
    QString folder = QStringLiteral("/x");
    EXPECT_FALSE(SelectDirectory(QString(), folder));
    EXPECT_EQ(folder, "/x");
}

// The dialogs as a user sees them at their first size, with Qt's German texts loaded as the
// programs load them, over a folder with a sub-folder and a plan of 199 bytes: titled in German
// when the caller gives no title, every column in German (titles, sizes, types, the time of a
// change), and the size, type and date columns show their titles and texts whole. The first
// dialog of an account whose Qt settings file holds nothing of the dialogs yet shows its detail
// view, and so does the next one.
TEST(FileDialogs, EveryColumnIsGermanAndShowsItsTextWhole)
{
    const TQtSettingsOfTheTest settings(testenv::TempFolder() + QStringLiteral("config"));
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral("qtbase_de"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&german);
    struct TTranslatorOff
    {
        QTranslator &Translator;
        ~TTranslatorOff() { QCoreApplication::removeTranslator(&Translator); }
    } translatorOff{german};
    const QString folder = testenv::TempFolder() + QStringLiteral("/plaene");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Unterordner mit Bildern")));
    QFile plan(folder + QStringLiteral("/Testplan.xml"));
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    const QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<JOVTestProject>";
    plan.write(text + QByteArray(199 - text.size() - 18, ' ') + "</JOVTestProject>\n");
    plan.close();
    ASSERT_EQ(QFileInfo(plan.fileName()).size(), 199);
    struct Row
    {
        QString Name, Size, Type, Date;
    };
    const Row rows[] = {
        {QStringLiteral("Unterordner mit Bildern"), QString(), QStringLiteral("Ordner"),
         QFileInfo(folder + QStringLiteral("/Unterordner mit Bildern"))
             .lastModified()
             .toString(QStringLiteral("dd.MM.yyyy HH:mm"))},
        {QStringLiteral("Testplan.xml"), QStringLiteral("199 Byte"), QStringLiteral("XML-Dokument"),
         QFileInfo(plan.fileName()).lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm"))},
    };
    testenv::ShowModalWindows();

    for (const bool save : {false, true}) {
        bool seen = false;
        modaltest::AnswerNextModal([&](QWidget *window) {
            auto *dialog = qobject_cast<QFileDialog *>(window);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(),
                      save ? QStringLiteral("Speichern unter") : QStringLiteral("Öffnen"));
            EXPECT_EQ(dialog->viewMode(), QFileDialog::Detail);
            auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            ASSERT_NE(tree, nullptr);
            QAbstractItemModel *model = tree->model();
            const QModelIndex root = tree->rootIndex();
            ASSERT_TRUE(testenv::WaitUntil([&] { return model->rowCount(root) == 2; }, 10000));
            QApplication::processEvents();
            seen = true;
            // The texts that do not fit their column (details arrive in steps: bounded wait).
            const QFontMetrics metrics(tree->font());
            QHeaderView *header = tree->header();
            const auto cut = [&] {
                QStringList texts;
                for (int row = 0; row < 2; ++row)
                    for (int column = 1; column < 4; ++column) {
                        const QString text = model->index(row, column, root).data().toString();
                        // the text and the room a cell keeps at its sides
                        if (tree->columnWidth(column) < metrics.horizontalAdvance(text) + 8)
                            texts << text;
                    }
                const int margin =
                    header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
                for (int column = 0; column < 4; ++column) {
                    const QString title = model->headerData(column, Qt::Horizontal).toString();
                    if (header->sectionSize(column) <
                        header->fontMetrics().horizontalAdvance(title) + 2 * margin)
                        texts << title;
                }
                return texts;
            };
            testenv::WaitUntil([&] { return cut().isEmpty(); }, 5000);
            EXPECT_EQ(cut(), QStringList());
            QStringList titles;
            for (int column = 0; column < 4; ++column)
                titles << model->headerData(column, Qt::Horizontal).toString();
            EXPECT_EQ(titles,
                      (QStringList{QStringLiteral("Name"), QStringLiteral("Größe"),
                                   QStringLiteral("Typ"), QStringLiteral("Änderungsdatum")}));
            // Each row's texts as the list shows them, in the order of the table above (the
            // types arrive from Qt's background reader: bounded wait).
            const auto shown = [&] {
                QStringList texts;
                for (const Row &r : rows)
                    for (int row = 0; row < 2; ++row)
                        if (model->index(row, 0, root).data().toString() == r.Name)
                            for (int column = 0; column < 4; ++column)
                                texts << model->index(row, column, root).data().toString();
                return texts;
            };
            QStringList expected;
            for (const Row &r : rows)
                expected << r.Name << r.Size << r.Type << r.Date;
            testenv::WaitUntil([&] { return shown() == expected; }, 5000);
            EXPECT_EQ(shown(), expected);
            testscreens::Save(dialog, save ? QStringLiteral("TSaveDialog_first_size")
                                           : QStringLiteral("TOpenDialog_first_size"));
            // Nothing lies beyond the list's right edge.
            EXPECT_LE(header->length(), tree->viewport()->width() + 1);
        });
        if (save) {
            TSaveDialog dialog;
            dialog.SetFilter(QStringLiteral("XML-Dateien|*.xml"));
            dialog.SetInitialDir(folder);
            EXPECT_FALSE(dialog.Execute());
        } else {
            TOpenDialog dialog;
            dialog.SetFilter(QStringLiteral("XML-Dateien|*.xml"));
            dialog.SetInitialDir(folder);
            dialog.SetOptions(ofFileMustExist);
            EXPECT_FALSE(dialog.Execute());
        }
        EXPECT_TRUE(seen) << (save ? "save" : "open");
    }
}

namespace {

// What a file dialog showed when it had opened.
struct TShown
{
    bool Opened = false;
    QString Folder;         // the folder it lists
    QString Name;           // the file name field
    QString Note;           // the line below the fields, "" when there is none
    bool NoteWhole = false; // the line shows inside the dialog, all its lines high enough
};

// Answers the next dialog from inside its modal loop: records what it shows (and saves its
// picture as APicture, when given), then cancels it.
void RecordNextDialog(TShown &AShown, const QString &APicture = QString())
{
    modaltest::AnswerNextModal([&AShown, APicture](QWidget *window) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        ASSERT_NE(dialog, nullptr);
        QApplication::processEvents();
        AShown.Opened = true;
        AShown.Folder = dialog->directory().absolutePath();
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            AShown.Name = edit->text();
        if (auto *note = dialog->findChild<QLabel *>(QStringLiteral("startFolderNote"))) {
            AShown.Note = note->text();
            const QRect place(note->mapTo(dialog, QPoint(0, 0)), note->size());
            AShown.NoteWhole = note->isVisible() && dialog->rect().contains(place) &&
                               note->height() >= note->heightForWidth(note->width());
        }
        if (!APicture.isEmpty())
            testscreens::Save(dialog, APicture);
    });
}

// The user's home for the rest of the test: a folder of the test's own.
struct THomeOfTheTest
{
    QByteArray Before = qgetenv("HOME");
    explicit THomeOfTheTest(const QString &AHome) { qputenv("HOME", AHome.toLocal8Bit()); }
    ~THomeOfTheTest() { qputenv("HOME", Before); }
};

} // namespace

// A dialog whose start folder lies on a FUSE mount whose program was stopped (as a share whose
// server went away) opens while the mount keeps silent: in the user's home, with the file name the
// caller gave, and one line that names the folder. So does a dialog without a start folder after a
// file on the mount was chosen in a real dialog (Qt's own dialog would go back to that folder, as
// to the one its settings file names), and the folder picker. A folder that answers is where the
// dialogs start, without a line; the seam's requests carry the start the caller gave.
TEST(FileDialogs, AStartFolderThatDoesNotAnswerStartsInTheHome)
{
    if (const QString why = TStoppedMount::Usable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString home = testenv::TempFolder() + QStringLiteral("heim");
    const QString normal = testenv::TempFolder() + QStringLiteral("bilder");
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(QDir().mkpath(normal));
    const THomeOfTheTest homeOfTheTest(home);
    const TQtSettingsOfTheTest settings(testenv::TempFolder() + QStringLiteral("config"));
    const QString source = testenv::TempFolder() + QStringLiteral("quelle");
    const QString mount = testenv::TempFolder() + QStringLiteral("netz");
    TStoppedMount share;
    ASSERT_TRUE(share.Mount(
        source, mount, {QStringLiteral("da"), QStringLiteral("bilder"), QStringLiteral("andere")},
        false));
    QFile picture(source + QStringLiteral("/bilder/bild.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("kein echtes Bild");
    picture.close();
    const QString onShare = mount + QStringLiteral("/bilder/bild.jpg");
    testenv::ShowModalWindows();

    // A picture on the share is chosen while it answers.
    {
        modaltest::AnswerNextModal([&](QWidget *window) {
            auto *dialog = qobject_cast<QFileDialog *>(window);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->directory().absolutePath(), mount + QStringLiteral("/bilder"));
            dialog->selectFile(onShare);
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept, as OK does
        });
        TOpenDialog open;
        open.SetFilter(QStringLiteral("Bilder|*.jpg"));
        open.SetInitialDir(mount + QStringLiteral("/bilder"));
        open.SetOptions(ofFileMustExist);
        ASSERT_TRUE(open.Execute());
        EXPECT_EQ(open.FileName(), onShare);
    }

    // Another program's dialog of the same user showed the share last: Qt's settings file names it.
    {
        QSettings qts(QSettings::UserScope, QStringLiteral("QtProject"));
        qts.setValue(QStringLiteral("FileDialog/lastVisited"),
                     QUrl::fromLocalFile(mount + QStringLiteral("/bilder")).toString());
    }

    ASSERT_TRUE(share.Stop());
    const auto noteOf = [&](const QString &AFolder) {
        return QStringLiteral("Der Ordner „%1“ antwortet nicht; gezeigt wird „%2“.")
            .arg(AFolder, home);
    };
    struct Case
    {
        const char *what;
        bool folderPicker;
        QString initialDir, fileName; // the folder picker: its folder in initialDir
        QString folder, name, note;   // what the dialog shows
        QString path;                 // the start the seam's request carries
    };
    // The dialog without a start folder comes first: Qt's own dialog goes back to the folder it
    // showed last, which the later cases change.
    const Case cases[] = {
        {"no start folder after a pick on the share", false, QString(), QString(), home, QString(),
         noteOf(mount + QStringLiteral("/bilder")), QString()},
        {"start folder on the share", false, mount + QStringLiteral("/andere"),
         QStringLiteral("neu.jpg"), home, QStringLiteral("neu.jpg"),
         noteOf(mount + QStringLiteral("/andere")), mount + QStringLiteral("/andere/neu.jpg")},
        {"folder picker on the share", true, mount + QStringLiteral("/da"), QString(), home,
         QString(), noteOf(mount + QStringLiteral("/da")), mount + QStringLiteral("/da")},
        {"start folder that answers", false, normal, QStringLiteral("neu.jpg"), normal,
         QStringLiteral("neu.jpg"), QString(), normal + QStringLiteral("/neu.jpg")},
        {"folder picker that answers", true, normal, QString(), normal, QString(), QString(),
         normal},
    };
    TMountGuard guard(share, 15000);
    for (const Case &c : cases) {
        TShown shown;
        // The open dialog that keeps its file name below the line: its picture.
        RecordNextDialog(shown, c.note.isEmpty() || c.fileName.isEmpty()
                                    ? QString()
                                    : QStringLiteral("TOpenDialog_silent_start_folder"));
        if (c.folderPicker) {
            QString folder = c.initialDir;
            EXPECT_FALSE(SelectDirectory(QString(), folder)) << c.what;
        } else {
            TOpenDialog open;
            open.SetFilter(QStringLiteral("Bilder|*.jpg"));
            open.SetInitialDir(c.initialDir);
            open.SetFileName(c.fileName);
            EXPECT_FALSE(open.Execute()) << c.what;
        }
        EXPECT_TRUE(shown.Opened) << c.what;
        EXPECT_EQ(shown.Folder, c.folder) << c.what;
        EXPECT_EQ(shown.Name, c.name) << c.what;
        EXPECT_EQ(shown.Note, c.note) << c.what;
        EXPECT_EQ(shown.NoteWhole, !c.note.isEmpty()) << c.what << ": the line is cut off";
        ASSERT_FALSE(testenv::Dialogs().empty());
        EXPECT_EQ(testenv::Dialogs().back().Path, c.path) << c.what;
    }
    EXPECT_FALSE(guard.Release()) << "a dialog waited for the stopped mount";
    // The mount answers again: a look of the test's own, started after the dialogs' looks, tells
    // when it has answered; theirs come back meanwhile and find nobody.
    ASSERT_TRUE(share.Continue());
    bool answered = false;
    TFileLooks looks;
    // Told at once while a dialog's look there has not come back yet, it looks once that one has.
    TLookOptions options;
    options.LateAnswer = true;
    looks.Look<bool>(
        mount + QStringLiteral("/andere"),
        [mount](TLookAt &) { return QFileInfo(mount + QStringLiteral("/andere")).isDir(); },
        [&answered](bool &AIsDir) { answered = AIsDir; }, {}, options);
    ASSERT_TRUE(testenv::WaitUntil([&] { return answered; }, 10000));
    QApplication::processEvents();
}

// A dialog over a home that holds the mount point of a FUSE mount whose program was stopped: Qt's
// reader of the home waits in its look at the mount point, and the open and save dialogs and the
// folder picker still close at once; what they leave behind goes once the mount answers again.
TEST(FileDialogs, ADialogOverAHomeWithAStoppedMountBelowItClosesAtOnce)
{
    if (const QString why = TStoppedMount::Usable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString home = testenv::TempFolder() + QStringLiteral("heim");
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Bilder")));
    const THomeOfTheTest homeOfTheTest(home);
    const TQtSettingsOfTheTest settings(testenv::TempFolder() + QStringLiteral("config"));
    TStoppedMount share;
    ASSERT_TRUE(share.Mount(testenv::TempFolder() + QStringLiteral("quelle"),
                            home + QStringLiteral("/netz"), {QStringLiteral("da")}, false));
    // The readers an earlier test left on its own mount come back once that mount has answered;
    // one that came back during this test would be counted as one of this test's.
    ASSERT_TRUE(testenv::WaitUntil([] { return FileSystemModelsEnding() == 0; }, 10000))
        << "the folder readers of an earlier test still wait";
    const int before = FileSystemModelsEnding();
    testenv::ShowModalWindows();
    ASSERT_TRUE(share.Stop());
    TMountGuard guard(share, 15000);
    for (const char *kind : {"open", "save", "folder"}) {
        SCOPED_TRACE(kind);
        QString shown;
        QElapsedTimer closing; // from the cancel to the dialog's end
        modaltest::AnswerNextModal([&](QWidget *AWindow) {
            auto *dialog = qobject_cast<QFileDialog *>(AWindow);
            ASSERT_NE(dialog, nullptr);
            QApplication::processEvents();
            shown = dialog->directory().absolutePath();
            closing.start();
            dialog->reject();
        });
        if (QLatin1String(kind) == QLatin1String("folder")) {
            QString folder = home;
            EXPECT_FALSE(SelectDirectory(QString(), folder));
        } else {
            std::unique_ptr<TOpenDialog> dialog = QLatin1String(kind) == QLatin1String("save")
                                                      ? std::make_unique<TSaveDialog>()
                                                      : std::make_unique<TOpenDialog>();
            dialog->SetInitialDir(home);
            EXPECT_FALSE(dialog->Execute());
        }
        EXPECT_EQ(shown, home);
        std::cout << "[ measured ] the " << kind << " dialog over the stopped mount closed in "
                  << closing.elapsed() << " ms" << std::endl;
    }
    EXPECT_FALSE(guard.Release()) << "a dialog waited for the stopped mount at its close";
    EXPECT_EQ(FileSystemModelsEnding(), before + 3) << "a reader came back although it waits";
    EXPECT_TRUE(FolderListingOut(home));
    ASSERT_TRUE(share.Continue());
    EXPECT_TRUE(testenv::WaitUntil([&] { return FileSystemModelsEnding() == before; }, 10000));
    EXPECT_FALSE(FolderListingOut(home));
}

// The user's settings file of Qt's dialogs is shared by every Qt program, whose dialogs start in
// the folder it names. After one of these dialogs it holds what Qt's own dialog would have left
// there: the folder shown last, the folders gone through, the view; for a user whose file holds
// nothing of the dialogs yet, and for one whose file another program's dialog wrote. (The widths
// of the list's columns are those the user saw, which differ from Qt's own.)
TEST(FileDialogs, QtsSettingsFileHoldsWhatQtsOwnDialogWouldHaveLeft)
{
    const TQtSettingsOfTheTest settings(testenv::TempFolder() + QStringLiteral("config"));
    const QString first = testenv::TempFolder() + QStringLiteral("erster");
    const QString second = testenv::TempFolder() + QStringLiteral("zweiter");
    ASSERT_TRUE(QDir().mkpath(first));
    ASSERT_TRUE(QDir().mkpath(second));
    testenv::ShowModalWindows();
    const auto cancelNext = [] {
        modaltest::AnswerNextModal([](QWidget *AWindow) {
            QApplication::processEvents();
            static_cast<QDialog *>(AWindow)->reject();
        });
    };
    // A dialog on the folder, cancelled: Qt's own, or one of these.
    const auto qts = [&](const QString &AFolder) {
        cancelNext();
        QFileDialog dialog(nullptr, QString(), AFolder);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.exec();
    };
    const auto ours = [&](const QString &AFolder) {
        cancelNext();
        TOpenDialog dialog;
        dialog.SetInitialDir(AFolder);
        EXPECT_FALSE(dialog.Execute());
    };
    const auto setGroup = [](const QMap<QString, QVariant> &AValues) {
        TQtSettingsOfTheTest::RemoveGroup();
        QSettings file(QSettings::UserScope, QStringLiteral("QtProject"));
        file.beginGroup(QStringLiteral("FileDialog"));
        for (auto it = AValues.cbegin(); it != AValues.cend(); ++it)
            file.setValue(it.key(), it.value());
    };
    const auto withoutColumns = [](QMap<QString, QVariant> AValues) {
        AValues.remove(QStringLiteral("treeViewHeader"));
        return AValues;
    };
    // One of these dialogs first: the process forgets the folder a dialog showed.
    ours(first);
    setGroup({});
    qts(first);
    const QMap<QString, QVariant> afterQts = TQtSettingsOfTheTest::Group();
    ASSERT_EQ(afterQts.value(QStringLiteral("lastVisited")).toString(),
              QUrl::fromLocalFile(first).toString());
    const struct
    {
        const char *What;
        QMap<QString, QVariant> Before;
        QString Folder;
    } cases[] = {
        {"nothing of the dialogs yet", {}, first},
        {"another program's dialog showed a folder", afterQts, second},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        setGroup(c.Before);
        ours(first); // the process forgets the folder Qt's own dialog showed before
        setGroup(c.Before);
        qts(c.Folder);
        const QMap<QString, QVariant> expected = withoutColumns(TQtSettingsOfTheTest::Group());
        ours(first);
        setGroup(c.Before);
        ours(c.Folder);
        EXPECT_EQ(withoutColumns(TQtSettingsOfTheTest::Group()), expected);
        EXPECT_EQ(TQtSettingsOfTheTest::Group().value(QStringLiteral("lastVisited")).toString(),
                  QUrl::fromLocalFile(c.Folder).toString());
    }
}

// The program has left the folder it was started in (its working folder is the home now); a
// dialog without a start of its own starts there, after a look at it. Started in a folder of a
// FUSE mount whose program was stopped, the dialog opens at once in the home and names the folder.
TEST(FileDialogs, ADialogStartsInTheFolderTheProgramWasStartedIn)
{
    const QString home = testenv::TempFolder() + QStringLiteral("heim");
    const QString plans = testenv::TempFolder() + QStringLiteral("pläne");
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(QDir().mkpath(plans));
    const THomeOfTheTest homeOfTheTest(home);
    const TQtSettingsOfTheTest settings(testenv::TempFolder() + QStringLiteral("config"));
    const QString before = GetCurrentFolder();
    struct TBack
    {
        QString Folder;
        ~TBack() { EXPECT_EQ(::chdir(QFile::encodeName(Folder).constData()), 0); }
    } back{before};
    testenv::ShowModalWindows();
    const auto startIn = [](const QString &AFolder) {
        if (::chdir(QFile::encodeName(AFolder).constData()) != 0)
            return false;
        LeaveStartFolder();
        return true;
    };
    ASSERT_TRUE(startIn(plans));
    ASSERT_EQ(GetCurrentFolder(), home);
    TShown shown;
    RecordNextDialog(shown);
    TOpenDialog open;
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(shown.Folder, plans);
    EXPECT_EQ(shown.Note, QString());

    if (const QString why = TStoppedMount::Usable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString mount = testenv::TempFolder() + QStringLiteral("netz");
    TStoppedMount share;
    ASSERT_TRUE(share.Mount(testenv::TempFolder() + QStringLiteral("quelle"), mount,
                            {QStringLiteral("pläne")}, false));
    ASSERT_TRUE(startIn(mount + QStringLiteral("/pläne")));
    ASSERT_TRUE(share.Stop());
    {
        TMountGuard guard(share, 15000);
        RecordNextDialog(shown, QStringLiteral("TOpenDialog_started_in_silent_folder"));
        TOpenDialog silent;
        EXPECT_FALSE(silent.Execute());
        EXPECT_FALSE(guard.Release()) << "the dialog waited for the stopped mount";
    }
    EXPECT_EQ(shown.Folder, home);
    EXPECT_EQ(shown.Note, QStringLiteral("Der Ordner „%1“ antwortet nicht; gezeigt wird „%2“.")
                              .arg(mount + QStringLiteral("/pläne"), home));
    ASSERT_TRUE(share.Continue());
    // The dialog's look comes back and finds nobody; a look of the test's own tells when.
    bool answered = false;
    TFileLooks looks;
    // Told at once while the dialog's look there has not come back yet, it looks once that one
    // has.
    TLookOptions late;
    late.LateAnswer = true;
    looks.Look<bool>(
        mount + QStringLiteral("/pläne"),
        [mount](TLookAt &) { return QFileInfo(mount + QStringLiteral("/pläne")).isDir(); },
        [&answered](bool &AIsDir) { answered = AIsDir; }, {}, late);
    ASSERT_TRUE(testenv::WaitUntil([&] { return answered; }, 10000));
    QApplication::processEvents();
}

// The folder picker and the open dialog, each opened a hundred times with their start folder on a
// share whose program was stopped: the look at the start folder that hangs is the only one there,
// every later opening waits for it a moment at most or is told at once, and the threads of the
// process stay within a handful. Also when the home, where the dialogs then start, holds the
// share's mount point: Qt's reader of the first dialog waits in its look at it, and the later
// dialogs start in "/" until that reader is back, instead of a reader each waiting beside it.
TEST(FileDialogs, AHundredOpeningsOnAStoppedShareHoldAHandfulOfThreads)
{
    if (const QString why = TStoppedMount::Usable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    struct TCase
    {
        const char *what;
        const char *home;
        const char *mount; // below the temporary folder
    };
    const TCase cases[] = {
        {"the mount beside the home", "heim100", "netz100"},
        {"the mount point in the home", "heim100b", "heim100b/netz"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString home = testenv::TempFolder() + QString::fromUtf8(c.home);
        const QString mount = testenv::TempFolder() + QString::fromUtf8(c.mount);
        ASSERT_TRUE(QDir().mkpath(home));
        const THomeOfTheTest homeOfTheTest(home);
        const TQtSettingsOfTheTest settings(testenv::TempFolder() + QStringLiteral("config"));
        TStoppedMount share;
        ASSERT_TRUE(share.Mount(testenv::TempFolder() + QStringLiteral("quelle_") +
                                    QString::fromUtf8(c.home),
                                mount, {QStringLiteral("da"), QStringLiteral("bilder")}, false));
        testenv::ShowModalWindows();
        const int ending = FileSystemModelsEnding();
        ASSERT_TRUE(share.Stop());
        TMountGuard guard(share, 120000);
        TShown first;
        TShown last;
        int before = 0;
        for (int i = 0; i < 100; ++i) {
            for (const bool picker : {true, false}) {
                if (i == 0 && picker)
                    RecordNextDialog(first);
                else if (i == 99 && picker)
                    RecordNextDialog(last, QStringLiteral("SelectDirectory_100th_") +
                                               QString::fromUtf8(c.home));
                else
                    modaltest::AnswerNextModal([](QWidget *) {});
                if (picker) {
                    QString folder = mount + QStringLiteral("/da");
                    EXPECT_FALSE(SelectDirectory(QString(), folder));
                } else {
                    TOpenDialog open;
                    open.SetInitialDir(mount + QStringLiteral("/bilder"));
                    EXPECT_FALSE(open.Execute());
                }
            }
            // The first openings make the threads that stay (their looks that hang, Qt's own).
            if (i == 0)
                before = ThreadsOfTheProcess();
        }
        const int after = ThreadsOfTheProcess();
        std::cout << "[ measured ] " << c.what << ": threads after the first 2 openings on the "
                  << "stopped share: " << before << ", after 200: " << after << std::endl;
        EXPECT_LE(after - before, 6) << "the openings piled up threads on the stopped share";
        EXPECT_FALSE(guard.Release()) << "a dialog waited for the stopped mount";
        const QString note = QStringLiteral("Der Ordner „%1“ antwortet nicht; gezeigt wird „%2“.");
        const QString silent = mount + QStringLiteral("/da");
        EXPECT_EQ(first.Folder, home);
        EXPECT_EQ(first.Note, note.arg(silent, home));
        const bool inHome = mount.startsWith(home + QLatin1Char('/'));
        const QString later = inHome ? QStringLiteral("/") : home;
        EXPECT_EQ(last.Folder, later);
        EXPECT_EQ(last.Note, note.arg(silent, later));
        EXPECT_EQ(FolderListingOut(home), inHome);
        // Once the mount answers, the first dialog's reader comes back, its model ends, and the
        // home is a dialog's start again.
        ASSERT_TRUE(share.Continue());
        EXPECT_TRUE(testenv::WaitUntil([&] { return FileSystemModelsEnding() == ending; }, 10000));
        EXPECT_FALSE(FolderListingOut(home));
    }
}
