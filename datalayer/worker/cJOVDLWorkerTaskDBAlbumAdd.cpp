/*
 * Names the add task and builds its parameter text from the inherited album fields.
 */
#include "cJOVDLWorkerTaskDBAlbumAdd.h"

TJOVDLWorkerTaskDBAlbumAdd::TJOVDLWorkerTaskDBAlbumAdd(const QString &AImageIdentifier)
    : TJOVDLWorkerTaskDBAlbum(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBAlbumAdd::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBALBUMADD");
}

QString TJOVDLWorkerTaskDBAlbumAdd::GetTaskParameter() const
{
    // A top-level album shows its parent as -1.
    return QStringLiteral("Name: ") + Name() + QStringLiteral(" Elternalbum: ") +
           QString::number(Parent());
}
