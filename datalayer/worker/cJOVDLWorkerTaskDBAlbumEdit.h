/*
 * Unlike the add and delete tasks it overrides CheckTask, since an edit needs the id of an
 * existing album.
 */
#pragma once

#include "cJOVDLWorkerTaskDBAlbum.h"

// Changes an album.
class TJOVDLWorkerTaskDBAlbumEdit : public TJOVDLWorkerTaskDBAlbum
{
public:
    explicit TJOVDLWorkerTaskDBAlbumEdit(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;
    bool CheckTask() const override;
};
