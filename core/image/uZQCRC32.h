#pragma once

// The system's CRC-32: the reflected table of the polynomial 0xEDB88320, start value 0xFFFFFFFF and
// no final inversion, so for any non-empty input it is the bitwise complement of the common CRC-32
// of zlib and PNG ("abc" gives 0xCADBBE3D); an empty input gives 0. The image fingerprint and the
// keys of folder thumbnails are built from it, so its results must never change.
//
// Thread contract: pure functions over constant tables; any thread may call them at any time.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

std::uint32_t CalcCRC32(const void *data, std::size_t count);
inline std::uint32_t CalcCRC32(const QByteArray &data)
{
    return CalcCRC32(data.constData(), std::size_t(data.size()));
}

// The same with carry-less multiplication on 128-bit registers only, as on processors without its
// 512-bit form.
std::uint32_t CalcCRC32Narrow(const void *data, std::size_t count);
// The same by table look-ups only, as on processors without carry-less multiplication.
std::uint32_t CalcCRC32Portable(const void *data, std::size_t count);

// A CRC as callers store it: 8 upper-case hexadecimal digits.
QString CRC32ToHex(std::uint32_t crc);
