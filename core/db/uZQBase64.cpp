/*
 * Converts between raw bytes and unpadded Base64 text. Both directions share one scheme: new input
 * enters a small bit buffer from the low end, and complete groups leave from its high end, 6 bits
 * at a time when encoding and 8 when decoding. Nothing is kept between calls, and empty input
 * gives empty output.
 */
#include "uZQBase64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

QByteArray Base64Encode(const QByteArray &data)
{
    QByteArray out;
    out.reserve((data.size() * 4 + 2) / 3);
    unsigned int bits = 0;
    int count = 0;
    for (char byte : data) {
        bits = (bits << 8) | static_cast<unsigned char>(byte);
        count += 8;
        while (count >= 6) {
            count -= 6;
            out.append(kAlphabet[(bits >> count) & 0x3F]);
        }
        bits &= (1u << count) - 1;
    }
    // One input byte 0x41 leaves 2 bits (01) here; shifted left by 4 they give 16, so the result
    // is "QQ".
    if (count > 0)
        out.append(kAlphabet[(bits << (6 - count)) & 0x3F]);
    return out;
}

QByteArray Base64Decode(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    unsigned int bits = 0;
    int count = 0;
    for (char c : text) {
        // Peers wrap long Base64 texts into lines.
        if (c == '\r' || c == '\n')
            continue;
        const int value = ValueOf(c);
        // The bytes gathered so far are returned without any error signal.
        if (value < 0)
            break;
        bits = (bits << 6) | unsigned(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.append(char((bits >> count) & 0xFF));
            bits &= (1u << count) - 1;
        }
    }
    return out;
}
