#include "uFilePath.h"

#include <QStringList>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

QString JoinedPath(const QString &AFolder, const QString &AName)
{
    return AFolder.endsWith(QLatin1Char('/')) ? AFolder + AName
                                              : AFolder + QLatin1Char('/') + AName;
}

QString CanonicalPath(const QString &path)
{
    char *real = ::realpath(Native(path).constData(), nullptr);
    if (!real)
        return QString();
    QString result = FileNameFromBytes(QByteArray(real));
    ::free(real);
    return result;
}

namespace {

// The length of the UTF-8 sequence at p (at most n bytes there), 0 when none starts there; the
// code point in ACode. Overlong forms, surrogates and values above U+10FFFF are no sequence.
int Utf8Sequence(const unsigned char *p, qsizetype n, char32_t &ACode)
{
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        ACode = b0;
        return 1;
    }
    int len = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        lo = b0 == 0xE0 ? 0xA0 : 0x80;
        hi = b0 == 0xED ? 0x9F : 0xBF;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        lo = b0 == 0xF0 ? 0x90 : 0x80;
        hi = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (n < len || p[1] < lo || p[1] > hi)
        return 0;
    char32_t code = b0 & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    ACode = code;
    return len;
}

// A byte kept apart: a low surrogate in that range without its high half before it (the low
// half of a real pair may fall into the range too).
bool KeptApartByte(const QString &AName, qsizetype AIndex)
{
    const char16_t c = AName.at(AIndex).unicode();
    return c >= 0xDC80 && c <= 0xDCFF && (AIndex == 0 || !AName.at(AIndex - 1).isHighSurrogate());
}

} // namespace

QString FileNameFromBytes(const QByteArray &bytes)
{
    // Nearly every name is UTF-8: it is decoded once, without a check by encoding it again.
    if (QByteArrayView(bytes).isValidUtf8())
        return QString::fromUtf8(bytes);
    QString name;
    name.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        char32_t code = 0;
        const int len = Utf8Sequence(p + i, n - i, code);
        if (len == 0) {
            name += QChar(char16_t(0xDC00 + p[i]));
            ++i;
            continue;
        }
        name += QString::fromUcs4(&code, 1);
        i += len;
    }
    return name;
}

QByteArray Native(const QString &APath)
{
    return FileNameBytes(APath);
}

QByteArray FileNameBytes(const QString &fileName)
{
    QByteArray bytes;
    bytes.reserve(fileName.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < fileName.size(); ++i) {
        if (!KeptApartByte(fileName, i))
            continue;
        bytes += QStringView(fileName).mid(start, i - start).toUtf8();
        bytes += char(fileName.at(i).unicode() - 0xDC00);
        start = i + 1;
    }
    bytes += QStringView(fileName).mid(start).toUtf8();
    return bytes;
}

bool FileNameUsable(const QString &fileName)
{
    // Only the file's own name counts: the folders on its way reach the system as their bytes
    // through every file call of the program.
    return FilePathIsText(ExtractFileName(fileName));
}

bool FilePathIsText(const QString &path)
{
    // Every other text goes to the system as its UTF-8 bytes and back unchanged; only a byte kept
    // apart (a surrogate without its other half) does not.
    return QStringView(path).isValidUtf16();
}

QString FileNameShown(const QString &fileName)
{
    QString shown = fileName;
    for (qsizetype i = 0; i < fileName.size(); ++i)
        if (KeptApartByte(fileName, i))
            shown[i] = QChar(QChar::ReplacementCharacter);
    return shown;
}

QString FileNameUnusableText(const QString &fileName)
{
    return QStringLiteral("Der Name der Datei „%1“ ist kein gültiger UTF-8-Text (er stammt wohl "
                          "von einem anderen System). Das Programm kann die Datei unter diesem "
                          "Namen weder zeigen noch verschieben, kopieren, löschen oder "
                          "importieren. Bitte benennen Sie die Datei außerhalb des Programms um.")
        .arg(FileNameShown(ExtractFileName(fileName)));
}

QString GetCurrentFolder()
{
    char *cwd = ::getcwd(nullptr, 0);
    if (!cwd)
        return QString();
    QString folder = FileNameFromBytes(QByteArray(cwd));
    ::free(cwd);
    return folder;
}

QString IncludeTrailingPathDelimiter(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString ExcludeTrailingPathDelimiter(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

QString ExtractFileName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ExtractFilePath(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? path.left(slash + 1) : QString();
}

QString ExtractFileExt(const QString &path)
{
    const QString name = ExtractFileName(path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.mid(dot) : QString();
}

QString ChangeFileExt(const QString &path, const QString &ext)
{
    const QString name = ExtractFileName(path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot >= 0 ? path.left(path.size() - name.size() + dot) : path;
    return base + ext;
}
