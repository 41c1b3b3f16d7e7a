// The export of an image's stored original (TJOVDLDBImage::ExportDBImage): the title names the
// file, and since any catalogue user can edit a title, it is never trusted as a path.

#include "cJOVDLDBImage.h"

#include "cJOVDLDBReaderHelpers.h"
#include "cJOVDLDBSQL.h"
#include "claJPEGImage.h"
#include "claZQGeneralDB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kMaxNameBytes = 200; // below NAME_MAX (255) with room for " (99).jpg"
constexpr int kMaxTries = 99;

bool IsUnsafeChar(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7f || QStringLiteral("/\\<>:\"|?*").contains(c);
}

bool IsTrimmedChar(QChar c)
{
    return c == QLatin1Char('.') || c.isSpace();
}

// The longest start of AText whose UTF-8 form has at most AMaxBytes, never splitting a pair of
// surrogates.
QString CutToUtf8Bytes(const QString &AText, int AMaxBytes)
{
    QString result;
    int bytes = 0;
    for (int i = 0; i < AText.size(); ++i) {
        int len = 1;
        if (AText.at(i).isHighSurrogate() && i + 1 < AText.size() &&
            AText.at(i + 1).isLowSurrogate())
            len = 2;
        const int add = int(AText.mid(i, len).toUtf8().size());
        if (bytes + add > AMaxBytes)
            break;
        bytes += add;
        result += AText.mid(i, len);
        i += len - 1;
    }
    return result;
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

QString TJOVDLDBImage::SafeFileNameComponent(const QString &ATitel, const QString &AFallback)
{
    QString name;
    name.reserve(ATitel.size());
    for (const QChar c : ATitel)
        name += IsUnsafeChar(c) ? QLatin1Char('_') : c;
    // Points at the ends would make "." or ".." or a hidden file; cutting can leave new ones.
    name = Trimmed(CutToUtf8Bytes(Trimmed(name), kMaxNameBytes));
    return name.isEmpty() ? AFallback : name;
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
    const QString base = SafeFileNameComponent(titel, QStringLiteral("image_%1").arg(AImageID));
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
