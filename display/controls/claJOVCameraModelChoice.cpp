/*
 * Fills a drop-down with camera entries and turns its selection back into maker and model. Read
 * gathers the entries for SetEntries, and Fill keeps them raw in FEntries while the box gets a
 * cleaned copy. Both lists share one order, so the box's index finds the raw entry that Maker and
 * Model split.
 */
#include "claJOVCameraModelChoice.h"

#include "cJOVDLDBCatalogs.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "uJOVCatalogueRead.h"

#include <memory>

QString TJOVCameraModelChoice::Separator()
{
    return QString(QChar(0x1E)) + QStringLiteral(" - ") + QChar(0x1E);
}

void TJOVCameraModelChoice::Read(TJOVDLQuery *AQuery, QObject *ARow, const QString &AModule,
                                 const QString &AName)
{
    // Shared by both callbacks, so the list lives until the last of them is gone.
    auto models = std::make_shared<TStringList>();
    JOVReadCatalogue(
        AQuery, ARow, AModule, AName,
        [models](TJOVDLDBCatalogs *ACatalogs) {
            ACatalogs->SelectKameraModelList(models.get(), Separator());
        },
        [this, models] { SetEntries(models->ToQStringList()); });
}

void TJOVCameraModelChoice::SetEntries(const QStringList &AEntries)
{
    FArrived = true;
    Fill(AEntries);
    // A wanted entry missing from the list gives index -1, so none is chosen.
    if (!FWanted.isEmpty())
        FBox->SetItemIndex(int(FEntries.indexOf(FWanted)));
}

void TJOVCameraModelChoice::Fill(const QStringList &AEntries)
{
    FEntries = AEntries;
    QStringList shown;
    for (QString entry : AEntries)
        shown << entry.remove(QChar(0x1E));
    FBox->SetItems(shown);
}

QString TJOVCameraModelChoice::Entry() const
{
    const int index = FBox->ItemIndex();
    return index >= 0 && index < FEntries.size() ? FEntries[index] : QString();
}

QString TJOVCameraModelChoice::Maker() const
{
    const QString text = Entry();
    const qsizetype at = text.indexOf(Separator());
    return at < 0 ? QString() : text.left(at);
}

QString TJOVCameraModelChoice::Model() const
{
    const QString text = Entry();
    const qsizetype at = text.indexOf(Separator());
    // For maker "A" and model "B", the separator is found at 1 and the model starts at 1 + 5 = 6.
    return at < 0 ? QString() : text.mid(at + Separator().size());
}

void TJOVCameraModelChoice::Choose(const QString &AMaker, const QString &AModel)
{
    FWanted = AMaker.isEmpty() && AModel.isEmpty() ? QString() : AMaker + Separator() + AModel;
    // Until the catalogue's list is there, the stored entry is shown and written back as it is.
    if (!FArrived)
        Fill(FWanted.isEmpty() ? QStringList() : QStringList{FWanted});
    FBox->SetItemIndex(int(FEntries.indexOf(FWanted)));
}
