#include "uJPEGCodec.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <jpeglib.h>

// libjpeg reports a fatal error by calling error_exit, which must not return. The decoder and the
// encoder below run libjpeg inside one function that holds only plain C data between setjmp and the
// point where error_exit may longjmp back; all C++ objects live in the caller, so no destructor is
// ever skipped. The C++ exception is thrown only after libjpeg's state has been destroyed.

namespace {

// Scans beyond this number make a progressive file hostile: each scan costs a pass over all
// coefficients, and a few kilobytes of crafted scans can keep a decoder busy for minutes.
constexpr int kMaxProgressiveScans = 1000;
// libjpeg's own working memory (coefficient buffers of progressive files) per decode.
constexpr long kMaxLibjpegMemory = 1536L * 1024 * 1024;
constexpr int kRowsPerRead = 16;

struct TErrorManager
{
    jpeg_error_mgr Pub;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
    int Warnings;
    char FirstWarning[JMSG_LENGTH_MAX];
};

void OnErrorExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<TErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->Message);
    std::longjmp(err->Jump, 1);
}

// Fails the running decode with our own text (used by the progress monitor).
[[noreturn]] void FailWith(j_common_ptr cinfo, const char *text)
{
    auto *err = reinterpret_cast<TErrorManager *>(cinfo->err);
    std::snprintf(err->Message, sizeof(err->Message), "%s", text);
    std::longjmp(err->Jump, 1);
}

void OnEmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return; // trace messages
    auto *err = reinterpret_cast<TErrorManager *>(cinfo->err);
    if (err->Warnings == 0)
        (*cinfo->err->format_message)(cinfo, err->FirstWarning);
    ++err->Warnings;
    ++cinfo->err->num_warnings;
}

void OnOutputMessage(j_common_ptr) {} // nothing goes to stderr

// The progress monitor of a decode, with the caller's stop flag beside it.
struct TProgress
{
    jpeg_progress_mgr Pub;
    const std::atomic<bool> *Cancel;
};

void OnProgress(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    auto *d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->progressive_mode && d->input_scan_number > kMaxProgressiveScans)
        FailWith(cinfo, "Too many progressive scans");
    const auto *progress = reinterpret_cast<const TProgress *>(cinfo->progress);
    if (progress->Cancel && progress->Cancel->load(std::memory_order_relaxed))
        FailWith(cinfo, "Decoding cancelled");
}

void InitErrorManager(TErrorManager &err)
{
    jpeg_std_error(&err.Pub);
    err.Pub.error_exit = OnErrorExit;
    err.Pub.emit_message = OnEmitMessage;
    err.Pub.output_message = OnOutputMessage;
    err.Message[0] = 0;
    err.Warnings = 0;
    err.FirstWarning[0] = 0;
}

TJPEGColorSpace ColorSpaceOf(J_COLOR_SPACE cs)
{
    switch (cs) {
    case JCS_GRAYSCALE:
        return jcsGrayscale;
    case JCS_YCbCr:
        return jcsYCbCr;
    case JCS_RGB:
        return jcsRGB;
    case JCS_CMYK:
        return jcsCMYK;
    case JCS_YCCK:
        return jcsYCCK;
    default:
        return jcsUnknown;
    }
}

// ------------------------------------------------------------------ decoding

struct TDecodeJob
{
    // in
    const std::uint8_t *Data;
    std::size_t Size;
    int Denominator;
    std::int64_t MaxPixels;
    TBitmap32 *Out;                // none: header only (unless Sink is set)
    const TJPEGRowSink *Sink;      // rows handed over band by band instead of into Out
    std::exception_ptr *SinkError; // what the sink threw
    // out
    jpeg_decompress_struct Cinfo;
    TErrorManager Err;
    TProgress Progress;
    int Width, Height, ScaledWidth, ScaledHeight, Components;
    J_COLOR_SPACE ColorSpace;
    bool Progressive, Adobe, TooLarge, OutOfMemory;
};

// Decoded CMYK rows (C, M, Y, K bytes) become B, G, R, 255 in place.
void CmykRowToBgra(std::uint8_t *p, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, p += 4) {
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // x * k / 255 rounded half up, in integers.
        p[0] = std::uint8_t((y * k * 2 + 255) / 510);
        p[1] = std::uint8_t((m * k * 2 + 255) / 510);
        p[2] = std::uint8_t((c * k * 2 + 255) / 510);
        p[3] = 255;
    }
}

// Hands decoded rows to the job's sink; false when it asks to stop or throws (kept for the caller).
bool PassRows(TDecodeJob *job, int first, int count, JSAMPARRAY rows)
{
    try {
        return (*job->Sink)(first, count, reinterpret_cast<const TColor32 *const *>(rows));
    } catch (...) {
        *job->SinkError = std::current_exception();
        return false;
    }
}

