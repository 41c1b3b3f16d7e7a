// The external editor is a real small program (a shell script that writes each argument it got
// and its working folder into a file): the image's file name must arrive as one argument exactly
// as it is spelt, whatever blanks, quotes or shell characters it holds, and nothing in it may run.

#include "testenv.h"
#include "uExtEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class ExtEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FFolder = testenv::TempFolder() + QStringLiteral("editor run/");
        QDir().mkpath(FFolder);
        FScript = FFolder + QStringLiteral("fake editor.sh");
        FOut = FFolder + QStringLiteral("argv.txt");
        QFile script(FScript);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // One line for the working folder, then one NUL-terminated entry per argument.
        script.write("#!/bin/sh\nout=\"$1\"; shift\npwd > \"$out.tmp\"\n"
                     "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$out.tmp\"; done\n"
                     "mv \"$out.tmp\" \"$out\"\n");
        script.close();
        QFile::setPermissions(FScript, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
    }

    QString MakeImage(const QString &AName)
    {
        const QString path = FFolder + AName;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not really a jpeg");
        return path;
    }

    // What the started program saw: its working folder and its arguments after the output file.
    bool ReadRun(QString &AWorkingFolder, QStringList &AArgs)
    {
        if (!testenv::WaitUntil([&] { return QFileInfo::exists(FOut); }, 10000))
            return false;
        QFile f(FOut);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray all = f.readAll();
        const int nl = int(all.indexOf('\n'));
        AWorkingFolder = QString::fromUtf8(all.left(nl));
        AArgs.clear();
        for (const QByteArray &part : all.mid(nl + 1).split('\0'))
            AArgs << QString::fromUtf8(part);
        AArgs.removeLast(); // after the last NUL
        QFile::remove(FOut);
        return true;
    }

    QString Quoted(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

    QString FFolder, FScript, FOut;
};

TEST_F(ExtEditorTest, FileNameArrivesAsOneArgumentWithoutAShell)
{
    struct Case
    {
        const char *Name;
    } cases[] = {
        {"urlaub am see.jpg"},
        {"\"zitat\" und 'einfach'.jpg"},
        {"$(touch pwned) ; rm -rf x & `id`.jpg"},
        {"-n.jpg"},
    };
    for (const Case &c : cases) {
        const QString image = MakeImage(QString::fromUtf8(c.Name));
        // The output file's name has a blank too: the quotes of the parameter text group it.
        TJOVExtEditor editor(FScript, Quoted(FOut) + QStringLiteral(" --open=::FILE:: ::FILE::"),
                             testenv::TempFolder());
        ASSERT_TRUE(editor.EditFile(image)) << c.Name;
        EXPECT_GT(editor.LastProcessID(), 0);
        QString pwd;
        QStringList args;
        ASSERT_TRUE(ReadRun(pwd, args)) << c.Name;
        EXPECT_EQ(args, QStringList({QStringLiteral("--open=") + image, image})) << c.Name;
        // The editor starts in the image's folder.
        EXPECT_EQ(QDir(pwd).canonicalPath(), QDir(FFolder).canonicalPath());
    }
    EXPECT_FALSE(QFileInfo::exists(FFolder + QStringLiteral("pwned")));
}

TEST_F(ExtEditorTest, ParametersWithoutPlaceholderStayAsTheyAre)
{
    const QString image = MakeImage(QStringLiteral("a b.jpg"));
    TJOVExtEditor editor(FScript, Quoted(FOut) + QStringLiteral(" --new-window \"x y\""),
                         testenv::TempFolder());
    ASSERT_TRUE(editor.EditFile(image));
    QString pwd;
    QStringList args;
    ASSERT_TRUE(ReadRun(pwd, args));
    EXPECT_EQ(args, QStringList({QStringLiteral("--new-window"), QStringLiteral("x y")}));
}

TEST_F(ExtEditorTest, NothingStartsWithoutProgramOrParameters)
{
    const QString image = MakeImage(QStringLiteral("b.jpg"));
    struct Case
    {
        QString Program;
        QString Params;
    } cases[] = {
        {QString(), QStringLiteral("::FILE::")},
        {FFolder + QStringLiteral("no such editor"), QStringLiteral("::FILE::")},
        {FScript, QString()},
        {FScript, QStringLiteral("   ")},
    };
    for (const Case &c : cases) {
        TJOVExtEditor editor(c.Program, c.Params, testenv::TempFolder());
        TExtEditorCall call;
        EXPECT_FALSE(editor.CanStart()) << c.Program.toStdString();
        EXPECT_FALSE(editor.BuildCall(image, call)) << c.Program.toStdString();
        EXPECT_FALSE(editor.EditFile(image));
        EXPECT_EQ(editor.LastProcessID(), 0);
    }
    // A bare program name is found on the search path.
    TJOVExtEditor onPath(QStringLiteral("sh"), QStringLiteral("-c true"), testenv::TempFolder());
    EXPECT_FALSE(onPath.ResolvedProgram().isEmpty());
    EXPECT_TRUE(onPath.CanStart());
}

TEST_F(ExtEditorTest, CatalogueImageGoesThroughATemporaryFileThatIsDeletedAtTheEnd)
{
    const QString temp = testenv::TempFolder() + QStringLiteral("jov temp/");
    QDir().mkpath(temp);
    TJOVExtEditor editor(FScript, Quoted(FOut) + QStringLiteral(" ::FILE::"), temp);
    int askedFor = 0;
    QString askedFolder;
    auto exportImage = [&](int AImageID, const QString &AFolder) {
        askedFor = AImageID;
        askedFolder = AFolder;
        const QString file = AFolder + QStringLiteral("Sonnenuntergang (2).jpg");
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return file;
    };
    ASSERT_TRUE(editor.EditCatalogueImage(42, exportImage));
    EXPECT_EQ(askedFor, 42);
    EXPECT_EQ(askedFolder, temp);
    QString pwd;
    QStringList args;
    ASSERT_TRUE(ReadRun(pwd, args));
    EXPECT_EQ(args, QStringList({temp + QStringLiteral("Sonnenuntergang (2).jpg")}));
    ASSERT_EQ(editor.TempFiles().size(), 1);

    // An export that wrote nothing starts nothing and lists nothing.
    EXPECT_FALSE(editor.EditCatalogueImage(43, [](int, const QString &) { return QString(); }));
    EXPECT_EQ(editor.TempFiles().size(), 1);

    EXPECT_EQ(editor.DeleteTempFiles(), 0);
    EXPECT_FALSE(QFileInfo::exists(temp + QStringLiteral("Sonnenuntergang (2).jpg")));
    EXPECT_TRUE(editor.TempFiles().isEmpty());
}

} // namespace
