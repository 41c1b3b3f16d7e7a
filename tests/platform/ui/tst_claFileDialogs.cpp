#include "claFileDialogs.h"

#include "claDialogs.h"
#include "modalanswer.h"
#include "screens.h"
#include "testenv.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QStyle>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

#include <deque>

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
// change), and the size, type and date columns show their titles and texts whole.
TEST(FileDialogs, EveryColumnIsGermanAndShowsItsTextWhole)
{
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
