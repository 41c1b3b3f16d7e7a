// The export of an image's stored original (TJOVDLDBImage::ExportDBImage): the title names the
// file, and since any catalogue user can edit a title, it is never trusted as a path.

#include "cJOVDLDBImage.h"

#include "cJOVDLDBReaderHelpers.h"
#include "cJOVDLDBSQL.h"
#include "claJPEGImage.h"
#include "claZQGeneralDB.h"
#include "uFileNameBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kMaxTries = 99;
// What the export adds to the title: the largest suffix of a taken name and the extension.
constexpr QLatin1String kLongestTail(" (99).jpg");

// Characters that would name a folder or that file systems and shells treat specially.
bool IsReservedChar(QChar c)
{
    return QStringLiteral("/\\<>:\"|?*").contains(c);
}

// Characters nobody sees: control characters, and format characters that would turn the text
// around its extension or hide a part of it.
bool IsInvisibleChar(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Format;
}

bool IsTrimmedChar(QChar c)
{
    return c == QLatin1Char('.') || c.isSpace();
}

QString Trimmed(const QString &AText)
{
    int from = 0;
    int to = int(AText.size());
    while (from < to && IsTrimmedChar(AText.at(from)))
        ++from;
    while (to > from && IsTrimmedChar(AText.at(to - 1)))
        --to;
    return AText.mid(from, to - from);
}

} // namespace

QString TJOVDLDBImage::SafeFileNameComponent(const QString &ATitel, int AMaxBytes)
{
    QString name;
    name.reserve(ATitel.size());
    for (const QChar c : ATitel) {
        if (IsInvisibleChar(c))
            continue;
        name += IsReservedChar(c) ? QLatin1Char('_') : c;
    }
    // Points and blanks at the ends would make "." or "..", hide the file or be lost by the file
    // system; the cut can leave new ones.
    return Trimmed(CutToFileNameBytes(Trimmed(name), AMaxBytes));
}

QString TJOVDLDBImage::ExportDBImage(int AImageID, const QString &APath)
{
    if (!IsConnected() || APath.isEmpty() || !QFileInfo(APath).isDir())
        return QString();
    const TJOVDLDBSQL &sql = *GlobalDBSQL();
    std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(*FCon, sql.SelectOrgImage(AImageID));
    if (q->Eof())
        return QString();
    const QByteArray bytes = q->FieldAsBytes(sql.FieldOrgImage());
    const QString titel = jovdldb::TextOrEmpty(*q, sql.FieldImagename());
    q.reset();
    if (bytes.isEmpty())
        return QString();
    // Only a picture that loads as a JPEG is written (raises for anything else).
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(bytes);

    const QDir folder(APath);
    // Every name the export may try, with its suffix and extension, fits the folder's file system.
    QString base =
        SafeFileNameComponent(titel, FileNameMaxBytes(APath) - FileNameByteCount(kLongestTail));
    if (base.isEmpty())
        base = QStringLiteral("image_%1").arg(AImageID);
    for (int n = 1; n <= kMaxTries; ++n) {
        const QString name =
            base + (n > 1 ? QStringLiteral(" (%1)").arg(n) : QString()) + QStringLiteral(".jpg");
        const QString target = folder.filePath(name);
        if (QFileInfo(target).absoluteDir() != QDir(folder.absolutePath()))
            return QString();
        QFile file(target);
        // NewOnly: created here or not at all; an existing file or link is never written through.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
                continue;
            return QString();
        }
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
        if (!written) {
            file.remove();
            return QString();
        }
        return target;
    }
    return QString();
}
