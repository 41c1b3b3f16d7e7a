/*
 * Passes a read to the catalogue query together with a completion that runs only if the read
 * succeeded and the requesting object still exists. The user name box is filled this way, keeping
 * a text it already holds.
 */
#include "uJOVCatalogueRead.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBCatalogs.h"
#include "cJOVDLQueryDB.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claTrace.h"

#include <QPointer>

#include <memory>

void JOVReadCatalogue(TJOVDLQuery *AQuery, QObject *ARow, const QString &AModule,
                      const QString &AName, std::function<void(TJOVDLDBCatalogs *ACatalogs)> ARead,
                      std::function<void()> ADone)
{
    auto *query = dynamic_cast<TJOVDLQueryDB *>(AQuery);
    if (!query || !query->Connected())
        return;
    // Becomes null when the object is destroyed, which also covers ABox, captured as a bare
    // pointer below but a child of that object.
    QPointer<QObject> row(ARow);
    query->DoReadQuery([ARead](TJOVDLDB *ADB) { ARead(ADB->Catalogs()); },
                       [row, AModule, AName, ADone](bool AOk) {
                           if (AOk && row)
                               TraceGuard(AModule, AName, ADone);
                       });
}

void JOVReadUserNames(TJOVDLQuery *AQuery, QObject *ARow, TComboBox *ABox, const QString &AModule,
                      const QString &AName)
{
    // Shared by both callbacks, since this function may return before either has run.
    auto users = std::make_shared<TStringList>();
    auto current = std::make_shared<QString>();
    JOVReadCatalogue(
        AQuery, ARow, AModule, AName,
        [users, current](TJOVDLDBCatalogs *ACatalogs) {
            ACatalogs->SelectUserNameList(users.get(), *current);
        },
        [ABox, users, current] {
            // Taken before SetItems replaces the list, so that the name can be chosen again
            // afterwards.
            const QString text = ABox->Text();
            ABox->SetItems(users->ToQStringList());
            if (!text.isEmpty())
                JOVChooseUserName(ABox, text);
            else
                ABox->SetItemIndex(ABox->IndexOf(*current));
        });
}

void JOVChooseUserName(TComboBox *ABox, const QString &AName)
{
    if (AName.isEmpty()) {
        ABox->SetItemIndex(-1);
        return;
    }
    int at = int(ABox->Items().indexOf(AName));
    // AddItem's result is used as the index to select.
    if (at < 0)
        at = ABox->AddItem(AName);
    ABox->SetItemIndex(at);
}
