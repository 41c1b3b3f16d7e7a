/*
 * Names the orientation task and builds its parameter text from the inherited image id and
 * orientation, for example "BildID: 12 Orientierung: 90 Grad".
 */
#include "cJOVDLWorkerTaskDBModOrientation.h"

namespace {

QString OrientationWord(TJOVDLOrientation AOrientation)
{
    switch (AOrientation) {
    case dlOrientation0:
        return QStringLiteral("0 Grad");
    case dlOrientation90:
        return QStringLiteral("90 Grad");
    case dlOrientation180:
        return QStringLiteral("180 Grad");
    case dlOrientation270:
        return QStringLiteral("270 Grad");
    // Without a default label the compiler can warn about a newly added enumerator; unknown and
    // any value outside the enumeration both reach the return below the switch.
    case dlOrientationUnknown:
        break;
    }
    return QStringLiteral("Unbekannt");
}

} // namespace

TJOVDLWorkerTaskDBModOrientation::TJOVDLWorkerTaskDBModOrientation(const QString &AImageIdentifier)
    : TJOVDLWorkerTaskDBModImage(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBModOrientation::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBMODORIENTATION");
}

QString TJOVDLWorkerTaskDBModOrientation::GetTaskParameter() const
{
    return QStringLiteral("BildID: ") + QString::number(ImageID()) +
           QStringLiteral(" Orientierung: ") + OrientationWord(Orientation());
}
