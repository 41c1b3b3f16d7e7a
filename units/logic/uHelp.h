#pragma once

// The help command: the help delivered with the program (an HTML page in the folder "help" of the
// program folder) opened the desktop's way, by the handler the user's desktop has for that kind of
// file. Nothing opens when no help is delivered.
//
// Thread contract: main thread only.

#include <QString>
#include <QUrl>

#include <functional>

class TJOVHelp
{
public:
    // The help file, relative to the program folder.
    static constexpr const char *kHelpFile = "help/JOVSystem.html";

    // The help file below the given program folder, empty when there is none.
    static QString HelpFile(const QString &AProgramFolder);
    // Opens the help; AOpen stands in for the desktop (empty: QDesktopServices). False when
    // there is no help or the desktop could not open it.
    static bool Open(const QString &AProgramFolder,
                     const std::function<bool(const QUrl &)> &AOpen = {});
};
