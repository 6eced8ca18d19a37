#pragma once

#include <QPlainTextEdit>

// The status editor: a plain-text box that holds at most StatusMaxLength
// characters, a line break counting as two. Typing past the limit is
// refused; a paste or a drop inserts only what fits. Every way of making a
// line break (Enter, Shift+Enter, pasted CR LF, CR, LF...) gives the same
// single line break. Nothing is cut inside a user-perceived character (a
// flag, an emoji family, a letter with its accents), and a drop that is cut
// never tells its source that the text was moved, so the source keeps it: a
// source that allows nothing but a move has such a drop refused whole.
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
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // How much of a text going in would be taken.
    enum class Taken { Whole, Part, Nothing };

    // How many characters may replace the current selection.
    int room() const;
    QString fitted(const QString &incoming, int room) const;
    QString fitted(const QString &incoming) const { return fitted(incoming, room()); }
    Taken taken(const QString &incoming, const QString &fits) const;
    // Inserts as much of `incoming` as fits in place of the selection.
    void insertFitting(const QString &incoming);
    void refuse();
    // Backspace or Delete done by the core's rule; false when it is not one.
    bool deleteByCluster(QKeyEvent *event);
    // What a drop of the current drag would take, at its current action.
    Taken takenByDrop(const QDropEvent &event) const;
    // Tells the source no move happened when not all of its text is taken;
    // refuses the drop when nothing is, or when a part would be moved.
    // Returns whether it refused.
    static bool answer(QDropEvent &event, Taken taken);
    // Whether a drop taking `taken` of its text is refused whole.
    static bool refused(const QDropEvent &event, Taken taken);
    // Answers a drag over the editor, and tells the user once when it is refused.
    void answerDrag(QDragMoveEvent &event);

    QString dragText;                  // the text of the drag over the editor
    Taken lastInsert = Taken::Whole;   // what the last insertFitting took
    bool dragRefusalTold = false;      // the user has heard the drag over the editor is refused
};
