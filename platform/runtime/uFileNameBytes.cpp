/*
 * Measures and shortens names by the bytes FileNameBytes gives: BoundFileName sets the tail's
 * bytes aside and passes the rest of the limit to CutToFileNameBytes, which adds up whole
 * graphemes until one no longer fits.
 */
#include "uFileNameBytes.h"

#include "uFilePath.h"

#include <QTextBoundaryFinder>

#include <unistd.h>

#include <algorithm>

int FileNameByteCount(const QString &AName)
{
    return int(FileNameBytes(AName).size());
}

int FileNameMaxBytes(const QString &AFolder)
{
    if (AFolder.isEmpty())
        return kMaxFileNameBytes;
    const long most = ::pathconf(FileNameBytes(AFolder).constData(), _PC_NAME_MAX);
    // -1 means a failed call or no fixed limit; both fall back to the constant.
    if (most <= 0)
        return kMaxFileNameBytes;
    return int(std::min<long>(most, kMaxFileNameBytes));
}

QString CutToFileNameBytes(const QString &AText, int AMaxBytes)
{
    if (AMaxBytes <= 0)
        return QString();
    if (FileNameByteCount(AText) <= AMaxBytes)
        return AText;
    // Grapheme boundaries: a letter keeps its combining marks and a pair of surrogates stays one
    // character.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, AText);
    qsizetype fits = 0;
    int bytes = 0;
    for (qsizetype from = 0, to = finder.toNextBoundary(); to > 0 && to <= AText.size();
         from = to, to = finder.toNextBoundary()) {
        const int add = FileNameByteCount(AText.mid(from, to - from));
        if (bytes + add > AMaxBytes)
            break;
        bytes += add;
        fits = to;
    }
    return AText.left(fits);
}

QString BoundFileName(const QString &AStem, const QString &ATail, int AMaxBytes)
{
    const int tail = FileNameByteCount(ATail);
    // Equality counts too: such a tail would leave the stem no byte.
    if (tail >= AMaxBytes)
        return CutToFileNameBytes(AStem + ATail, AMaxBytes);
    // With 255 and " (2).jpg" (8 bytes), 247 remain: 123 "ü" take 246, and one byte stays unused.
    return CutToFileNameBytes(AStem, AMaxBytes - tail) + ATail;
}
