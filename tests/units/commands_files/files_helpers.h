#pragma once

// Steps the file command tests share: copies of real camera photos in folders of the test's own,
// the main window showing one of those folders, the user's clicks on the grid (a mark button, a
// picture, a right click), the drawing of one grid cell, and the entries of an open menu.

#include "cJOVDLDataCache.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLQueryFile.h"
#include "claBitmap32.h"
#include "claDialogs.h"
#include "claImage32.h"
#include "claJOVThumbMatrix.h"
#include "claJOVThumbnail.h"
#include "dlgMain.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace filestest {

// Camera photo number AWhich copied into AFolder under AName; its full name.
inline QString Photo(const QString &AFolder, const QString &AName, int AWhich)
{
    const QDir source(testenv::TestDataFolder() + QStringLiteral("/jpeg/camera"));
    const QStringList photos = source.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    EXPECT_GT(photos.size(), AWhich);
    QDir().mkpath(AFolder);
    QFile::copy(source.filePath(photos.value(AWhich)), AFolder + AName);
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
    AMain.HandleParameter(AFile);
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
