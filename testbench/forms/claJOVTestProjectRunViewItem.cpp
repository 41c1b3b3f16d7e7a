/*
 * Builds the entries of a run log, which fold open and shut by changing their own height. A click
 * on the button goes to SetOpen, which swaps the glyph, takes the open or closed height and then
 * calls OnHeightChanged so that the owner can react. The derived kinds only fill the base in their
 * constructors, in the order open height, caption, details. Resize places the child controls and
 * is also called directly after the caption or the details change.
 */
#include "claJOVTestProjectRunViewItem.h"

#include "claButtons.h"
#include "claJOVTestImages.h"
#include "claStdCtrls.h"
#include "claTrace.h"

#include <QDateTime>
#include <QFontMetrics>

TJOVTestProjectRunViewItem::TJOVTestProjectRunViewItem(QWidget *aParent) : TPanel(aParent)
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    FTopBar = new TJOVShapePanel(this);
    FTopBar->SetBorder(1);
    FButton = new TSpeedButton(FTopBar);
    FButton->SetFlat(true);
    FButton->OnClick = [this](TObject *) { SetOpen(!FOpen); };
    FCaptionLabel = new TLabel(FTopBar);
    FCaptionLabel->SetTransparent(true);
    FCaptionLabel->SetShowAccelChar(false);
    FClient = new TJOVShapePanel(this);
    FClient->SetBorder(1);
    // Resize uses the four child controls without null checks, and their pointers have no initial
    // value, so a size is set only after all of them exist.
    SetBounds(0, 0, 300, FHeightClose);
}

void TJOVTestProjectRunViewItem::SetImages(TJOVTestImages *aValue)
{
    FImages = aValue;
    LoadGlyph();
}

void TJOVTestProjectRunViewItem::LoadGlyph()
{
    // An entry can be opened before it has images; SetImages then loads the glyph for the state it
    // finds.
    if (FImages)
        FButton->SetGlyph(FImages->ImgRunViewOpenClose(FOpen ? 1 : 0));
}

void TJOVTestProjectRunViewItem::SetCaption(const QString &aValue)
{
    FCaption = aValue;
    // The plain text stays in FCaption and the stamped one only in the label, so Caption() and
    // CaptionText() differ. The stamp is the time of this call, and a second call renews it.
    FCaptionLabel->SetCaption(
        QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) +
        QStringLiteral(" : ") + aValue);
    Resize();
}

QString TJOVTestProjectRunViewItem::CaptionText() const
{
    return FCaptionLabel->Caption();
}

void TJOVTestProjectRunViewItem::SetOpen(bool aValue)
{
    if (aValue == FOpen)
        return;
    FOpen = aValue;
    LoadGlyph();
    // The open height is applied only at this switch, so a value set while the entry is open shows
    // after closing and reopening it.
    SetHeight(FOpen ? FHeightOpen : FHeightClose);
    if (OnHeightChanged)
        OnHeightChanged(this);
}

// Appends to the labels already there: a second call adds lines below the first ones, and the
// height then counts them all.
void TJOVTestProjectRunViewItem::SetDetails(const QStringList &aLines)
{
    for (const QString &line : aLines) {
        auto *label = new TLabel(FClient);
        label->SetAutoSize(false);
        label->SetTransparent(true);
        label->SetShowAccelChar(false);
        label->SetEndEllipsis(true);
        label->SetCaption(line);
        FDetails.push_back(label);
    }
    // The open height holds every line in the font as measured (the design's heights assume a
    // smaller font).
    const int lineHeight = QFontMetrics(QFontOf(Font())).height();
    // Bar 25, top margin 2, line height plus 2 per line, and 1 at the bottom. Three lines of 15
    // pixels need 25 + 2 + 51 + 1 = 79 and lift a design height of 75; at 13 pixels they need 73
    // and the 75 stays.
    FHeightOpen = std::max(FHeightOpen, 25 + 2 + int(FDetails.size()) * (lineHeight + 2) + 1);
    Resize();
}

QStringList TJOVTestProjectRunViewItem::Details() const
{
    QStringList lines;
    for (const TLabel *label : FDetails)
        lines.append(label->Caption());
    return lines;
}

