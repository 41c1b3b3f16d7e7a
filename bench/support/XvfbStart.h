#pragma once

// Starting an X server of one's own (Xvfb) on a display it picks itself, so that parallel runs
// never collide: shared by the window benchmarks and the program tests, header only, so that
// neither links the other's support code.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace xvfbstart {

// Starts AServer (its program, standard input and error and any child setup already given by the
// caller) as an Xvfb screen of AWidth x AHeight in 24 bits, with AExtraArgs after the screen
// (e.g. "-br" for a black empty screen). The server writes the display it took to the descriptor
// named by -displayfd: here its standard output. Answers ":N", or an empty text when the server
// named none within ATimeoutMs.
inline QString Start(QProcess &AServer, int AWidth, int AHeight, const QStringList &AExtraArgs = {},
                     int ATimeoutMs = 20000)
{
    AServer.setArguments(QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                                     QStringLiteral("-screen"), QStringLiteral("0"),
                                     QStringLiteral("%1x%2x24").arg(AWidth).arg(AHeight)}
                         << AExtraArgs
                         << QStringList{QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                        QStringLiteral("-noreset")});
    AServer.start();
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    while (!number.contains('\n') && timer.elapsed() < ATimeoutMs &&
           AServer.state() != QProcess::NotRunning) {
        AServer.waitForReadyRead(500);
        number += AServer.readAllStandardOutput();
    }
    if (!number.contains('\n'))
        return QString();
    return QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

} // namespace xvfbstart
