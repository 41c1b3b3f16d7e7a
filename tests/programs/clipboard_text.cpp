// Writes the text of the X clipboard of the display in DISPLAY to standard output (nothing when
// it holds no text): how the programs' tests read what a user copies out of a box.

#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return 0;
}
