#pragma once

// Reading a JPEG photo's file into memory within bounds, whatever size the file claims.
//
// The picture of a JPEG file ends with its end marker; whatever follows it (a video or a second
// picture a camera put behind it, the zeros of a file another account made sparse and huge) is no
// part of it, and the decoder reads no further than that marker. So a photo's file is read as far
// as its picture goes: a file that holds its picture within kJPEGMaxFileBytes shows as its picture,
// whatever lies behind it. Every decode of those bytes gives exactly the pixels and warnings a
// decode of the whole file gives, damaged files included.
//
// A file that is refused for what it holds (no JPEG picture at its start, or a picture that goes on
// behind kJPEGMaxFileBytes) is remembered as it is (its device, inode, size and times): asked for
// again unchanged, the same answer comes at once without reading it; once it changes it is read
// again. A file that changed in the very moment it was read is not remembered (the file system's
// times could not show a change that follows in that moment).
//
// Thread contract: any thread; the record of refused files is shared under a lock.

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// The largest file a photo is read from as a whole, and the furthest a picture's data is read
// into a file: far more than any camera writes (the largest camera JPEGs have some tens of
// megabytes), far less than the memory of the machines the programs run on.
constexpr qint64 kJPEGMaxFileBytes = qint64(256) << 20;

// The bytes behind a picture's end marker that are read with it: the decoder (libjpeg-turbo) takes
// its faster way through a scan only while enough bytes follow in its buffer, and the two ways
// part on a damaged scan; with these bytes a damaged picture decodes as in the whole file too.
constexpr qint64 kJPEGBytesBehindEnd = qint64(64) << 10;

// Where the picture of a JPEG file ends within its first bytes (AHead): the length up to and with
// the end marker; -1 when it goes on behind them. Bytes that do not begin with a JPEG's start
// marker end there (their first two bytes show that they hold no JPEG picture). The markers are
// walked as the decoder walks them (segments by their lengths, the coded data of a scan up to the
// next marker that is not a restart marker).
qint64 JPEGDataEnd(const QByteArray &AHead);

// The bytes of a JPEG photo file up to the end of its picture (and kJPEGBytesBehindEnd behind it,
// as far as the file has them), read as a file (uFiles.h, ReadFileContent): only a regular file is
// opened, never waited on. Returns 0, or an errno: EINVAL for a file that holds no JPEG picture,
// EFBIG for one whose picture goes on behind kJPEGMaxFileBytes or that grew while read, ENODATA for
// one that shrank, or the read's own; AData is then empty and AWhyNot, when given, receives the
// reason in German, ending a clause. An empty file gives no bytes and no error (the decoder tells
// what it lacks).
// AStamp, when given, receives what the read saw of the file, for RememberUndecodable.
struct TJPEGFileStamp
{
    struct stat Read
    {
    };
    bool Steady = false; // the file had not changed in the moment it was read
};
int ReadJPEGFile(const QString &AFileName, QByteArray &AData, QString *AWhyNot = nullptr,
                 TJPEGFileStamp *AStamp = nullptr);

// Remembers that the bytes read with AStamp hold a picture the decoder cannot make (AWhy, its
// reason): the file is then refused as one refused for what it holds (EBADMSG and AWhy) until it
// changes, so that a damaged photo is not read and decoded anew each time it is asked for. A file
// that changed in the moment it was read is not remembered.
void RememberUndecodable(const TJPEGFileStamp &AStamp, const QString &AWhy);

// Whether the file under AFileName is refused as it stands now (by ReadJPEGFile or
// RememberUndecodable, and unchanged since), with that refusal's errno and reason; one look at the
// file's state, nothing read.
bool JPEGFileRefused(const QString &AFileName, int &AErrno, QString &AWhyNot);
