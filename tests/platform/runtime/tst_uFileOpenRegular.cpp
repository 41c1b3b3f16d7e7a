// The program's own files cannot trap it: whatever stands where a settings file, a list or a log
// should be (a named pipe another account put there, a device, a folder, a socket, a link put in
// place of a file that was checked), reading and writing return at once with the reason, and
// nothing but a regular file is ever read or written. A call that waited would hang the program
// where only SIGKILL ends it; here an alarm ends such a wait, so a fault fails the case instead of
// hanging the test.
//
// And the texts of files that cannot be there: links in a circle, a link into a folder that is not
// there.

#include "claIniFile.h"
#include "claStringList.h"
#include "uFileSave.h"
#include "uFileWrite.h"
#include "uFiles.h"

#include "socketfile.h"
#include "testenv.h"
#include "waitbound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QByteArray N(const QString &APath)
{
    return QFile::encodeName(APath);
}

void Write(const QString &AFileName, const QByteArray &AData)
{
    QFile file(AFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << AFileName.toStdString();
    ASSERT_EQ(file.write(AData), AData.size());
}

struct TKind
{
    const char *Name;
    // Puts it under AName.
    std::function<void(const QString &AName)> Make;
    const char *Reason;
};

const char *const kNotRead = "kann nicht gelesen werden";

} // namespace

TEST(OwnFileInPlaceOfAFile, NothingButARegularFileIsReadOrWrittenAndNothingWaits)
{
    const std::vector<TKind> kinds = {
        {"a named pipe (FIFO)",
         [](const QString &A) { ASSERT_EQ(::mkfifo(N(A).constData(), 0666), 0); },
         "An Stelle der Datei steht eine benannte Pipe (FIFO); sie wird weder gelesen noch "
         "beschrieben"},
        {"a link to a device (/dev/null)",
         [](const QString &A) { ASSERT_EQ(::symlink("/dev/null", N(A).constData()), 0); },
         "An Stelle der Datei steht ein Gerät; sie wird weder gelesen noch beschrieben"},
        {"a folder", [](const QString &A) { ASSERT_TRUE(QDir().mkpath(A)); },
         "An Stelle der Datei steht ein Ordner; sie wird weder gelesen noch beschrieben"},
        {"a socket", [](const QString &A) { MakeSocketAt(N(A)); },
         "An Stelle der Datei steht ein Socket; sie wird weder gelesen noch beschrieben"},
    };
    const QString folder = testenv::TempFolder() + QStringLiteral("st/");
    ASSERT_TRUE(QDir().mkpath(folder));
    int n = 0;
    for (const TKind &k : kinds) {
        SCOPED_TRACE(k.Name);
        const QString name = folder + QStringLiteral("JOVSystem%1.ini").arg(++n);
        k.Make(name);
        const TWaitBound bound;
        // Opened every way the program opens its files.
        for (const int flags : {O_RDONLY, O_RDWR, O_WRONLY | O_APPEND | O_CREAT}) {
            QString why;
            const int fd = OpenRegularFile(name, flags, 0600, &why);
            EXPECT_LT(fd, 0) << "opened with flags " << flags;
            if (fd >= 0)
                ::close(fd);
            EXPECT_NE(errno, EINTR) << "the open waited";
            EXPECT_EQ(why.toStdString(), k.Reason) << "flags " << flags;
        }
        // The settings reader finds nothing to read and says so when it would write.
        TIniFile ini(name);
        EXPECT_EQ(ini.ReadString(QStringLiteral("GLOBAL"), QStringLiteral("KonfigTyp"),
                                 QStringLiteral("-")),
                  QStringLiteral("-"));
        // A log's lines go nowhere, with the reason.
        const TFileWriteResult appended = AppendFileWhole(name, "eine Zeile\n");
        EXPECT_FALSE(appended.Ok);
        EXPECT_EQ(appended.Reason.toStdString(), k.Reason);
        EXPECT_FALSE(appended.OldKept);
        // A list read from it, and the settings copied from it (as the start brings them).
        TStringList list;
        try {
            list.LoadFromFile(name);
            ADD_FAILURE() << "a list was read";
        } catch (const EInOutError &e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(kNotRead))) << e.Message().toStdString();
        }
        QString why;
        EXPECT_FALSE(
            CopyFileKeepTime(name, folder + QStringLiteral("kopie%1.ini").arg(n), true, &why));
        EXPECT_FALSE(why.isEmpty());
    }
}