void TJOVTestProjectRunViewItem::Resize()
{
    TPanel::Resize();
    const int w = Width();
    FTopBar->SetBounds(1, 1, w - 2, 25);
    const int b = FTopBar->Height() - 4;
    FButton->SetBounds(2, 2, b, b);
    const int left = 2 * FButton->Left() + FButton->Width();
    const int lh = FCaptionLabel->Height();
    FCaptionLabel->SetLeft(left);
    FCaptionLabel->SetTop((FTopBar->Height() - lh) / 2);
    // The client area starts on the bar's last pixel row, so both borders share one line. At the
    // closed height of 27 only 1 pixel is left for it.
    FClient->SetBounds(1, 25, w - 2, std::max(0, Height() - 26));
    int top = 2;
    for (TLabel *label : FDetails) {
        const int h = QFontMetrics(QFontOf(label->Font())).height();
        label->SetBounds(4, top, FClient->Width() - 8, h);
        top += h + 2;
    }
}

// --- Kinds

TJOVTestProjectRunViewItemStart::TJOVTestProjectRunViewItemStart(QWidget *aParent,
                                                                 const QString &aName,
                                                                 const QString &aAutor,
                                                                 const QString &aDeskription)
    : TJOVTestProjectRunViewItem(aParent)
{
    // Must come before SetDetails, which raises the height where the font needs it; set
    // afterwards, the fixed 75 would undo that.
    SetHeightOpen(75);
    SetCaption(QStringLiteral("Testplanausführung gestartet"));
    // The description may hold line breaks: the detail line shows it as one line.
    QString description = aDeskription;
    description.replace(QLatin1Char('\n'), QLatin1Char(' '));
    SetDetails({QStringLiteral("Projektname: ") + aName, QStringLiteral("Autor: ") + aAutor,
                QStringLiteral("Bemerkungen: ") + description});
}

QString TJOVTestProjectRunViewItemEnd::CountLine(int aCount, const QString &aText)
{
    if (aCount == 0)
        return QStringLiteral("Keine Prüfungen ") + aText;
    if (aCount == 1)
        return QStringLiteral("1 Prüfung ") + aText;
    return QString::number(aCount) + QStringLiteral(" Prüfungen ") + aText;
}

TJOVTestProjectRunViewItemEnd::TJOVTestProjectRunViewItemEnd(QWidget *aParent,
                                                             const TJOVTestProjectResults &aResults)
    : TJOVTestProjectRunViewItem(aParent)
{
    // Five detail lines of 15 pixels need 25 + 2 + 85 + 1 = 113, so in such a font SetDetails
    // lifts the 105.
    SetHeightOpen(105);
    SetCaption(QStringLiteral("Testplanausführung beendet"));
    SetDetails({QStringLiteral("Zusammenfassung der Testergebnisse:"),
                CountLine(aResults.CountSuccess, QStringLiteral("ohne Fehler")),
                CountLine(aResults.CountParamErrors, QStringLiteral("mit Parameter-Fehler")),
                CountLine(aResults.CountProgErrors, QStringLiteral("mit Programm-Fehler")),
                CountLine(aResults.CountUnexpectedResults,
                          QStringLiteral("mit unerwarteten Rückgabewerten"))});
}

TJOVTestProjectRunViewItemException::TJOVTestProjectRunViewItemException(QWidget *aParent,
                                                                         const QString &aTask,
                                                                         const TError &aError)
    : TJOVTestProjectRunViewItem(aParent)
{
    SetHeightOpen(75);
    SetCaption(QStringLiteral("Exception in Task: ") + aTask);
    SetDetails({QStringLiteral("Programmmodul: ") + aError.Modul,
                QStringLiteral("Funktion: ") + aError.Funktion,
                QStringLiteral("Fehler: ") + aError.Message});
}

TJOVTestProjectRunViewItemTaskDone::TJOVTestProjectRunViewItemTaskDone(QWidget *aParent,
                                                                       const QString &aTask,
                                                                       bool aReturn)
    : TJOVTestProjectRunViewItem(aParent)
{
    SetHeightOpen(45);
    SetCaption(QStringLiteral("Testergebnis: ") + aTask);
    SetDetails({aReturn ? QStringLiteral("Testausführung erfolgreich")
                        : QStringLiteral("Unerwartetes Funktionsergebnis")});
}
