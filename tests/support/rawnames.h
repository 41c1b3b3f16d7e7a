#pragma once

// Files whose names are bytes that are not UTF-8, as old archives and other systems leave them.
// No text of the program can name them, so they are made, read and listed with the system's own
// calls from the raw bytes.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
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

inline QByteArray Path(const QString &AFolder, const QByteArray &AName)
{
    QByteArray folder = QFile::encodeName(AFolder);
    if (!folder.endsWith('/'))
        folder += '/';
    return folder + AName;
}

inline bool Write(const QString &AFolder, const QByteArray &AName, const QByteArray &ABytes)
{
    const int fd = ::open(Path(AFolder, AName).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, ABytes.constData(), size_t(ABytes.size())) == ABytes.size();
    return ::close(fd) == 0 && ok;
}

// The file's bytes; "<missing>" when it cannot be read.
inline QByteArray Read(const QString &AFolder, const QByteArray &AName)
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

// The names in the folder, sorted, without "." and "..".
inline QList<QByteArray> List(const QString &AFolder)
{
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(QFile::encodeName(AFolder).constData())) {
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

} // namespace rawnames
