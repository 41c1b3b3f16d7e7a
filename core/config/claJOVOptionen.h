#pragma once

#include "claObject.h"
#include "uJOVOptionenTypes.h"

#include <QString>

#include <memory>

class TIniFile;
class TJOVDLOptionen;
class TJOVFileOptionen;
class TJOVOptionenDataADM;
class TJOVOptionenDataFavoritList;
class TJOVOptionenDataGEN;
class TJOVOptionenDataJOV;
class TJOVOptionenDataODBC;

// The configuration of a program: finds the per-user data folder ($XDG_DATA_HOME/<name>/, mode
// 0700), brings the program's settings file there from the program folder, checks it, reads every
// option file into the option sets and writes changed settings back.
//
// Settings file names are fixed per program ("JOVSystem.ini", "JOVAdmin.ini", whatever the case the
// caller spells them in), so that one file never turns into two that differ only in case.
// The stored [DATENBANK] PASSWORT is read when a user put one there; nothing here writes it.
//
// Thread contract: main thread only.
class TJOVOptionen : public TObject
{
public:
    // Makes the six objects; no file is read yet.
    TJOVOptionen();
    ~TJOVOptionen() override;

    // The per-user data folder, ending with "/"; known after ReadConfig.
    QString AppDataFolder() const { return FAppDataFolder; }
    // The catalogue JOVSystem makes for itself: the folder "Katalog/" in the data folder and the
    // file "jov.fdb" in it; empty without a data folder.
    QString OwnCatalogueFolder() const;
    QString OwnCatalogueFile() const;
    QString IniFileName() const { return FIniFileName; }
    QString FavoritFileName() const { return FFavoritFileName; }
    QString KonfigTyp() const { return FKonfigTyp; }
    // The settings file, open from ReadConfig until destruction; nullptr before.
    TIniFile *IniFile() const { return FIniFile.get(); }

    TJOVOptionenDataGEN *GEN() const { return FGEN.get(); }
    TJOVOptionenDataJOV *JOV() const { return FJOV.get(); }
    TJOVOptionenDataADM *ADM() const { return FADM.get(); }
    TJOVOptionenDataODBC *ODBC() const { return FODBC.get(); }
    TJOVOptionenDataFavoritList *Favorits() const { return FFavorits.get(); }

    // The whole reading sequence. AAppPath names the per-user folder, empty for the program's name
    // (the administration tool passes "JOVSystem" to share the main program's folder). False after
    // a message box when the settings file is missing, of an unknown type or of another version.
    bool ReadConfig(const QString &AAppPath = QString());
    // [DATENBANK] PROTOKOLL into the program's own settings file.
    bool WriteConfig();
    // Reads the JOV (cDefJOV) or ADM (cDefADM) set from the data folder's file of that name.
    void ReadIniFile(const QString &AFileName, TConfigDef ATyp);
    // Writes the GEN set, then the named set, into the data folder's file of that name. A settings
    // file that is not there yet is first brought from the program folder; without a delivered copy
    // nothing is written and the result is false.
    bool WriteIniFile(const QString &AFileName, TConfigDef ATyp);
    // GEN.DBProtocol := AProtocol; GEN.DBODBC := its template (unchanged for an unknown protocol).
    void ChangeDBODBC(const QString &AProtocol);
    // Copies the data layer's settings; with a TJOVLanguage also the eight tree captions
    // (Strings 187 to 194). Nothing without AOptionen.
    void SetDLOptionen(TJOVDLOptionen *AOptionen, const TObject *ALanguage);
    // The main program's start and pin settings, then the favourites file; true when both succeed.
    bool WriteJOVConfig();
    // The nine overlay layouts.
    bool WriteJOVOverlayConfig();

    // The settings file name of a program: "JOVSystem.ini" for JOVSystem, "JOVAdmin.ini" for
    // JOVAdmin (in any case), else the name + ".ini".
    static QString SettingsFileNameOf(const QString &AProgramName);
    // A settings file name in its one fixed spelling ("jovsystem.ini" -> "JOVSystem.ini").
    static QString CanonicalSettingsFileName(const QString &AFileName);

private:
    // AWhyNot, when given, gets why the file could not be brought (German, a whole sentence);
    // it stays empty when there is no delivered file to bring.
    bool BringSettingsFile(const QString &AFileName, QString *AWhyNot = nullptr);
    void ReadFavoritFiles();
    QString DeliveredSettingsInstead();
    bool CheckSettingsFile();
    bool ReplaceDamagedSettingsFile();

    QString FAppDataFolder;
    QString FIniFileName;
    // The file the settings are read from: the data folder's, or a copy of the delivered one where
    // the data folder takes no new file.
    QString FSettingsRead;
    // Why the start could not bring the settings file into the data folder (empty: it could).
    QString FSettingsNotBrought;
    QString FFavoritFileName;
    QString FKonfigTyp;
    std::unique_ptr<TIniFile> FIniFile;
    std::unique_ptr<TJOVOptionenDataGEN> FGEN;
    std::unique_ptr<TJOVOptionenDataJOV> FJOV;
    std::unique_ptr<TJOVOptionenDataADM> FADM;
    std::unique_ptr<TJOVOptionenDataODBC> FODBC;
    std::unique_ptr<TJOVOptionenDataFavoritList> FFavorits;
    std::unique_ptr<TJOVFileOptionen> FFileOptionen;
};

// The process-wide options; made and freed by the main routine.
extern TJOVOptionen *GlobalOptionen;
