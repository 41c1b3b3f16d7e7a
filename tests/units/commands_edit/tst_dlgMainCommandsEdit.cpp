// The main window's photo index and external editor in folder mode, on copies of real camera
// photos: the index of seven photos is one sheet of two rows, the limit of 500 is refused with the
// error text, and the editor gets a file name with blanks and quotes as one argument, started
// without a shell.

#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDone.h"
#include "cJOVVarnok.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVGauge.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataJOV.h"
#include "claJPEGImage.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claTrace.h"
#include "dlgMain.h"
#include "dlgSaveFotoIndex.h"
#include "mainwin_handover.h"
#include "mainwin_program.h"
#include "screens.h"
#include "testenv.h"
#include "uFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class EditCommandsFolder : public ::testing::Test, protected testmain::TMainWindowProgram
{
protected:
    void SetUp() override { ASSERT_TRUE(StartProgram()); }
    void TearDown() override { StopProgram(); }

    // The first ACount camera photos copied into AFolder; answers the copies.
    static QStringList Photos(const QString &AFolder, int ACount)
    {
        const QDir source(testenv::TestDataFolder() + QStringLiteral("jpeg/camera"));
        const QStringList photos =
            source.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
        EXPECT_GE(photos.size(), ACount);
        QDir().mkpath(AFolder);
        QStringList copies;
        for (int i = 0; i < ACount && i < photos.size(); ++i) {
            const QString target = AFolder + QStringLiteral("Bild %1.jpg").arg(i);
            QFile::copy(source.filePath(photos[i]), target);
            copies << target;
        }
        return copies;
    }

    // The window showing the folder of AFile, its list complete.
    std::unique_ptr<TfrmMain> OpenFolder(const QString &AFile, int ACount)
    {
        auto main = std::make_unique<TfrmMain>(&FOptions, &FLanguage);
        main->SetBounds(0, 0, 1200, 800);
        main->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        EXPECT_TRUE(testmain::HandOver(*main, {AFile}));
        TJOVDLDataList *list = main->QueryFile()->DataList();
        // The list is complete once the window has taken it in: its commands are enabled.
        EXPECT_TRUE(testenv::WaitUntil(
            [&] {
                return list->Count() == ACount && list->ActiveItem() &&
                       main->Command(QStringLiteral("AcListFotoIndex"))->Enabled();
            },
            20000))
            << list->Count();
        return main;
    }
};

// Seven photos, no marks: the index holds all of them on a sheet 1000 wide with two rows of
// 150-pixel cells; the dialog's sizes are kept in both option sets.
TEST_F(EditCommandsFolder, PhotoIndexOfSevenPhotos)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("Sieben Bilder/");
    const QStringList photos = Photos(folder, 7);
    auto main = OpenFolder(photos[0], 7);
    const QString target = testenv::TempFolder() + QStringLiteral("Index 'neu'/");
    ASSERT_TRUE(QDir().mkpath(target));

    int dialogs = 0;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        auto *dlg = dynamic_cast<TfrmSaveFotoIndex *>(r.Window);
        if (!dlg)
            return TDialogs::DefaultAnswer(r.Buttons);
        ++dialogs;
        EXPECT_EQ(QDir(dlg->Folder()), QDir(folder));
        dlg->SetFolder(target);
        dlg->EdtName()->SetText(QStringLiteral("sieben 50%.jpg"));
        dlg->EdtWidth()->SetValue(1000);
        dlg->EdtThumbWidth()->SetValue(150);
        dlg->EdtThumbHeight()->SetValue(150);
        testscreens::Save(testscreens::Grab(dlg), QStringLiteral("commands_edit_fotoindex"));
        dlg->BtnOK()->Click();
        return dlg->ModalResult();
    });
    const int before = main->Worker()->WorkerDoneCount();
    main->Command(QStringLiteral("AcListFotoIndex"))->Execute();
    TDialogs::SetPresenter(nullptr);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(FOptions.JOV()->FIWidth(), 1000);
    EXPECT_EQ(main->Varnok()->Optionen()->FIThumbHeight(), 150);
    ASSERT_TRUE(
        testenv::WaitUntil([&] { return main->Worker()->WorkerDoneCount() == before + 1; }, 60000));
    EXPECT_EQ(main->Worker()->GetTaskDone(before)->Return(), 0);
    TJPEGImage sheet;
    sheet.LoadFromFile(target + QStringLiteral("sieben 50%.jpg"));
    // Six cells of 150 fit into 1000 pixels: two rows of 150 and the 4-pixel frame.
    EXPECT_EQ(sheet.Width(), 1000);
    EXPECT_EQ(sheet.Height(), 2 * 150 + 4);
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