// The file that was checked is the only one written: what stands under the name now (a link put
// there, another file) is refused.
TEST(OwnFileInPlaceOfAFile, OnlyTheFileThatWasCheckedIsOpened)
{
    const QString folder = testenv::TempFolder();
    const QString name = folder + QStringLiteral("JOVSystem.ini");
    const QString other = folder + QStringLiteral("anderswo.ini");
    Write(other, "fremd");
    struct TCase
    {
        const char *Name;
        std::function<void()> Swap;
        const char *Reason;
    };
    const std::vector<TCase> cases = {
        {"nothing swapped", [] {}, ""},
        {"a link put in its place",
         [&] {
             ASSERT_EQ(::unlink(N(name).constData()), 0);
             ASSERT_EQ(::symlink(N(other).constData(), N(name).constData()), 0);
         },
         "An Stelle der Datei steht inzwischen eine Verknüpfung; ihr wird nicht gefolgt"},
        {"another file put in its place",
         [&] {
             // The checked file lives on under another name, so the new one is surely another.
             ASSERT_EQ(::rename(N(name).constData(), N(folder + "beiseite.ini").constData()), 0);
             Write(name, "neu");
         },
         "An Stelle der Datei steht inzwischen eine andere Datei; sie wird nicht beschrieben"},
        {"a named pipe put in its place",
         [&] {
             ASSERT_EQ(::unlink(N(name).constData()), 0);
             ASSERT_EQ(::mkfifo(N(name).constData(), 0666), 0);
         },
         "An Stelle der Datei steht eine benannte Pipe (FIFO); sie wird weder gelesen noch "
         "beschrieben"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ::unlink(N(name).constData());
        Write(name, "alt");
        struct stat checked
        {
        };
        ASSERT_EQ(::lstat(N(name).constData(), &checked), 0);
        c.Swap();
        const TWaitBound bound;
        QString why;
        const int fd = OpenRegularFile(name, O_RDWR | O_NOFOLLOW, 0600, &why, &checked);
        EXPECT_EQ(fd >= 0, *c.Reason == 0);
        if (fd >= 0)
            ::close(fd);
        EXPECT_EQ(why.toStdString(), c.Reason);
    }
    EXPECT_EQ(QFile(other).size(), 5) << "the other file was written";
}

// A file that cannot be there is told as such: no "earlier version stays" where there is none,
// and the folder that is missing is named.
TEST(OwnFileInPlaceOfAFile, AFileThatCannotBeThereIsToldAsItIs)
{
    const QString h = testenv::TempFolder();
    struct TCase
    {
        const char *Name;
        std::function<void()> Prepare;
        const char *Reason; // "%1" stands for the folder of the case
    };
    const std::vector<TCase> cases = {
        {"links in a circle",
         [&] {
             ASSERT_EQ(::symlink(N(h + "b.ini").constData(), N(h + "JOVSystem.ini").constData()),
                       0);
             ASSERT_EQ(::symlink(N(h + "JOVSystem.ini").constData(), N(h + "b.ini").constData()),
                       0);
         },
         "Die Verknüpfungen führen im Kreis oder über mehr Stufen, als das System folgt; an ihrem "
         "Ende steht keine Datei"},
        {"a link into a folder that is not there",
         [&] {
             ASSERT_EQ(::symlink(N(h + "fehlt/unter/JOVSystem.ini").constData(),
                                 N(h + "JOVSystem.ini").constData()),
                       0);
         },
         "Der Ordner \"%1fehlt\" ist nicht vorhanden"},
        {"a link to a link to a folder that is not there",
         [&] {
             ASSERT_EQ(::symlink(N(h + "weg").constData(), N(h + "ordner").constData()), 0);
             ASSERT_EQ(::symlink(N(h + "ordner/JOVSystem.ini").constData(),
                                 N(h + "JOVSystem.ini").constData()),
                       0);
         },
         "Der Ordner \"%1weg\" ist nicht vorhanden"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        for (const char *name : {"JOVSystem.ini", "b.ini", "ordner"})
            ::unlink(N(h + QLatin1String(name)).constData());
        c.Prepare();
        const QString reason = QString::fromUtf8(c.Reason).replace(QStringLiteral("%1"), h);
        const TFileWriteResult written = WriteFileWhole(h + "JOVSystem.ini", "[GLOBAL]\n");
        EXPECT_FALSE(written.Ok);
        EXPECT_EQ(written.Reason.toStdString(), reason.toStdString());
        EXPECT_FALSE(written.OldKept);
        EXPECT_EQ(FileNotSavedText(h + "JOVSystem.ini", QStringLiteral("Die Einstellungen"),
                                   written, true)
                      .toStdString(),
                  QStringLiteral("Die Einstellungen wurden nicht gespeichert (Datei \"%1\"): %2.")
                      .arg(h + "JOVSystem.ini", reason)
                      .toStdString());
        EXPECT_FALSE(QFileInfo::exists(h + "fehlt"));
    }
}
