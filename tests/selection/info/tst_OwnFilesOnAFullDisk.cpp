// The program's own files on a disk that fills up: the settings file, a string list file, the
// information view's layout file and the error log, each written under a file-size limit (the
// kernel refuses the write past it with "File too large", as a full file system refuses with "No
// space left on device"). Whatever stood in the file before stays whole, byte for byte, the user
// is told once which work was not saved and that the disk is full, and the same write goes
// through once there is room again.

#include "claIniFile.h"
#include "claJOVOptionen.h"
#include "claStringList.h"
#include "claTrace.h"
#include "info_fixture.h"
#include "testenv.h"
#include "uFileWrite.h"
#include "uFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

#include <sys/resource.h>

namespace {

QByteArray ReadAll(const QString &AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files this process writes may not grow past ABytes while it lives; the write past the limit
// fails with EFBIG instead of ending the process.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(qint64 ABytes)
    {
        FOldSignal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit limit = FOld;
        limit.rlim_cur = rlim_t(ABytes);
        FSet = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldSignal);
    }
    bool Set() const { return FSet; }

private:
    rlimit FOld{};
    void (*FOldSignal)(int) = nullptr;
    bool FSet = false;
};

class OwnFilesOnAFullDisk : public testinfo::TInfoFixture
{
public:
    void SetUp() override
    {
        testinfo::TInfoFixture::SetUp();
        ResetFileNotSavedNotes();
        SetFileNotSavedHandler([this](const QString &AText) { FTold << AText; });
    }
    void TearDown() override
    {
        SetFileNotSavedHandler(nullptr);
        ResetFileNotSavedNotes();
        testinfo::TInfoFixture::TearDown();
    }
    QString Data() const { return FOptions->AppDataFolder(); }

    QStringList FTold;
};

// One writer of the program: the file it writes, the work the user is told was lost, how to make
// the file as it stands before the disk fills, and one write that makes it grow by AGrowth bytes
// (true when the writer says it went through).
struct TWriter
{
    const char *Name;
    QString File;
    QString Work;
    std::function<void(OwnFilesOnAFullDisk &)> Prepare;
    std::function<bool(OwnFilesOnAFullDisk &, int AGrowth)> Write;
};

