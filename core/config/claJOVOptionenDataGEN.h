#pragma once

#include "claJOVOptionenData.h"

// The settings every program reads from its settings file.
class TJOVOptionenDataGEN : public TJOVOptionenData
{
    JOV_OPTION(QString, PathTemp, QString())
    JOV_OPTION(TConfigTyp, LangTyp, confFile)
    JOV_OPTION(QString, LangConfig, QString())
    JOV_OPTION(int, LoadImageSize, 0)
    JOV_OPTION(int, LoadThumbSize, 0)
    JOV_OPTION(int, CompressionImage, 0)
    JOV_OPTION(int, CompressionThumbnail, 0)
    JOV_OPTION(QString, DBProtocol, QString())
    JOV_OPTION(QString, DBDatabase, QString())
    JOV_OPTION(QString, DBHostName, QString())
    JOV_OPTION(QString, DBODBC, QString())

public:
    // PathTemp starts as the user's private temporary folder (ending with "/"), never a shared one.
    TJOVOptionenDataGEN();
};
