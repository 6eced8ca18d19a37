#pragma once

#include <QPlainTextEdit>

// The status editor: a plain-text box that holds at most StatusMaxLength
// characters, a line break counting as two. Typing past the limit is
// refused; a paste or a drop inserts only what fits. Every way of making a
// line break (Enter, Shift+Enter, pasted CR LF, CR, LF...) gives the same
// single line break.
class StatusMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit StatusMemo(QWidget *parent = nullptr);

    // The whole text, lines joined by CR LF, every other character exactly
    // as typed (no non-breaking space turned into a space, as toPlainText does).
    QString statusText() const;

    // How many more characters the status may hold, a line break counting as two.
    int remaining() const;

signals:
    // A key, a paste, a drop or an input method's text was refused or cut
    // short because it did not fit; the bell has rung.
    void limitReached();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // How many characters may replace the current selection.
    int room() const;
    QString fitted(const QString &incoming) const;
    // Inserts as much of `incoming` as fits in place of the selection.
    void insertFitting(const QString &incoming);
    void refuse();
};