bool StopDecode(TDecodeJob *job)
{
    jpeg_abort_decompress(&job->Cinfo);
    jpeg_destroy_decompress(&job->Cinfo);
    std::snprintf(job->Err.Message, sizeof(job->Err.Message), "%s", "Decoding stopped");
    return false;
}

// The output pass of a streamed decode: the rows go through one band of libjpeg's own memory (freed
// with its state), so no picture of the full size is ever allocated or written. Called between
// setjmp and a possible longjmp like the rest of RunDecode; the sink's exceptions are caught here.
bool RunStreamedRows(TDecodeJob *job)
{
    j_decompress_ptr cinfo = &job->Cinfo;
    const bool cmyk = cinfo->out_color_space == JCS_CMYK;
    JSAMPARRAY band =
        (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                    cinfo->output_width * 4, JDIMENSION(kRowsPerRead));
    jpeg_start_decompress(cinfo);
    while (cinfo->output_scanline < cinfo->output_height) {
        const int first = int(cinfo->output_scanline);
        const int n = std::min(kRowsPerRead, int(cinfo->output_height) - first);
        const int got = int(jpeg_read_scanlines(cinfo, band, JDIMENSION(n)));
        if (cmyk)
            for (int i = 0; i < got; ++i)
                CmykRowToBgra(band[i], job->ScaledWidth, job->Adobe);
        if (!PassRows(job, first, got, band))
            return StopDecode(job);
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return true;
}

// Returns false after a libjpeg error, a refused size or a failed allocation; see the job's flags.
bool RunDecode(TDecodeJob *job)
{
    j_decompress_ptr cinfo = &job->Cinfo;
    InitErrorManager(job->Err);
    cinfo->err = &job->Err.Pub;
    if (setjmp(job->Err.Jump)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = kMaxLibjpegMemory;
    job->Progress.Pub.progress_monitor = OnProgress;
    cinfo->progress = &job->Progress.Pub;
    jpeg_mem_src(cinfo, job->Data, static_cast<unsigned long>(job->Size));
    jpeg_read_header(cinfo, TRUE);

    job->Width = int(cinfo->image_width);
    job->Height = int(cinfo->image_height);
    job->Components = cinfo->num_components;
    job->ColorSpace = cinfo->jpeg_color_space;
    job->Progressive = cinfo->progressive_mode != 0;
    job->Adobe = cinfo->saw_Adobe_marker != 0;
    if (std::int64_t(job->Width) * job->Height > job->MaxPixels) {
        job->TooLarge = true;
        jpeg_destroy_decompress(cinfo);
        return false;
    }

    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    cinfo->scale_num = 1;
    cinfo->scale_denom = unsigned(job->Denominator);
    cinfo->dct_method = JDCT_ISLOW;
    cinfo->do_fancy_upsampling = TRUE;
    cinfo->do_block_smoothing = TRUE;
    cinfo->quantize_colors = FALSE;
    jpeg_calc_output_dimensions(cinfo);
    job->ScaledWidth = int(cinfo->output_width);
    job->ScaledHeight = int(cinfo->output_height);
    if (job->Sink && !job->Out)
        return RunStreamedRows(job);
    if (!job->Out) {
        jpeg_destroy_decompress(cinfo);
        return true;
    }

    try {
        // Every pixel is written below, so a picture of the right size is used as it is.
        job->Out->SetSizeForOverwrite(job->ScaledWidth, job->ScaledHeight);
    } catch (...) {
        job->OutOfMemory = true;
    }
    if (job->OutOfMemory || job->Out->Empty()) {
        job->OutOfMemory = true;
        jpeg_destroy_decompress(cinfo);
        return false;
    }

    jpeg_start_decompress(cinfo);
    // Rows are addressed from the pixel memory taken once, so that a sink on another thread may
    // read finished rows of the bitmap while the rest is written.
    auto *bits = reinterpret_cast<JSAMPLE *>(job->Out->Bits());
    const std::size_t stride = std::size_t(job->ScaledWidth) * 4;
    JSAMPROW rows[kRowsPerRead];
    while (cinfo->output_scanline < cinfo->output_height) {
        const int first = int(cinfo->output_scanline);
        const int n = std::min(kRowsPerRead, int(cinfo->output_height) - first);
        for (int i = 0; i < n; ++i)
            rows[i] = bits + std::size_t(first + i) * stride;
        const int got = int(jpeg_read_scanlines(cinfo, rows, JDIMENSION(n)));
        if (cmyk)
            for (int i = 0; i < got; ++i)
                CmykRowToBgra(rows[i], job->ScaledWidth, job->Adobe);
        if (job->Sink && !PassRows(job, first, got, rows))
            return StopDecode(job);
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return true;
}

TJPEGInfo Decode(const std::uint8_t *data, std::size_t size, TJPEGScale scale, TBitmap32 *out,
                 std::int64_t maxPixels, const std::atomic<bool> *cancel = nullptr,
                 const TJPEGRowSink *sink = nullptr)
{
    if (!data || size == 0)
        throw EJPEG(QStringLiteral("JPEG data is empty"));
    auto job = std::make_unique<TDecodeJob>();
    std::memset(static_cast<void *>(job.get()), 0, sizeof(TDecodeJob));
    job->Data = data;
    job->Size = size;
    job->Denominator = JPEGScaleDenominator(scale);
    job->MaxPixels = maxPixels;
    job->Out = out;
    std::exception_ptr sinkError;
    job->Sink = sink;
    job->SinkError = &sinkError;
    job->Progress.Cancel = cancel;
    const bool ok = RunDecode(job.get());
    if (sinkError)
        std::rethrow_exception(sinkError);

    TJPEGInfo info;
    info.Width = job->Width;
    info.Height = job->Height;
    info.ScaledWidth = job->ScaledWidth;
    info.ScaledHeight = job->ScaledHeight;
    info.Components = job->Components;
    info.ColorSpace = ColorSpaceOf(job->ColorSpace);
    info.Progressive = job->Progressive;
    info.AdobeMarker = job->Adobe;
    info.WarningCount = job->Err.Warnings;
    info.FirstWarning = QString::fromLatin1(job->Err.FirstWarning);
    if (ok)
        return info;
    // With a sink, other threads may still be reading the rows they were given; the caller drops
    // the picture once they have stopped.
    if (out && !sink)
        out->SetSize(0, 0);
    if (job->TooLarge)
        throw EJPEG(QStringLiteral("JPEG image too large: %1 x %2 pixels")
                        .arg(job->Width)
                        .arg(job->Height));
    if (job->OutOfMemory)
        throw EJPEG(QStringLiteral("Not enough memory for a JPEG image of %1 x %2 pixels")
                        .arg(job->ScaledWidth)
                        .arg(job->ScaledHeight));
    throw EJPEG(QStringLiteral("JPEG error: %1").arg(QString::fromLatin1(job->Err.Message)));
}

// ------------------------------------------------------------------ encoding

// A growing malloc'd buffer as libjpeg's destination, so that an error leaves us the pointer to
// free.
struct TMemoryDestination
{
    jpeg_destination_mgr Pub;
    std::uint8_t *Buffer;
    std::size_t Capacity;
    std::size_t Length;
};

constexpr std::size_t kFirstOutputBlock = 256 * 1024;

void OnInitDestination(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<TMemoryDestination *>(cinfo->dest);
    dest->Buffer = static_cast<std::uint8_t *>(std::malloc(kFirstOutputBlock));
    if (!dest->Buffer)
        FailWith(reinterpret_cast<j_common_ptr>(cinfo), "Out of memory for the JPEG output");
    dest->Capacity = kFirstOutputBlock;
    dest->Pub.next_output_byte = dest->Buffer;
    dest->Pub.free_in_buffer = dest->Capacity;
}

boolean OnEmptyOutputBuffer(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<TMemoryDestination *>(cinfo->dest);
    const std::size_t grown = dest->Capacity * 2;
    auto *buffer = static_cast<std::uint8_t *>(std::realloc(dest->Buffer, grown));
    if (!buffer)
        FailWith(reinterpret_cast<j_common_ptr>(cinfo), "Out of memory for the JPEG output");
    dest->Buffer = buffer;
    dest->Pub.next_output_byte = buffer + dest->Capacity;
    dest->Pub.free_in_buffer = grown - dest->Capacity;
    dest->Capacity = grown;
    return TRUE;
}

void OnTermDestination(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<TMemoryDestination *>(cinfo->dest);
    dest->Length = dest->Capacity - dest->Pub.free_in_buffer;
}

struct TEncodeJob
{
    const TBitmap32 *Source; // none: rows from RowSource
    const TJPEGRowSource *RowSource;
    int Width, Height;
    int Quality;
    bool Progressive;
    jpeg_compress_struct Cinfo;
    TErrorManager Err;
    TMemoryDestination Dest;
};

bool RunEncode(TEncodeJob *job)
{
    j_compress_ptr cinfo = &job->Cinfo;
    InitErrorManager(job->Err);
    cinfo->err = &job->Err.Pub;
    if (setjmp(job->Err.Jump)) {
        jpeg_destroy_compress(cinfo);
        return false;
    }
    jpeg_create_compress(cinfo);
    job->Dest.Pub.init_destination = OnInitDestination;
    job->Dest.Pub.empty_output_buffer = OnEmptyOutputBuffer;
    job->Dest.Pub.term_destination = OnTermDestination;
    cinfo->dest = &job->Dest.Pub;

    cinfo->image_width = JDIMENSION(job->Width);
    cinfo->image_height = JDIMENSION(job->Height);
    cinfo->input_components = 4;
    cinfo->in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, job->Quality, TRUE);
    if (job->Progressive)
        jpeg_simple_progression(cinfo);
    cinfo->dct_method = JDCT_ISLOW;
    jpeg_start_compress(cinfo, TRUE);
    JSAMPROW rows[kRowsPerRead];
    while (cinfo->next_scanline < cinfo->image_height) {
        const int first = int(cinfo->next_scanline);
        const int n = std::min(kRowsPerRead, int(cinfo->image_height) - first);
        for (int i = 0; i < n; ++i) { // libjpeg only reads the rows
            const TColor32 *row = nullptr;
            try {
                row = job->Source ? job->Source->ScanLine(first + i) : (*job->RowSource)(first + i);
            } catch (...) {
                row = nullptr; // a failing source stops the encoding like a null row
            }
            if (!row) {
                jpeg_destroy_compress(cinfo);
                std::snprintf(job->Err.Message, sizeof(job->Err.Message), "%s", "Encoding stopped");
                return false;
            }
            rows[i] = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE *>(row));
        }
        jpeg_write_scanlines(cinfo, rows, JDIMENSION(n));
    }
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    return true;
}

} // namespace

