/*
 * Names the edit task, describes it by id, caption and parent, and ties its check to the album id.
 */
#include "cJOVDLWorkerTaskDBAlbumEdit.h"

TJOVDLWorkerTaskDBAlbumEdit::TJOVDLWorkerTaskDBAlbumEdit(const QString &AImageIdentifier)
    : TJOVDLWorkerTaskDBAlbum(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBAlbumEdit::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBALBUMEDIT");
}

QString TJOVDLWorkerTaskDBAlbumEdit::GetTaskParameter() const
{
    return QStringLiteral("ID:") + QString::number(ID()) + QStringLiteral(" Name: ") + Name() +
           QStringLiteral(" Elternalbum: ") + QString::number(Parent());
}

bool TJOVDLWorkerTaskDBAlbumEdit::CheckTask() const
{
    // Both 0 and the default -1 fail, so SetID must come before queuing.
    return ID() > 0;
}
