#pragma once

#include <QPlainTextEdit>

#include <functional>

class QKeyEvent;

// The message field of the logger's windows: borderless, bold, in the window's face colour, word
// wrapped, without scroll bars. The text can be selected and copied but never changed: typed keys
// go to OnKeyPress, which discards them, and the field is read-only besides, so that neither the
// Delete key nor the context menu nor a drop edits the message.
//
// Thread contract: main thread only.
class TErrorMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TErrorMemo(QWidget *parent = nullptr);

    // Lines the field shows for its text at its current width, wrapped lines counted one by one; an
    // empty last line (after a closing line break) does not count, so an empty text has 0 lines.
    int LineCount() const;

    // Called for every key pressed in the field; setting Discard drops the key.
    std::function<void(QObject *Sender, QKeyEvent *Key, bool &Discard)> OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Whether a key would change text: a typed character or an editing key (Backspace, Delete, cut,
// paste, undo, redo and their word and line forms). Moving, selecting, copying, Tab, Return,
// Escape and other keys held with Ctrl, Alt or Meta are not editing keys.
bool IsEditingKey(const QKeyEvent *key);
