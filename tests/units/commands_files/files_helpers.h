#pragma once

// Steps the file command tests share: copies of real camera photos in folders of the test's own,
// the main window showing one of those folders, the user's clicks on the grid (a mark button, a
// picture, a right click), the drawing of one grid cell, and the entries of an open menu.

#include "cJOVDLDataCache.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataTree.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLTreeLoadFile.h"
#include "claBitmap32.h"
#include "claDialogs.h"
#include "claImage32.h"
#include "claJOVThumbMatrix.h"
#include "claJOVThumbnail.h"
#include "claJOVTreeView.h"
#include "claMenus.h"
#include "dlgMain.h"
#include "mainwin_handover.h"
#include "rawnames.h"
#include "testenv.h"
#include "uFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace filestest {

// The camera photos of the test data, then the progressive ones: enough photos of distinct
// pixels (the catalogue takes a picture once) for the largest folder a case makes; full names.
inline QStringList CameraPhotos()
{
    QStringList all;
    for (const QString &sub :
         {QStringLiteral("/jpeg/camera"), QStringLiteral("/jpeg/progressive")}) {
        const QDir source(testenv::TestDataFolder() + sub);
        for (const QString &name :
             source.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
            all << source.filePath(name);
    }
    return all;
}

// Photo number AWhich of CameraPhotos copied into AFolder under AName; its full name.
inline QString Photo(const QString &AFolder, const QString &AName, int AWhich)
{
    const QStringList photos = CameraPhotos();
    EXPECT_GT(photos.size(), AWhich);
    QDir().mkpath(AFolder);
    QFile::copy(photos.value(AWhich), AFolder + AName);
    return AFolder + AName;
}

inline QByteArray Read(const QString &AFile)
{
    QFile f(AFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opens AFile's folder in the window (AFile active) and waits for the list of ACount images and
// every thumbnail.
inline void ShowFolder(TfrmMain &AMain, const QString &AFile, int ACount)
{
    EXPECT_TRUE(testmain::HandOver(AMain, {AFile}));
    TJOVDLDataList *list = AMain.QueryFile()->DataList();
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return AMain.FindImage().isEmpty() && list->Count() == ACount; }, 20000))
        << list->Count();
    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            for (int i = 0; i < list->Count(); ++i) {
                const TBitmap32 *t =
                    AMain.QueryFile()->DataCache()->GetThumbnail(list->Get(i)->Identifier());
                if (!t || t->Empty())
                    return false;
            }
            return true;
        },
        20000));
    QApplication::processEvents();
}

// The list position of the folder image with that file name; -1 when not listed.
inline int IndexOf(TfrmMain &AMain, const QString &AName)
{
    TJOVDLDataList *list = AMain.QueryFile()->DataList();
    for (int i = 0; i < list->Count(); ++i) {
        const auto *item = dynamic_cast<const TJOVDLDataListItemFile *>(list->Get(i));
        if (item && QFileInfo(item->DateiName()).fileName() == AName)
            return i;
    }
    return -1;
}

inline TJOVDLDataListItem *ItemOf(TfrmMain &AMain, const QString &AName)
{
    return AMain.QueryFile()->DataList()->Get(IndexOf(AMain, AName));
}

// The centre of the list position's picture on the grid, in the grid surface's coordinates.
inline QPoint CellCentre(TfrmMain &AMain, int AIndex)
{
    TJOVThumbMatrix *grid = AMain.ThumbMatrix();
    const TPoint o = grid->CellOrigin(AIndex);
    return QPoint(o.X + grid->Thumbnail()->Width() / 2, o.Y + grid->Thumbnail()->Height() / 2);
}