TEST_F(OwnFilesOnAFullDisk, EveryWriterKeepsTheOldFileAndTellsOnce)
{
    const QString big = QString(2000, QLatin1Char('x'));
    TTrace trace;
    const std::vector<TWriter> writers = {
        {"settings", QStringLiteral("JOVSystem.ini"), QStringLiteral("Die Einstellungen"),
         [](OwnFilesOnAFullDisk &) {},
         [](OwnFilesOnAFullDisk &t, int AGrowth) {
             TIniFile ini(t.Data() + QStringLiteral("JOVSystem.ini"));
             try {
                 ini.WriteString(QStringLiteral("IMAGEEDIT"), QStringLiteral("PARAMS"),
                                 QString(AGrowth, QLatin1Char('p')));
             } catch (const EInOutError &) {
                 return false;
             }
             return true;
         }},
        {"string list", QStringLiteral("liste.txt"), QStringLiteral("Die Liste"),
         [](OwnFilesOnAFullDisk &t) {
             TStringList list;
             list.Add(QStringLiteral("Erste Zeile"));
             list.Add(QStringLiteral("Zweite Zeile"));
             list.SaveToFile(t.Data() + QStringLiteral("liste.txt"));
         },
         [](OwnFilesOnAFullDisk &t, int AGrowth) {
             TStringList list;
             list.LoadFromFile(t.Data() + QStringLiteral("liste.txt"));
             list.Add(QString(AGrowth, QLatin1Char('l')));
             try {
                 list.SaveToFile(t.Data() + QStringLiteral("liste.txt"));
             } catch (const EInOutError &) {
                 return false;
             }
             return true;
         }},
        {"information view layout", QStringLiteral("InfoView.xml"),
         QStringLiteral("Die Anordnung der Informationsanzeige"),
         [](OwnFilesOnAFullDisk &t) { ASSERT_TRUE(t.Start()->SaveLayoutFile()); },
         [](OwnFilesOnAFullDisk &t, int AGrowth) {
             auto info = t.Start();
             // A view of its own makes the file grow; the layout is written when asked.
             for (int i = 0; i * 120 < AGrowth; ++i)
                 info->DoOnInfoViewListAddView(nullptr, QStringLiteral("Ansicht %1").arg(i));
             const bool saved = info->SaveLayoutFile();
             info->SetOptPersistence(false);
             return saved;
         }},
        {"error log", QStringLiteral("joverror.log"), QStringLiteral("Das Fehlerprotokoll"),
         [&trace](OwnFilesOnAFullDisk &t) {
             trace.ErrorInitialize(t.Data() + QStringLiteral("joverror.log"));
             trace.ErrorWriteMessage(QStringLiteral("M"), QStringLiteral("F"),
                                     QStringLiteral("eine frühere Meldung"));
         },
         [&trace](OwnFilesOnAFullDisk &, int AGrowth) {
             trace.ErrorWriteMessage(QStringLiteral("M"), QStringLiteral("F"),
                                     QString(AGrowth, QLatin1Char('e')));
             return true;
         }},
    };
    for (const TWriter &w : writers) {
        SCOPED_TRACE(w.Name);
        FTold.clear();
        const QString path = Data() + w.File;
        w.Prepare(*this);
        const QByteArray before = ReadAll(path);
        ASSERT_FALSE(before.isEmpty());
        {
            // Room for a little more than the file holds, not for what the write adds.
            TFileSizeLimit limit(before.size() + 40);
            ASSERT_TRUE(limit.Set());
            const bool saved = w.Write(*this, big.size());
            if (w.File != QLatin1String("joverror.log")) {
                EXPECT_FALSE(saved) << "a write past the limit was reported saved";
            }
            // A second try while the disk is still full is not told again.
            w.Write(*this, big.size());
        }
        EXPECT_EQ(ReadAll(path), before) << "the old file did not stay whole";
        ASSERT_EQ(FTold.size(), 1) << FTold.join(QLatin1Char('\n')).toStdString();
        // The room is bounded by a file-size limit here, so the text names that limit.
        EXPECT_TRUE(
            FTold[0].startsWith(w.Work + (w.Work == QLatin1String("Die Einstellungen")
                                              ? QStringLiteral(" wurden nicht gespeichert")
                                              : QStringLiteral(" wurde nicht gespeichert"))))
            << FTold[0].toStdString();
        EXPECT_TRUE(FTold[0].contains(QStringLiteral("Grenze der Dateigröße")))
            << FTold[0].toStdString();
        EXPECT_TRUE(FTold[0].contains(w.File)) << FTold[0].toStdString();
        // Room again: the same write goes through.
        EXPECT_TRUE(w.Write(*this, big.size()));
        EXPECT_GT(ReadAll(path).size(), before.size() + 1000);
        EXPECT_EQ(FTold.size(), 1);
    }
    trace.ErrorFree();
}

TEST_F(OwnFilesOnAFullDisk, AnEmptySettingsFileIsReplacedAndNamed)
{
    // An empty settings file, as a full disk left it in an older version: the program starts
    // with the delivered settings, and the user hears which file was damaged.
    const QString settings = Data() + QStringLiteral("JOVSystem.ini");
    QFile(settings).resize(0);
    const size_t dialogs = testenv::Dialogs().size();
    auto options = std::make_unique<TJOVOptionen>();
    EXPECT_TRUE(options->ReadConfig());
    ASSERT_EQ(testenv::Dialogs().size(), dialogs + 1);
    EXPECT_TRUE(testenv::Dialogs().back().Text.contains(settings))
        << testenv::Dialogs().back().Text.toStdString();
    EXPECT_EQ(TIniFile(settings).ReadString(QStringLiteral("GLOBAL"), QStringLiteral("KonfigTyp"),
                                            QString()),
              QStringLiteral("FILE"));
    EXPECT_TRUE(QFile::exists(settings + QStringLiteral(".beschaedigt")));
}

} // namespace
