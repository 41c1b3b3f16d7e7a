#pragma once

// The workbench's settings: the work folder in which test images are written, kept in
// <per-user data folder>/<program name>/<program name>.ini, section [SYSTEM], key "WORKDIR".
// A missing file reads as empty (nothing is copied from the program folder); the folder defaults
// to the settings folder itself.

#include <QString>

#include <memory>

class TIniFile;

class TJOVTestOptionen
{
public:
    TJOVTestOptionen();
    ~TJOVTestOptionen();
    TJOVTestOptionen(const TJOVTestOptionen &) = delete;
    TJOVTestOptionen &operator=(const TJOVTestOptionen &) = delete;

    // The per-user settings folder (ends with "/").
    const QString &AppDataFolder() const { return FAppDataFolder; }
    const QString &ConfigFileName() const { return FConfigFileName; }
    const QString &WorkDir() const { return FWorkDir; }
    void SetWorkDir(const QString &aValue) { FWorkDir = aValue; }

    // Whether the text is a well-formed absolute folder path: it starts with "/", and every part
    // between separators is non-empty and holds none of \ : * ? " < > | (a trailing "/" is
    // added before the check, so "/" alone is valid and "//" inside is not).
    static bool IsValidPath(const QString &s);
    // Writes WorkDir to the settings file at once.
    void SaveConfig();

private:
    QString FAppDataFolder;
    QString FConfigFileName;
    QString FWorkDir;
    std::unique_ptr<TIniFile> FIni; // owned
};
