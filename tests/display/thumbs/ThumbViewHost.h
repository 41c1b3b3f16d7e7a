#pragma once

// A host for the grid and the film strip as the main window binds them: the real folder query over
// a copy of the shared camera JPEGs, the list's events wired to the view (a new list updates the
// scrollbar and the picture, an arrived thumbnail repaints its cell, a new active item is scrolled
// into view), the star and button icons, and a record of the view's events.

#include "cJOVDLDataCache.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryFile.h"
#include "claJOVImageRatingImages.h"
#include "claJOVLanguage.h"
#include "claJOVThumbButtonImages.h"
#include "claJOVThumbView.h"
#include "claMenus.h"
#include "dlgJOVPopupEditRating.h"
#include "dlgJOVPopupEditTitel.h"
#include "languagefile.h"
#include "testenv.h"
#include "uFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace thumbhost {

// A fresh folder with copies of the shared camera photos (those of camera/ and gps/, enough to
// scroll); empty without test data.
inline QString CameraFolder(const QString &AName, int *ACount = nullptr)
{
    const QString data = testenv::TestDataFolder();
    if (data.isEmpty())
        return QString();
    const QString folder = testenv::TempFolder() + AName + "/";
    QDir().mkpath(folder);
    int count = 0;
    for (const QString &sub : {QStringLiteral("jpeg/camera/"), QStringLiteral("jpeg/gps/")}) {
        const QStringList files = QDir(data + sub).entryList({"*.jpg"}, QDir::Files);
        for (const QString &f : files)
            QFile::copy(data + sub + f, folder + f);
        count += int(files.size());
    }
    if (ACount)
        *ACount = count;
    return folder;
}

struct Events
{
    int ListChanges = 0;
    std::vector<int> DblClicks;
    std::vector<QPoint> PopUps;
    int MarkActions = 0;
    TObject *MarkSender = nullptr;
    std::vector<TJOVDLDataListItem *> Ratings;
    std::vector<TJOVDLDataListItem *> Titles;
    TObject *RatingSender = nullptr;
};

// Binds a view to a query as the main window does.
inline void Bind(TJOVThumbView *AView, TJOVDLQuery *AQuery, TJOVLanguage *ALanguage, TAction *AMark,
                 Events *AEvents, const std::function<void()> &AUpdate)
{
    AView->SetLanguage(ALanguage);
    AView->SetQuery(AQuery);
    AView->SetAcMarkImage(AMark);
    TJOVDLDataList *list = AQuery->DataList();
    list->SetQueryImageOnActiveChange(false);
    list->OnChange = [=](TObject *) {
        ++AEvents->ListChanges;
        AView->UpdateScrollbar();
        AUpdate();
    };
    list->OnUpdateData = [=](TObject *, int AIndex) {
        if (AIndex >= AView->MinVisible() && AIndex <= AView->MaxVisible())
            AView->UpdateThumbnail(AIndex);
    };
    list->OnActiveChange = [=](TObject *) {
        AView->Chanceposition(list->ActiveItemIndex());
        AView->Repaint();
    };
    AMark->OnExecute = [=](TObject *Sender) {
        ++AEvents->MarkActions;
        AEvents->MarkSender = Sender;
        AView->Repaint();
    };
    AView->OnImageDblClick = [=](TObject *, int AIndex) { AEvents->DblClicks.push_back(AIndex); };
    AView->OnPopUpMenu = [=](TObject *, int X, int Y) { AEvents->PopUps.push_back(QPoint(X, Y)); };
    // The popup (the sender) offers the edited value; the host stores it into the item as the
    // main window does once the catalogue holds it.
    AView->OnChangeTitel = [=](TObject *Sender, TJOVDLDataListItem *AItem) {
        AEvents->Titles.push_back(AItem);
        if (auto *popup = dynamic_cast<TfrmJOVPopupEditTitel *>(Sender))
            AItem->SetTitel(popup->NewTitel());
    };
    AView->OnChangeRating = [=](TObject *Sender, TJOVDLDataListItem *AItem) {
        AEvents->Ratings.push_back(AItem);
        AEvents->RatingSender = Sender;
        auto *popup = dynamic_cast<TfrmJOVPopupEditRating *>(Sender);
        auto *item = dynamic_cast<TJOVDLDataListItemDB *>(AItem);
        if (popup && item)
            item->SetRating(popup->NewValue());
    };
}

// Whether the cache holds a picture for the item at the position.
inline bool HasThumbnail(TJOVDLQuery *AQuery, int AIndex)
{
    const TJOVDLDataListItem *item = AQuery->DataList()->Get(AIndex);
    const TBitmap32 *picture =
        item ? AQuery->DataCache()->GetThumbnail(item->Identifier()) : nullptr;
    return picture && !picture->Empty();
}

// The colour number 0x00BBGGRR of a pixel of the view's bitmap.
inline int BitmapColor(const TBitmap32 &ABitmap, int AX, int AY)
{
    const TColor32 c = ABitmap.Pixel(AX, AY);
    return RedComponent(c) | (GreenComponent(c) << 8) | (BlueComponent(c) << 16);
}

} // namespace thumbhost
