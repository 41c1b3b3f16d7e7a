#pragma once

// One finding of a plan run in the run view: a bar with the expand button and the time-stamped
// caption, and below it the details, shown while the panel is open.

#include "claJOVShapePanel.h"
#include "claPanel.h"
#include "uJOVTestTypes.h"

#include <QStringList>

#include <vector>

class TButton;
class TJOVTestImages;
class TLabel;
class TSpeedButton;
struct TError;

class TJOVTestProjectRunViewItem : public TPanel
{
public:
    explicit TJOVTestProjectRunViewItem(QWidget *aParent);

    TJOVTestImages *Images() const { return FImages; }
    virtual void SetImages(TJOVTestImages *aValue); // not owned
    QString Caption() const { return FCaption; }
    // Shows the current local date and time, " : " and the text.
    virtual void SetCaption(const QString &aValue);
    int HeightOpen() const { return FHeightOpen; }
    void SetHeightOpen(int aValue) { FHeightOpen = aValue; }
    int HeightClose() const { return FHeightClose; }
    bool Open() const { return FOpen; }
    virtual void SetOpen(bool aValue);
    // The detail lines (plain text).
    QStringList Details() const;
    QString CaptionText() const;

    TNotifyEvent OnHeightChanged;

protected:
    void SetDetails(const QStringList &aLines);
    void Resize() override;

private:
    void LoadGlyph();

    TJOVTestImages *FImages = nullptr; // not owned
    QString FCaption;
    int FHeightOpen = 50;
    int FHeightClose = 27;
    bool FOpen = false;
    TJOVShapePanel *FTopBar;
    TSpeedButton *FButton;
    TLabel *FCaptionLabel;
    TJOVShapePanel *FClient;
    std::vector<TLabel *> FDetails; // children of FClient
};

class TJOVTestProjectRunViewItemStart : public TJOVTestProjectRunViewItem
{
public:
    TJOVTestProjectRunViewItemStart(QWidget *aParent, const QString &aName, const QString &aAutor,
                                    const QString &aDeskription);
};

class TJOVTestProjectRunViewItemEnd : public TJOVTestProjectRunViewItem
{
public:
    TJOVTestProjectRunViewItemEnd(QWidget *aParent, const TJOVTestProjectResults &aResults);
    // The count line of one count: 0 "Keine Prüfungen <text>", 1 "1 Prüfung <text>",
    // n "n Prüfungen <text>".
    static QString CountLine(int aCount, const QString &aText);
};

class TJOVTestProjectRunViewItemException : public TJOVTestProjectRunViewItem
{
public:
    TJOVTestProjectRunViewItemException(QWidget *aParent, const QString &aTask,
                                        const TError &aError);
};

class TJOVTestProjectRunViewItemTaskDone : public TJOVTestProjectRunViewItem
{
public:
    TJOVTestProjectRunViewItemTaskDone(QWidget *aParent, const QString &aTask, bool aReturn);
};
