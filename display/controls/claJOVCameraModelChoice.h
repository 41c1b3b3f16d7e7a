#pragma once

// The catalogue's camera models in a drop-down list, read in the background. Each entry is the
// maker, a separator and the model; the list shows it without the separator's control
// characters. An entry chosen before the list arrived is offered alone and chosen until then, and
// chosen again once the list is there.
//
// Thread contract: main thread only.

#include <QString>
#include <QStringList>

class QObject;
class TComboBox;
class TJOVDLQuery;

class TJOVCameraModelChoice
{
public:
    // The five characters between maker and model in an entry.
    static QString Separator();

    explicit TJOVCameraModelChoice(TComboBox *ABox) : FBox(ABox) {} // not owned

    // Reads the list on the catalogue query's read thread; ARow, the box's row, going meanwhile
    // drops it. AModule and AName name the read in the trace.
    void Read(TJOVDLQuery *AQuery, QObject *ARow, const QString &AModule, const QString &AName);
    void SetEntries(const QStringList &AEntries);
    // The chosen entry, empty for none.
    QString Entry() const;
    // Maker and model of the chosen entry; both empty when none is chosen.
    QString Maker() const;
    QString Model() const;
    // Chooses the entry of that maker and model, now and again when the list arrives.
    void Choose(const QString &AMaker, const QString &AModel);

private:
    void Fill(const QStringList &AEntries);

    TComboBox *FBox; // not owned
    QStringList FEntries;
    QString FWanted;       // the entry last chosen by name
    bool FArrived = false; // the catalogue's list is there
};
