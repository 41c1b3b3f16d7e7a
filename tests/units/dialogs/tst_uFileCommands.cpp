// Copy, cut and paste, and delete of image files on real files in a scratch folder, through the
// folder query's cut/copy list and the real worker. Nothing is ever overwritten: a name that is
// taken in the target folder is asked about first. Cut and copy look at no file (a FUSE mount whose
// program is stopped shows it); a file that went before the paste is left out and named once.

#include "cJOVDLOptionen.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDone.h"
#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claStringList.h"
#include "languagefile.h"
#include "stoppedmount.h"
#include "testenv.h"
#include "uFileCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

class FileCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadTexts(FLanguage);
        FSource = testenv::TempFolder() + QStringLiteral("quelle/");
        FTarget = testenv::TempFolder() + QStringLiteral("ziel ordner/");
        QDir().mkpath(FSource);
        QDir().mkpath(FTarget);
        FQuery = std::make_unique<TJOVDLQueryFile>(&FOptions, true);
        FWorker = std::make_unique<TJOVDLWorker>(&FOptions);
        FCommands = std::make_unique<TJOVFileCommands>(FQuery.get(), FWorker.get(), &FLanguage);
    }
    void TearDown() override
    {
        FWorker.reset();
        FQuery.reset();
        testenv::ScriptAnswers({});
    }

    TImageCommandItem File(const QString &AFolder, const QString &AName, const QByteArray &AData)
    {
        TImageCommandItem item;
        item.FileName = AFolder + AName;
        item.Identifier = QStringLiteral("id-") + AName;
        QFile f(item.FileName);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(AData);
        return item;
    }
    static QByteArray Read(const QString &AFile)
    {
        QFile f(AFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    bool WaitDone(int ACount)
    {
        return testenv::WaitUntil([&] { return FWorker->WorkerDoneCount() == ACount; }, 20000);
    }
    QString LastQuestion() const
    {
        return testenv::Dialogs().empty() ? QString() : testenv::Dialogs().back().Text;
    }

    TJOVLanguage FLanguage;
    TJOVDLOptionen FOptions;
    QString FSource, FTarget;
    std::unique_ptr<TJOVDLQueryFile> FQuery;
    std::unique_ptr<TJOVDLWorker> FWorker;
    std::unique_ptr<TJOVFileCommands> FCommands;
};

TEST_F(FileCommandsTest, CopyAndMoveIntoAnotherFolder)
{
    TImageCommandItems items = {File(FSource, QStringLiteral("a b.jpg"), "A"),
                                File(FSource, QStringLiteral("c'd.jpg"), "C"),
                                File(FSource, QStringLiteral("e.jpg"), "E")};
    items[0].Marked = items[1].Marked = true;

    // Copy of the marked two: the question names the folder, the files stay where they were.
    EXPECT_EQ(FCommands->Copy(items, true), 2);
    EXPECT_FALSE(FCommands->IsCut(items[0].FileName));
    int done = 0;
    testenv::ScriptAnswers({mrYes});
    EXPECT_EQ(FCommands->Paste(FTarget, [&](TObject *) { ++done; }), 2);
    EXPECT_EQ(LastQuestion(),
              QStringLiteral("Sollen die Dateien nach „%1“ eingefügt werden?").arg(FTarget));
    ASSERT_TRUE(WaitDone(2));
    EXPECT_EQ(done, 2);
    EXPECT_EQ(Read(FTarget + QStringLiteral("a b.jpg")), "A");
    EXPECT_EQ(Read(FTarget + QStringLiteral("c'd.jpg")), "C");
    EXPECT_TRUE(QFileInfo::exists(items[0].FileName));
    // The list is emptied by the paste.
    EXPECT_EQ(FQuery->CopyPasteCount(), 0);

    // Cut of the active one (the third), then a copy of another file replaces the cut.
    EXPECT_EQ(FCommands->Cut({items[2]}, false), 1);
    EXPECT_TRUE(FCommands->IsCut(items[2].FileName));
    EXPECT_EQ(FCommands->Copy({items[1]}, false), 1);
    EXPECT_FALSE(FCommands->IsCut(items[2].FileName));

    // Cut again and paste: the file moves.
    FCommands->Cut({items[2]}, false);
    testenv::ScriptAnswers({mrYes});
    EXPECT_EQ(FCommands->Paste(FTarget), 1);
    EXPECT_EQ(LastQuestion(),
              QStringLiteral("Soll die Datei nach „%1“ eingefügt werden?").arg(FTarget));
    ASSERT_TRUE(WaitDone(3));
    EXPECT_EQ(Read(FTarget + QStringLiteral("e.jpg")), "E");
    EXPECT_FALSE(QFileInfo::exists(items[2].FileName));

    // No to the paste question: nothing happens and the list stays.
    FCommands->Copy({items[0]}, false);
    testenv::ScriptAnswers({mrNo});
    EXPECT_EQ(FCommands->Paste(testenv::TempFolder()), 0);
    EXPECT_EQ(FQuery->CopyPasteCount(), 1);
}

TEST_F(FileCommandsTest, ATakenNameIsNeverOverwritten)
{
    const TImageCommandItem a = File(FSource, QStringLiteral("same.jpg"), "new");
    const TImageCommandItem b = File(FSource, QStringLiteral("other.jpg"), "other");
    File(FTarget, QStringLiteral("same.jpg"), "old");

    // No to the clash: the whole paste is dropped, nothing queued, the list kept.
    FCommands->Cut({a, b}, false);
    testenv::ScriptAnswers({mrYes, mrNo});
    EXPECT_EQ(FCommands->Paste(FTarget), 0);
    EXPECT_TRUE(LastQuestion().startsWith(QStringLiteral("Die Datei „same.jpg“ gibt es in „%1“ "
                                                         "schon und wird nicht überschrieben. "
                                                         "Ohne diese Datei weitermachen?\n\n")
                                              .arg(FTarget)))
        << LastQuestion().toStdString();
    EXPECT_EQ(FQuery->CopyPasteCount(), 2);
    EXPECT_EQ(FWorker->WorkerDoneCount() + FWorker->WorkerTodoCount(), 0);

    // Yes: the clashing file is left out, the other one moves.
    testenv::ScriptAnswers({mrYes, mrYes});
    EXPECT_EQ(FCommands->Paste(FTarget), 1);
    ASSERT_TRUE(WaitDone(1));
    EXPECT_EQ(Read(FTarget + QStringLiteral("same.jpg")), "old");
    EXPECT_EQ(Read(a.FileName), "new");
    EXPECT_EQ(Read(FTarget + QStringLiteral("other.jpg")), "other");

    // A paste into the file's own folder is the same clash.
    FCommands->Copy({a}, false);
    testenv::ScriptAnswers({mrYes, mrYes});
    EXPECT_EQ(FCommands->Paste(FSource), 0);
    EXPECT_EQ(Read(a.FileName), "new");
}

// A move cut off on a stick that cannot rename without replacing may leave an empty file under
// the photo's name. The question about the taken name shows the size and the date of the file in
// the target folder and of the one that would be pasted, so such a leftover is seen for what it
// is and not taken for the photo.
TEST_F(FileCommandsTest, TheTakenNameQuestionShowsBothFilesSizeAndDate)
{
    const auto setTime = [](const QString &AFile, const QDateTime &AWhen) {
        QFile f(AFile);
        return f.open(QIODevice::ReadWrite) &&
               f.setFileTime(AWhen, QFileDevice::FileModificationTime);
    };
    const QDateTime photoTime(QDate(2026, 6, 15), QTime(10, 12, 7));
    const QDateTime leftoverTime(QDate(2026, 12, 17), QTime(9, 3, 0));
    const struct
    {
        const char *Name;
        QByteArray There;  // what the target folder holds under the photo's name
        QByteArray Pasted; // the photo to paste
        const char *ThereFacts;
        const char *PastedFacts;
    } cases[] = {
        {"an empty leftover", "", QByteArray(2345678, 'p'),
         "0 Byte (leer), geändert am 17.12.2026 09:03:00",
         "2.345.678 Byte, geändert am 15.06.2026 10:12:07"},
        {"a file of its own", "alt", "neu", "3 Byte, geändert am 17.12.2026 09:03:00",
         "3 Byte, geändert am 15.06.2026 10:12:07"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TImageCommandItem photo = File(FSource, QStringLiteral("IMG_0001.jpg"), c.Pasted);
        File(FTarget, QStringLiteral("IMG_0001.jpg"), c.There);
        ASSERT_TRUE(setTime(photo.FileName, photoTime));
        ASSERT_TRUE(setTime(FTarget + QStringLiteral("IMG_0001.jpg"), leftoverTime));
        FCommands->Cut({photo}, false);
        testenv::ScriptAnswers({mrYes, mrNo});
        EXPECT_EQ(FCommands->Paste(FTarget), 0);
        EXPECT_EQ(
            LastQuestion(),
            QStringLiteral("Die Datei „IMG_0001.jpg“ gibt es in „%1“ schon und wird nicht "
                           "überschrieben. Ohne diese Datei weitermachen?\n\n"
                           "Im Zielordner: %2\nEingefügt würde: %3")
                .arg(FTarget, QString::fromUtf8(c.ThereFacts), QString::fromUtf8(c.PastedFacts)));
        // No: nothing moved, both files as they were.
        EXPECT_EQ(Read(FTarget + QStringLiteral("IMG_0001.jpg")), c.There);
        EXPECT_EQ(Read(photo.FileName), c.Pasted);
        EXPECT_EQ(FWorker->WorkerDoneCount() + FWorker->WorkerTodoCount(), 0);
    }
}

// A paste looks at every file it needs in one look before it asks anything (the window runs that
// look on a thread of its own): the target folder, then each target name and, when it is taken,
// the file to paste. The questions and the tasks then come from what the look found alone, with
// no look at the file system of their own.
TEST_F(FileCommandsTest, APasteLooksAtAllItsFilesInOneLookBeforeItAsks)
{
    const TImageCommandItem taken = File(FSource, QStringLiteral("a.jpg"), "neu");
    const TImageCommandItem free = File(FSource, QStringLiteral("b.jpg"), "B");
    File(FTarget, QStringLiteral("a.jpg"), "");
    FCommands->Copy({taken, free}, false);

    TPasteFacts facts = FCommands->PasteList();
    QStringList looked;
    TJOVFileCommands::LookAtPaste(FTarget, facts, [&](const QString &APath) {
        looked << APath;
        return true;
    });
    EXPECT_EQ(looked,
              (QStringList{FTarget, taken.FileName, FTarget + QStringLiteral("a.jpg"),
                           taken.FileName, free.FileName, FTarget + QStringLiteral("b.jpg")}));
    EXPECT_TRUE(testenv::Dialogs().empty()) << "nothing is asked while the files are looked at";
    ASSERT_EQ(facts.Entries.size(), 2u);
    EXPECT_TRUE(facts.Entries[0].Taken);
    EXPECT_TRUE(facts.Entries[0].TargetFacts.startsWith(QStringLiteral("0 Byte (leer), ")));
    EXPECT_TRUE(facts.Entries[0].SourceFacts.startsWith(QStringLiteral("3 Byte, ")));
    EXPECT_FALSE(facts.Entries[1].Taken);

    // Once looked at, the files may change as they will: the questions tell what the look found,
    // and the worker, which refuses a name taken meanwhile, decides.
    ASSERT_TRUE(QFile::remove(FTarget + QStringLiteral("a.jpg")));
    testenv::ScriptAnswers({mrYes, mrYes});
    EXPECT_EQ(FCommands->Paste(FTarget, facts), 1);
    EXPECT_TRUE(LastQuestion().contains(QStringLiteral("Im Zielordner: 0 Byte (leer), ")))
        << LastQuestion().toStdString();
    ASSERT_TRUE(WaitDone(1));
    EXPECT_EQ(Read(FTarget + QStringLiteral("b.jpg")), "B");
    EXPECT_EQ(FQuery->CopyPasteCount(), 0);

    // A target folder the look did not find, or a paste whose files were never looked at, asks
    // nothing and pastes nothing.
    FCommands->Copy({free}, false);
    TPasteFacts gone = FCommands->PasteList();
    TJOVFileCommands::LookAtPaste(FTarget + QStringLiteral("fehlt/"), gone);
    const size_t asked = testenv::Dialogs().size();
    EXPECT_EQ(FCommands->Paste(FTarget + QStringLiteral("fehlt/"), gone), 0);
    EXPECT_EQ(FCommands->Paste(FTarget, FCommands->PasteList()), 0);
    EXPECT_EQ(testenv::Dialogs().size(), asked);
    EXPECT_EQ(FQuery->CopyPasteCount(), 1);
}

// Photos cut or copied anew while a paste's files were looked at are the user's next paste: the
// paste empties the cut/copy list only when it still holds what was looked at.
TEST_F(FileCommandsTest, AListCutAnewWhileThePasteLookedIsKept)
{
    const TImageCommandItem a = File(FSource, QStringLiteral("a.jpg"), "A");
    const TImageCommandItem b = File(FSource, QStringLiteral("b.jpg"), "B");
    FCommands->Copy({a}, false);
    TPasteFacts facts = FCommands->PasteList();
    TJOVFileCommands::LookAtPaste(FTarget, facts);
    FCommands->Cut({b}, false);
    testenv::ScriptAnswers({mrYes});
    EXPECT_EQ(FCommands->Paste(FTarget, facts), 1);
    ASSERT_TRUE(WaitDone(1));
    EXPECT_EQ(Read(FTarget + QStringLiteral("a.jpg")), "A");
    EXPECT_EQ(FQuery->CopyPasteCount(), 1);
    EXPECT_TRUE(FCommands->IsCut(b.FileName));
}

// Cut and copy only note the photos chosen and look at none of their files: with the photos on a
// mount that does not answer (its program stopped), both return at once, list every photo and mark
// the cut ones.
TEST_F(FileCommandsTest, CutAndCopyReturnAtOnceOnAMountThatDoesNotAnswer)
{
    if (const QString why = TStoppedMount::Usable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString source = testenv::TempFolder() + QStringLiteral("netzquelle");
    const QString mount = testenv::TempFolder() + QStringLiteral("netz");
    TStoppedMount share;
    ASSERT_TRUE(share.Mount(source, mount, {QStringLiteral("da"), QStringLiteral("fotos")}));
    // Written beside the mount: the kernel has seen none of them through it, so it keeps nothing
    // of them that would answer in the mount's place.
    File(source + QStringLiteral("/fotos/"), QStringLiteral("a.jpg"), "A");
    File(source + QStringLiteral("/fotos/"), QStringLiteral("b.jpg"), "B");
    TImageCommandItems items(2);
    for (int i = 0; i < 2; ++i) {
        items[i].FileName =
            mount + QStringLiteral("/fotos/") + QLatin1Char(char('a' + i)) + QStringLiteral(".jpg");
        items[i].Identifier = QStringLiteral("id-%1").arg(i);
    }
    ASSERT_TRUE(share.Stop());

    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut" : "copy");
        // A guard against a hang only: a command that looked at a file would wait until the guard
        // lets the mount go on, and the test would then fail instead of hanging.
        std::mutex mutex;
        std::condition_variable returned;
        bool done = false;
        bool rescued = false;
        std::thread guard([&] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!returned.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) {
                rescued = true;
                share.Continue();
            }
        });
        const int listed = cut ? FCommands->Cut(items, false) : FCommands->Copy(items, false);
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        returned.notify_all();
        guard.join();
        EXPECT_FALSE(rescued) << "the command waited for the mount";
        EXPECT_EQ(listed, 2);
        EXPECT_EQ(FQuery->CopyPasteCount(), 2);
        EXPECT_EQ(FCommands->IsCut(items[0].FileName), cut);
        EXPECT_EQ(FCommands->IsCut(items[1].FileName), cut);
        if (rescued)
            break;
    }
    EXPECT_TRUE(testenv::Dialogs().empty());
}

