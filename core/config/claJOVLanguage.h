#pragma once

#include "claObject.h"

#include <QString>

#include <memory>

class TJOVOptionen;
class TStringList;

// The language texts of a program: Strings for captions and hints, Errors for messages and
// questions, each taken by its 0-based position (a position past the end raises EListError).
// Thread contract: Init on the main thread; afterwards the lists are only read.
class TJOVLanguage : public TObject
{
public:
    TJOVLanguage();
    ~TJOVLanguage() override;

    TJOVOptionen *JOVOptionen() const { return FJOVOptionen; }
    void SetJOVOptionen(TJOVOptionen *value) { FJOVOptionen = value; }

    TStringList *Strings() const { return FStrings.get(); }
    TStringList *Errors() const { return FErrors.get(); }

    // The caption text at AIndex, or "" when no texts are read or AIndex lies outside them, so
    // a window built before its language is set shows empty captions instead of failing.
    QString Text(int AIndex) const;
    // The message text at AIndex, with the same rule.
    QString ErrorText(int AIndex) const;

    // With [SPRACHE] TYP "FILE": brings the language file into the data folder (a delivered copy
    // with another file date replaces the working copy) and reads it. False without options, when
    // the file is missing, another account could change or replace it (nothing is written then),
    // of another version or unreadable (each after an error box that names the file and why).
    // With "DB" nothing is read and the result is true.
    bool Init();

private:
    TJOVOptionen *FJOVOptionen = nullptr; // not owned
    std::unique_ptr<TStringList> FStrings;
    std::unique_ptr<TStringList> FErrors;
};

// The process-wide language texts; made and freed by the main routine.
extern TJOVLanguage *GlobalLanguage;

// ALanguage's caption text at AIndex; "" when ALanguage is null (windows made without a language).
QString JOVText(const TJOVLanguage *ALanguage, int AIndex);