// More than 500 images without marks: the error text, no dialog, no task.
TEST_F(EditCommandsFolder, PhotoIndexOverTheLimitIsRefused)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("Viele/");
    const QStringList photos = Photos(folder, 1);
    for (int i = 1; i <= 500; ++i)
        QFile::copy(photos[0], folder + QStringLiteral("Kopie %1.jpg").arg(i));
    auto main = OpenFolder(photos[0], 501);
    int dialogs = 0;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        ++dialogs;
        return TDialogs::DefaultAnswer(r.Buttons);
    });
    const int before = main->Worker()->WorkerDoneCount() + main->Worker()->WorkerTodoCount();
    main->Command(QStringLiteral("AcListFotoIndex"))->Execute();
    TDialogs::SetPresenter(nullptr);
    EXPECT_EQ(
        FErrors,
        QStringList{QStringLiteral(
            "Ein Fotoindex kann höchstens 500 Bilder aufnehmen. Bitte weniger Bilder markieren.")});
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(main->Worker()->WorkerDoneCount() + main->Worker()->WorkerTodoCount(), before);
}

// The editor is a small script that writes its arguments, one a line: the file name with blanks,
// quotes and shell characters arrives as one argument, the other parameters as they were split.
TEST_F(EditCommandsFolder, TheEditorGetsTheFileNameAsOneArgument)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("Mein \"Ordner\" $HOME/");
    const QStringList photos = Photos(folder, 1);
    const QString odd = folder + QStringLiteral("it's \"mein\" Bild; $(touch gehackt) `a`.jpg");
    ASSERT_TRUE(QFile::rename(photos[0], odd));
    const QString tools = testenv::TempFolder() + QStringLiteral("werkzeug/");
    ASSERT_TRUE(QDir().mkpath(tools));
    const QString out = tools + QStringLiteral("argv.txt");
    const QString script = tools + QStringLiteral("editor.sh");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
                "pwd >> \"$0.tmp\"\nmv \"$0.tmp\" \"$(dirname \"$0\")/argv.txt\"\n");
    }
    QFile::setPermissions(script,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    FOptions.JOV()->SetEditProgram(script);
    FOptions.JOV()->SetEditParams(QStringLiteral("-n \"zwei Worte\" ::FILE::"));

    auto main = OpenFolder(odd, 1);
    TJOVDLDataList *list = main->QueryFile()->DataList();
    ASSERT_TRUE(testenv::WaitUntil([&] { return list->ActiveItem() != nullptr; }, 10000));
    main->Command(QStringLiteral("AcSubImageAktivEdit"))->Execute();
    ASSERT_TRUE(testenv::WaitUntil([&] { return QFileInfo::exists(out); }, 10000));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const auto *item = dynamic_cast<const TJOVDLDataListItemFile *>(list->ActiveItem());
    ASSERT_NE(item, nullptr);
    // The arguments, then the working folder: the image's folder.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("-n"), QStringLiteral("zwei Worte"),
                                  item->DateiName(), QFileInfo(odd).absolutePath()}));
    EXPECT_EQ(QFileInfo(item->DateiName()).canonicalFilePath(), QFileInfo(odd).canonicalFilePath());
    EXPECT_TRUE(main->TempFiles().isEmpty());
    EXPECT_GT(main->LastEditorProcess(), 0);

    // Without an editor program nothing starts.
    QFile::remove(out);
    FOptions.JOV()->SetEditProgram(QString());
    EXPECT_FALSE(main->EditImageExtern(list->ActiveItem()));
}

} // namespace
