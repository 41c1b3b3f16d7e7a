#pragma once

#include "claObject.h"
#include "uJOVOptionenTypes.h"

#include <QString>

// A setting of an option set: field F<Name>, getter <Name>() and setter Set<Name>().
#define JOV_OPTION(Type, Name, Default)                                                            \
public:                                                                                            \
    Type Name() const                                                                              \
    {                                                                                              \
        return F##Name;                                                                            \
    }                                                                                              \
    void Set##Name(const Type &value)                                                              \
    {                                                                                              \
        F##Name = value;                                                                           \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    Type F##Name = Default;

// Base of the option sets that belong to one settings file. ReadConfig fills the folder and file
// name for the JOV and ADM sets; the writers of those sets write into that file.
// Thread contract: option sets belong to the main thread.
class TJOVOptionenData : public TObject
{
    JOV_OPTION(QString, AppDataFolder, QString())
    JOV_OPTION(QString, IniFileName, QString())

public:
    // The settings file of the set: AppDataFolder + IniFileName.
    QString FullFileName() const { return FAppDataFolder + FIniFileName; }
};