// A click as the user's on the grid: on the list position's mark button, or on its picture.
inline void ClickMark(TfrmMain &AMain, int AIndex)
{
    TJOVThumbMatrix *grid = AMain.ThumbMatrix();
    const TPoint o = grid->CellOrigin(AIndex);
    const TRect r = grid->Thumbnail()->Rects()->RectMarkButton();
    QTest::mouseClick(grid->Surface(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(o.X + (r.Left + r.Right) / 2, o.Y + (r.Top + r.Bottom) / 2));
    QApplication::processEvents();
}

inline void ClickPicture(TfrmMain &AMain, int AIndex, Qt::MouseButton AButton = Qt::LeftButton)
{
    QTest::mouseClick(AMain.ThumbMatrix()->Surface(), AButton, Qt::NoModifier,
                      CellCentre(AMain, AIndex));
    QApplication::processEvents();
}

// The grid's drawing of the list position's cell.
inline QImage Cell(TfrmMain &AMain, int AIndex)
{
    TJOVThumbMatrix *grid = AMain.ThumbMatrix();
    const TPoint o = grid->CellOrigin(AIndex);
    return grid->Picture().Image().copy(o.X, o.Y, grid->Thumbnail()->Width(),
                                        grid->Thumbnail()->Height());
}

// The texts of a menu's entries in their order, "-" for a line, a submenu as "caption>".
inline QStringList Entries(QMenu *AMenu)
{
    QStringList out;
    if (!AMenu)
        return out;
    for (QAction *a : AMenu->actions())
        out << (a->isSeparator() ? QStringLiteral("-")
                                 : a->text() + (a->menu() ? QStringLiteral(">") : QString()));
    return out;
}

inline QMenu *SubMenu(QMenu *AMenu, const QString &ACaption)
{
    if (AMenu)
        for (QAction *a : AMenu->actions())
            if (a->menu() && a->text() == ACaption)
                return a->menu();
    return nullptr;
}

inline QAction *EntryOf(QMenu *AMenu, const QString &ACaption)
{
    if (AMenu)
        for (QAction *a : AMenu->actions())
            if (!a->menu() && a->text() == ACaption)
                return a;
    return nullptr;
}

// ---- the folder tree

// Photo number AWhich of CameraPhotos written as AName into the folder of those bytes (a name
// that is not UTF-8 included); false when it could not be.
inline bool RawPhoto(const QByteArray &AFolder, const QByteArray &AName, int AWhich)
{
    const QStringList photos = CameraPhotos();
    return AWhich < photos.size() && rawnames::Write(AFolder, AName, Read(photos.value(AWhich)));
}

// The folder tree read again from a mount table whose only volume is AVolume: every folder below
// it is reached through that volume's row, no folder elsewhere.
inline void OnlyVolume(TfrmMain &AMain, const QString &AVolume)
{
    const QString table = testenv::TempFolder() + QStringLiteral("mountinfo");
    QFile f(table);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("22 1 8:1 / " + QFile::encodeName(ExcludeTrailingPathDelimiter(AVolume)) +
            " rw - ext4 /dev/sda1 rw\n");
    f.close();
    TJOVDLMountSources sources;
    sources.MountInfoFile = table;
    AMain.QueryFile()->TreeLoader()->SetMountSources(sources);
    ASSERT_TRUE(AMain.Command(QStringLiteral("AcTreeRefresh"))->Execute());
    ASSERT_TRUE(testenv::WaitUntil([&] { return !AMain.FileTree()->Loading(); }, 20000));
}

// The row of the folder tree that stands for AFolder (compared by its bytes); -1 when none.
inline int TreeRowOf(TfrmMain &AMain, const QByteArray &AFolder)
{
    TJOVTreeView *tree = AMain.FileTree();
    for (int i = 0; i < tree->Count(); ++i) {
        const auto *node = dynamic_cast<const TJOVDLDataTreeItemFile *>(tree->GetItem(i)->Item);
        if (node && FileNameBytes(node->ItemPath()) == AFolder)
            return i;
    }
    return -1;
}

// A left click as the user's on the caption of the tree row ARow; false when there is no such
// row.
inline bool ClickTreeRow(TfrmMain &AMain, int ARow)
{
    TJOVTreeView *tree = AMain.FileTree();
    if (!tree->GetItem(ARow))
        return false;
    tree->ImageMouseUp(mbLeft, tree->GetItem(ARow)->Level * 16 + 60,
                       ARow * TJOVTreeView::kItemHeight - tree->Position() + 11);
    QApplication::processEvents();
    return true;
}

// The folder of the tree's marked row; empty when no row is marked, "<row and node differ>" when
// the marked row is not the tree's active node.
inline QString MarkedFolder(TfrmMain &AMain)
{
    TJOVTreeView *tree = AMain.FileTree();
    const TJOVTreeViewItem *row = tree->GetItem(tree->AktivItem());
    const TJOVDLDataTreeItem *active = AMain.QueryFile()->DataTree()->AktItem();
    const auto *node = dynamic_cast<const TJOVDLDataTreeItemFile *>(row ? row->Item : active);
    if (row && row->Item != active)
        return QStringLiteral("<row and node differ>");
    return node ? node->ItemPath() : QString();
}

// Records every question and notice and answers them in turn (then with the default button).
struct TQuestions
{
    QStringList Texts;
    std::deque<int> Answers;

    void Install()
    {
        TDialogs::SetPresenter([this](const TDialogRequest &r, const std::function<int()> &) {
            Texts << r.Text;
            if (Answers.empty())
                return TDialogs::DefaultAnswer(r.Buttons);
            const int answer = Answers.front();
            Answers.pop_front();
            return answer;
        });
    }
    // Empties the record and scripts the next answers.
    void Expect(std::deque<int> AAnswers)
    {
        Texts.clear();
        Answers = std::move(AAnswers);
    }
};

} // namespace filestest