int JPEGScaleDenominator(TJPEGScale scale)
{
    switch (scale) {
    case jsHalf:
        return 2;
    case jsQuarter:
        return 4;
    case jsEighth:
        return 8;
    default:
        return 1;
    }
}

TJPEGInfo ReadJPEGHeader(const std::uint8_t *data, std::size_t size, TJPEGScale scale)
{
    return Decode(data, size, scale, nullptr, INT64_MAX);
}

TJPEGInfo DecodeJPEG(const std::uint8_t *data, std::size_t size, TJPEGScale scale, TBitmap32 &out,
                     std::int64_t maxPixels)
{
    return Decode(data, size, scale, &out, maxPixels);
}

TJPEGInfo DecodeJPEGInto(const std::uint8_t *data, std::size_t size, TJPEGScale scale,
                         TBitmap32 &out, const TJPEGRowSink &sink, std::int64_t maxPixels,
                         const std::atomic<bool> *cancel)
{
    return Decode(data, size, scale, &out, maxPixels, cancel, &sink);
}

TJPEGInfo DecodeJPEGRows(const std::uint8_t *data, std::size_t size, TJPEGScale scale,
                         const TJPEGRowSink &sink, std::int64_t maxPixels,
                         const std::atomic<bool> *cancel)
{
    return Decode(data, size, scale, nullptr, maxPixels, cancel, &sink);
}