// A file deleted between the cut or copy and the paste is left out of the paste and named once,
// in the paste's question; the rest is pasted, and no task fails for the file that went. When no
// file is left, the user is told so, nothing is asked and the cut/copy list is emptied.
TEST_F(FileCommandsTest, AFileThatWentSinceTheCutIsNamedOnceAndTheRestPasted)
{
    const struct
    {
        const char *Name;
        bool Cut;
        QStringList Files;
        QStringList Deleted;
        QStringList Told; // every question and message of the paste
        QStringList Pasted;
    } cases[] = {
        {"one of three went before the cut's paste",
         true,
         {"a.jpg", "b.jpg", "c.jpg"},
         {"b.jpg"},
         {"Sollen die Dateien nach „%1“ eingefügt werden?\n\nDie Datei „b.jpg“ gibt es seit dem "
          "Ausschneiden oder Kopieren nicht mehr; sie wird nicht eingefügt."},
         {"a.jpg", "c.jpg"}},
        {"two of three went before the copy's paste",
         false,
         {"a.jpg", "b.jpg", "c.jpg"},
         {"a.jpg", "c.jpg"},
         {"Soll die Datei nach „%1“ eingefügt werden?\n\nDie Dateien „a.jpg“, „c.jpg“ gibt es "
          "seit dem Ausschneiden oder Kopieren nicht mehr; sie werden nicht eingefügt."},
         {"b.jpg"}},
        {"every file went",
         true,
         {"a.jpg", "b.jpg"},
         {"a.jpg", "b.jpg"},
         {"Es wurde nichts eingefügt: Die Dateien „a.jpg“, „b.jpg“ gibt es seit dem "
          "Ausschneiden oder Kopieren nicht mehr."},
         {}},
    };
    int done = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString from = FSource + QString::number(&c - cases) + QLatin1Char('/');
        const QString to = FTarget + QString::number(&c - cases) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(from));
        ASSERT_TRUE(QDir().mkpath(to));
        TImageCommandItems items;
        for (const QString &name : c.Files)
            items.push_back(File(from, name, name.toUtf8()));
        EXPECT_EQ(c.Cut ? FCommands->Cut(items, false) : FCommands->Copy(items, false),
                  int(c.Files.size()));
        for (const QString &name : c.Deleted)
            ASSERT_TRUE(QFile::remove(from + name));

        const size_t before = testenv::Dialogs().size();
        testenv::ScriptAnswers({mrYes});
        EXPECT_EQ(FCommands->Paste(to), int(c.Pasted.size()));
        QStringList told;
        for (size_t i = before; i < testenv::Dialogs().size(); ++i)
            told << testenv::Dialogs()[i].Text;
        QStringList expected;
        for (const QString &text : c.Told)
            expected << QString(text).replace(QStringLiteral("%1"), to);
        EXPECT_EQ(told, expected);
        done += int(c.Pasted.size());
        ASSERT_TRUE(WaitDone(done));
        for (const QString &name : c.Pasted)
            EXPECT_EQ(Read(to + name), name.toUtf8()) << name.toStdString();
        EXPECT_EQ(QDir(to).entryList(QDir::Files), c.Pasted);
        EXPECT_EQ(FQuery->CopyPasteCount(), 0);
    }
    // Every task the pastes queued was done: none of them failed on a file that went.
    ASSERT_EQ(FWorker->WorkerDoneCount(), done);
    for (int i = 0; i < done; ++i) {
        ASSERT_NE(FWorker->GetTaskDone(i), nullptr);
        EXPECT_EQ(FWorker->GetTaskDone(i)->Return(), 0)
            << FWorker->GetTaskDone(i)->Reason().toStdString();
    }
}

