#pragma once

#include <QByteArray>

// Base64 of the web back-end: the standard alphabet without "=" padding; a last group of 2 or 4
// bits is shifted left to 6 bits and written as one character.
QByteArray Base64Encode(const QByteArray &data);
// Reads characters of the standard alphabet, skipping line breaks, and stops at the first other
// character (a trailing "=" ends there); a byte is emitted whenever 8 bits have gathered.
QByteArray Base64Decode(const QByteArray &text);
