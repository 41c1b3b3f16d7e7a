#include "claErrorMemo.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

TErrorMemo::TErrorMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(true);
    // Lines sit flush at the top, so that the field is exactly as high as its lines.
    document()->setDocumentMargin(0);
    setViewportMargins(0, 0, 0, 0);
    QPalette face = palette();
    face.setColor(QPalette::Base, face.color(QPalette::Window));
    setPalette(face);
}

int TErrorMemo::LineCount() const
{
    // Laid out here rather than read from the field's own layout: a hidden widget has not yet
    // received its resize event, so its layout may still belong to an older width. The width, the
    // wrap rule and the font are the ones the field lays its text out with.
    const qreal lineWidth =
        qMax<qreal>(1.0, width() - 2 * frameWidth() - 2 * document()->documentMargin());
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(wordWrapMode());
    int lines = 0;
    int lastLineLength = -1;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(lineWidth);
            lastLineLength = line.textLength();
            ++lines;
        }
        layout.endLayout();
    }
    if (lines > 0 && lastLineLength == 0)
        --lines;
    return lines;
}

void TErrorMemo::keyPressEvent(QKeyEvent *event)
{
    bool discard = false;
    if (OnKeyPress)
        OnKeyPress(this, event, discard);
    if (discard) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool IsEditingKey(const QKeyEvent *key)
{
    static const QKeySequence::StandardKey kEditing[] = {
        QKeySequence::Cut,
        QKeySequence::Paste,
        QKeySequence::Undo,
        QKeySequence::Redo,
        QKeySequence::Delete,
        QKeySequence::Backspace,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine,
    };
    for (QKeySequence::StandardKey editing : kEditing)
        if (key->matches(editing))
            return true;
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return true;
    // With Ctrl, Alt or Meta held a key is a command, not a typed character.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}
