/*
 * Compresses and decompresses between two devices with zlib, holding only one input and one output
 * buffer in memory whatever the length of the data. Both directions prepare their devices, set up
 * a zlib state and share one loop, Pump, which differs only in the step function, the read size
 * and the final flush value. Output is written as it is produced, so a failure can leave part of
 * it in the target.
 */
#include "claZQStreamCompressor.h"

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>

#include <zlib.h>

namespace {

constexpr qint64 cChunk = 1024; // the decompressor reads its source in pieces of this size
constexpr int cOutChunk = 64 * 1024;

// A device may accept fewer bytes than offered, so the rest is offered again; a result of 0 counts
// as failure, since repeating it could loop forever.
bool WriteAll(QIODevice *dest, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = dest->write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Runs deflate or inflate over everything the source gives; 'step' is deflate/inflate, and
// 'finishFlush' the flush value to use once the source is exhausted.
template <typename Step>
bool Pump(z_stream &zs, QIODevice *src, QIODevice *dest, qint64 readSize, int finishFlush,
          Step step)
{
    QByteArray in(int(readSize), Qt::Uninitialized);
    QByteArray out(cOutChunk, Qt::Uninitialized);
    bool sourceDone = false;
    for (;;) {
        if (zs.avail_in == 0 && !sourceDone) {
            const qint64 got = src->read(in.data(), readSize);
            if (got < 0)
                return false;
            // A read of 0 bytes marks the end; from then on each step gets finishFlush, which for
            // deflate is what makes it write the end of the stream.
            sourceDone = got == 0;
            zs.next_in = reinterpret_cast<Bytef *>(in.data());
            zs.avail_in = uInt(got);
        }
        zs.next_out = reinterpret_cast<Bytef *>(out.data());
        zs.avail_out = uInt(out.size());
        const int rc = step(&zs, sourceDone ? finishFlush : Z_NO_FLUSH);
        // Z_BUF_ERROR only says that this step could not advance; the next round brings fresh
        // input or an empty output buffer.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            return false;
        const qint64 produced = out.size() - qint64(zs.avail_out);
        if (produced > 0 && !WriteAll(dest, out.constData(), produced))
            return false;
        if (rc == Z_STREAM_END)
            return true;
        // No progress possible: the source ended before the compressed stream did.
        if (rc == Z_BUF_ERROR && sourceDone && zs.avail_in == 0 && produced == 0)
            return false;
    }
}

} // namespace

bool TZQStreamCompressor::EnsureOpen(QIODevice *aStream, int aMode)
{
    if (!aStream)
        return false;
    if (aStream->isOpen())
        return true;
    return aStream->open(QIODevice::OpenMode(aMode));
}

bool TZQStreamCompressor::EmptyStream(QIODevice *aStream)
{
    if (!EnsureOpen(aStream, QIODevice::ReadWrite))
        return false;
    if (auto *buffer = qobject_cast<QBuffer *>(aStream)) {
        // Clearing the byte array directly does not move the QBuffer's position, hence the seek.
        buffer->buffer().clear();
        return buffer->seek(0);
    }
    if (auto *file = qobject_cast<QFileDevice *>(aStream))
        return file->resize(0) && file->seek(0);
    return true;
}

bool TZQStreamCompressor::CompressBZip(QIODevice *aSrc, QIODevice *aDest) const
{
    // Without this test, -1 would be taken by zlib as its default level.
    if (FBZipCompressionLevel < 0 || FBZipCompressionLevel > cMaxCompressionLevel)
        return false;
    if (!EnsureOpen(aSrc, QIODevice::ReadOnly) || !EnsureOpen(aDest, QIODevice::ReadWrite))
        return false;
    if (!aSrc->isSequential() && !aSrc->seek(0))
        return false;
    z_stream zs{};
    if (deflateInit(&zs, FBZipCompressionLevel) != Z_OK)
        return false;
    const bool ok = Pump(zs, aSrc, aDest, cOutChunk, Z_FINISH,
                         [](z_stream *s, int flush) { return deflate(s, flush); });
    // Releases zlib's memory after success and failure alike, so no return may come between
    // deflateInit and here.
    deflateEnd(&zs);
    return ok;
}

bool TZQStreamCompressor::DecompressBZip(QIODevice *aSrc, QIODevice *aDest) const
{
    if (!EnsureOpen(aSrc, QIODevice::ReadOnly) || !EmptyStream(aDest))
        return false;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    // Reading in pieces can take up to 1023 bytes beyond the end of the compressed stream from
    // aSrc.
    const bool ok = Pump(zs, aSrc, aDest, cChunk, Z_NO_FLUSH,
                         [](z_stream *s, int flush) { return inflate(s, flush); });
    inflateEnd(&zs);
    if (ok && !aDest->isSequential())
        return aDest->seek(0);
    return ok;
}