TEST_F(FileCommandsTest, DeleteAsksFirst)
{
    TImageCommandItems items = {File(FSource, QStringLiteral("1.jpg"), "1"),
                                File(FSource, QStringLiteral("2.jpg"), "2"),
                                File(FSource, QStringLiteral("3.jpg"), "3")};
    struct Case
    {
        std::vector<int> Marked;
        bool MarkedOnly;
        const char *Question;
    } cases[] = {{{0, 1}, true, "Sollen die markierten Bilder gelöscht werden?"},
                 {{2}, true, "Soll das markierte Bild gelöscht werden?"},
                 {{}, false, "Soll das gezeigte Bild gelöscht werden?"}};
    for (const Case &c : cases) {
        TImageCommandItems chosen = c.MarkedOnly ? items : TImageCommandItems{items[0]};
        for (TImageCommandItem &i : chosen)
            i.Marked = false;
        for (int m : c.Marked)
            chosen[m].Marked = true;
        testenv::ScriptAnswers({mrNo});
        EXPECT_EQ(FCommands->Delete(chosen, c.MarkedOnly, false), 0);
        EXPECT_EQ(LastQuestion(), QString::fromUtf8(c.Question));
        // The files themselves would go: Enter keeps them.
        EXPECT_EQ(testenv::Dialogs().back().DefaultButton, int(mbNo));
        // In catalogue mode only the entries go: the same text, the usual default.
        testenv::ScriptAnswers({mrNo});
        EXPECT_EQ(FCommands->Delete(chosen, c.MarkedOnly, true), 0);
        EXPECT_EQ(LastQuestion(), QString::fromUtf8(c.Question));
        EXPECT_EQ(testenv::Dialogs().back().DefaultButton, 0);
    }
    for (const TImageCommandItem &i : items)
        EXPECT_TRUE(QFileInfo::exists(i.FileName));

    items[0].Marked = items[2].Marked = true;
    testenv::ScriptAnswers({mrYes});
    EXPECT_EQ(FCommands->Delete(items, true, false), 2);
    ASSERT_TRUE(WaitDone(2));
    EXPECT_FALSE(QFileInfo::exists(items[0].FileName));
    EXPECT_TRUE(QFileInfo::exists(items[1].FileName));
    EXPECT_FALSE(QFileInfo::exists(items[2].FileName));
}

} // namespace
