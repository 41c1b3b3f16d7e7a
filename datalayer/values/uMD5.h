#pragma once

// The MD5 message digest (RFC 1321), from which every image data object and list item takes its
// Identifier. Thread contract: pure functions; any thread.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

using TMD5Digest = std::array<std::uint8_t, 16>;

TMD5Digest CalcMD5Buffer(const void *buffer, std::size_t length);
TMD5Digest CalcMD5(const QByteArray &bytes);
// 32 upper-case hexadecimal digits.
QString MD5DigestToHex(const TMD5Digest &digest);

// The identifier of an item: the digest of the bytes a file name stands for (its UTF-8 bytes, or
// the bytes of a name that is not UTF-8, uFiles.h; so two different Linux file names never share
// one) or of an image id in decimal.
QString CalcIdentifier(const QString &fileName);
QString CalcIdentifier(std::int64_t imageId);