namespace {
QByteArray Encode(const TBitmap32 *bitmap, const TJPEGRowSource *rows, int width, int height,
                  int quality, bool progressive);
} // namespace

QByteArray EncodeJPEG(const TBitmap32 &bitmap, int quality, bool progressive)
{
    if (bitmap.Empty())
        throw EJPEG(QStringLiteral("An empty picture cannot be written as JPEG"));
    return Encode(&bitmap, nullptr, bitmap.Width(), bitmap.Height(), quality, progressive);
}

QByteArray EncodeJPEGRows(int width, int height, const TJPEGRowSource &rows, int quality)
{
    if (width <= 0 || height <= 0)
        throw EJPEG(QStringLiteral("An empty picture cannot be written as JPEG"));
    return Encode(nullptr, &rows, width, height, quality, false);
}

namespace {

QByteArray Encode(const TBitmap32 *bitmap, const TJPEGRowSource *rows, int width, int height,
                  int quality, bool progressive)
{
    auto job = std::make_unique<TEncodeJob>();
    std::memset(static_cast<void *>(job.get()), 0, sizeof(TEncodeJob));
    job->Source = bitmap;
    job->RowSource = rows;
    job->Width = width;
    job->Height = height;
    job->Quality = std::clamp(quality, 1, 100);
    job->Progressive = progressive;
    const bool ok = RunEncode(job.get());
    QByteArray result;
    if (ok)
        result = QByteArray(reinterpret_cast<const char *>(job->Dest.Buffer),
                            qsizetype(job->Dest.Length));
    std::free(job->Dest.Buffer);
    if (!ok)
        throw EJPEG(QStringLiteral("JPEG error: %1").arg(QString::fromLatin1(job->Err.Message)));
    return result;
}

} // namespace
