#pragma once

// The help command: the help delivered beside the program (a file in the program folder) opened
// the desktop's way, by the handler the user's desktop has for that kind of file. Nothing opens
// when no help is delivered.
//
// Thread contract: main thread only.

#include <QString>
#include <QUrl>

#include <functional>

class TJOVHelp
{
public:
    // The help file's path in the program folder.
    static constexpr const char *kHelpFile = "help/JOVSystem.html";

    // The delivered help file, empty when there is none.
    static QString HelpFile(const QString &AProgramFolder);
    // Opens the help; AOpen stands in for the desktop (empty: QDesktopServices). False when
    // there is no help or the desktop could not open it.
    static bool Open(const QString &AProgramFolder,
                     const std::function<bool(const QUrl &)> &AOpen = {});
};
