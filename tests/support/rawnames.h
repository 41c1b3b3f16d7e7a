#pragma once

// Files whose names are bytes that are not UTF-8, as old archives and other systems leave them.
// No text of the program can name them, so they are made, read and listed with the system's own
// calls from the raw bytes.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rawnames {

// A Latin-1 umlaut, and bytes that begin no UTF-8 sequence at all.
inline QByteArray Latin1Name()
{
    return QByteArray("M\xfc"
                      "nchen.jpg");
}
inline QByteArray NoUtf8Name()
{
    return QByteArray("b_bad\xff\xfe.jpg");
}
// The name Qt's own decoding gives both bad bytes of NoUtf8Name, as a real UTF-8 name: a file of
// that name is what a lossy name would reach.
inline QByteArray DecoyName()
{
    return QByteArray("b_bad\xef\xbf\xbd\xef\xbf\xbd.jpg");
}

// A folder whose name is Latin-1 ("Fotos_alt" with an a-umlaut), and the folder whose real UTF-8
// name is what a lossy reading of that name gives.
inline QByteArray Latin1Folder()
{
    return QByteArray("Fotos_\xe4lt");
}
inline QByteArray DecoyFolder()
{
    return QByteArray("Fotos_\xef\xbf\xbdlt");
}

inline QByteArray Path(const QByteArray &AFolder, const QByteArray &AName)
{
    QByteArray folder = AFolder;
    if (!folder.endsWith('/'))
        folder += '/';
    return folder + AName;
}

inline QByteArray Path(const QString &AFolder, const QByteArray &AName)
{
    return Path(QFile::encodeName(AFolder), AName);
}

// Makes the folder AName in AFolder (it may be there already).
inline bool MakeFolder(const QByteArray &AFolder, const QByteArray &AName)
{
    return ::mkdir(Path(AFolder, AName).constData(), 0755) == 0 || errno == EEXIST;
}

// Makes the folder APath with the folders on its way.
inline bool MakePath(const QByteArray &APath)
{
    for (qsizetype slash = APath.indexOf('/', 1); slash >= 0; slash = APath.indexOf('/', slash + 1))
        if (::mkdir(APath.left(slash).constData(), 0755) != 0 && errno != EEXIST)
            return false;
    return ::mkdir(APath.constData(), 0755) == 0 || errno == EEXIST;
}

inline bool Write(const QByteArray &AFolder, const QByteArray &AName, const QByteArray &ABytes)
{
    const int fd = ::open(Path(AFolder, AName).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, ABytes.constData(), size_t(ABytes.size())) == ABytes.size();
    return ::close(fd) == 0 && ok;
}

inline bool Write(const QString &AFolder, const QByteArray &AName, const QByteArray &ABytes)
{
    return Write(QFile::encodeName(AFolder), AName, ABytes);
}

// The file's bytes; "<missing>" when it cannot be read.
inline QByteArray Read(const QByteArray &AFolder, const QByteArray &AName)
{
    const int fd = ::open(Path(AFolder, AName).constData(), O_RDONLY);
    if (fd < 0)
        return QByteArray("<missing>");
    QByteArray bytes;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, qsizetype(n));
    ::close(fd);
    return bytes;
}

inline QByteArray Read(const QString &AFolder, const QByteArray &AName)
{
    return Read(QFile::encodeName(AFolder), AName);
}

// The names in the folder, sorted, without "." and "..".
inline QList<QByteArray> List(const QByteArray &AFolder)
{
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(AFolder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline QList<QByteArray> List(const QString &AFolder)
{
    return List(QFile::encodeName(AFolder));
}

} // namespace rawnames
