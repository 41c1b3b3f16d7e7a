#pragma once

// Answers the dialog seam for a test of the workbench's windows: file and folder choosers take the
// next scripted path (none or an empty one: Cancel), message boxes the next scripted answer (none:
// the default button); every request is kept.

#include "claDialogs.h"

#include <deque>
#include <vector>

struct TScriptedDialogs
{
    std::deque<QString> Paths;
    std::deque<int> Answers;
    std::vector<TDialogRequest> Seen;

    TScriptedDialogs()
    {
        TDialogs::SetPresenter([this](const TDialogRequest &r, const std::function<int()> &) {
            Seen.push_back(r);
            if (r.Choose) {
                const QString path = Paths.empty() ? QString() : Paths.front();
                if (!Paths.empty())
                    Paths.pop_front();
                if (path.isEmpty())
                    return int(mrCancel);
                r.Choose(path);
                return int(mrOk);
            }
            if (Answers.empty())
                return TDialogs::DefaultAnswer(r.Buttons);
            const int answer = Answers.front();
            Answers.pop_front();
            return answer;
        });
    }
    ~TScriptedDialogs() { TDialogs::SetPresenter(nullptr); }
    QString LastText() const { return Seen.empty() ? QString() : Seen.back().Text; }
};
