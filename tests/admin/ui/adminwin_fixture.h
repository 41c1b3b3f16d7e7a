#pragma once

// What the window tests of JOVAdmin share: the tool's options and language texts as the program
// reads them at start (settings copied from a program folder of the test's own into its data
// folder), and a dialog script: each modal window of a kind is answered by a function that fills
// it in and presses its buttons, as a user would, and the picture of every window shown is saved
// under build/screens.

#include "../core/admin_testlang.h"
#include "claDialogs.h"
#include "claForm.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataGEN.h"
#include "screens.h"
#include "testenv.h"
#include "uFiles.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace admwin {

struct Answer
{
    QString Kind;
    QString Text;
};

// Runs a command of JOVAdmin's window; a create, upgrade or delete run goes on beside the window,
// so this waits (bounded) until the run the command may have started has written its outcome.
template <class TWindow, class TCommand>
bool RunCommand(TWindow &window, TCommand *command, int ms = 240000)
{
    command->Execute();
    return testenv::WaitUntil([&] { return !window.Running(); }, ms);
}

class DialogScript
{
public:
    using Script = std::function<int(TForm *window)>;

    DialogScript()
    {
        TDialogs::SetPresenter(
            [this](const TDialogRequest &request, const std::function<int()> &show) {
                Seen.push_back({request.Kind, request.Text});
                if (auto *form = dynamic_cast<TForm *>(request.Window)) {
                    auto it = Scripts.find(request.Kind);
                    if (it == Scripts.end() || it->second.empty()) {
                        ADD_FAILURE() << "no script for " << request.Kind.toStdString();
                        return int(mrCancel);
                    }
                    Script script = it->second.front();
                    it->second.erase(it->second.begin());
                    // The window shows while it is answered, as it would for the user.
                    form->Show();
                    QApplication::processEvents();
                    testscreens::Save(form, request.Kind);
                    const int result = script(form);
                    form->Hide();
                    return result;
                }
                if (request.Kind == QLatin1String("message") && OnMessage)
                    return OnMessage(request, show);
                if (request.Kind == QLatin1String("message") && !Confirmations.empty()) {
                    const int answer = Confirmations.front();
                    Confirmations.erase(Confirmations.begin());
                    return answer;
                }
                return TDialogs::DefaultAnswer(request.Buttons);
            });
    }
    ~DialogScript() { TDialogs::SetPresenter(nullptr); }

    void On(const QString &kind, Script script) { Scripts[kind].push_back(std::move(script)); }
    // The texts of the windows and boxes of a kind that were not forms (error windows, messages).
    QStringList Texts() const
    {
        QStringList texts;
        for (const Answer &a : Seen)
            if (!a.Text.isEmpty())
                texts << a.Text;
        return texts;
    }
    void Clear() { Seen.clear(); }

    std::vector<Answer> Seen;
    std::vector<int> Confirmations; // answers to the next message boxes
    // When set, answers every message box in place of Confirmations; `show` shows the real box.
    std::function<int(const TDialogRequest &request, const std::function<int()> &show)> OnMessage;
    std::map<QString, std::vector<Script>> Scripts;
};

// The settings and language texts of the tool as its main routine reads them.
struct AdminSetting
{
    std::unique_ptr<TJOVOptionen> Optionen;
    std::unique_ptr<TJOVLanguage> Language;

    bool Read()
    {
        testenv::MakeProgramFolder({QStringLiteral("JOVAdmin.ini"),
                                    QStringLiteral("JOVAdmin_de.lng"),
                                    QStringLiteral("JOVSystem.ini"), QStringLiteral("odbc.ini"),
                                    QStringLiteral("listen.ini"), QStringLiteral("favorits.ini")});
        SetProgramName(QStringLiteral("JOVAdmin"));
        Optionen = std::make_unique<TJOVOptionen>();
        Language = std::make_unique<TJOVLanguage>();
        Language->SetJOVOptionen(Optionen.get());
        if (!Optionen->ReadConfig(QStringLiteral("JOVSystem")))
            return false;
        Optionen->ReadIniFile(QStringLiteral("JOVSystem.ini"), cDefJOV);
        if (!Language->Init())
            return false;
        GlobalOptionen = Optionen.get();
        GlobalLanguage = Language.get();
        return true;
    }
    ~AdminSetting()
    {
        GlobalLanguage = nullptr;
        GlobalOptionen = nullptr;
    }
};

} // namespace admwin
