#pragma once

#include "EditorModel.h"
#include "OfferRead.h"

#include <QPlainTextEdit>

#include <optional>

// The status editor: a plain-text box that holds at most StatusMaxLength
// characters, a line break counting as two. It decides nothing itself:
// every way text or a key reaches it (typing, Enter, the editing keys, an
// input method's commit, a paste by any key, the menu or the middle button,
// a drop, an assistive tool's write through its accessible interface
// (AccessibleStatusMemo), and a change made to its document by anyone else)
// is put to the core's editor model (EditorModel.h), whose edit it applies
// and whose cut or refusal it tells: the bell, and limitReached with the
// words for assistive tools; and how a drop is taken (a cut one as a copy,
// so its source keeps the text) is the model's too.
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

    // An assistive tool's text, put at `offset` of the document (its
    // characters, a line break one), or in place of [start, end): the whole
    // text when that is all of it, taken away when `text` is empty. The
    // model decides before the document takes any of it; its edit is a step
    // of undo of its own, and what did not go in is told.
    void toolInserts(int offset, const QString &text);
    void toolReplaces(int start, int end, const QString &text);

signals:
    // A key, a paste, a drop, an input method's text or a tool's text was
    // refused or went in only in part; the bell has rung (once for a
    // character refused over several keys, which is told again as each
    // comes). `description` says how much went in and why, for assistive tools.
    void limitReached(const QString &description);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    TextSelection selection() const;
    // The model's answer to `request` arriving with `selected`.
    EditAnswer ask(const EditRequest &request, TextSelection selected) const;
    EditAnswer ask(const EditRequest &request) const { return ask(request, selection()); }
    // Asks, applies the edit and tells; returns the answer.
    EditAnswer put(const EditRequest &request);
    void apply(const EditAnswer &answer);
    void tell(const EditAnswer &answer);
    // Applies a tool's answer as a step of undo of its own, and tells it.
    void putToolAnswer(const EditAnswer &answer);
    // The key as the model knows it, when it is one of the editing or moving keys.
    std::optional<EditKey> editKey(const QKeyEvent &event) const;
    // A change to the document that did not come through the model (a
    // program's setPlainText, the editor's own undo, redo and deletions, a
    // tool's change made past the editor's accessible interface), where the document says it
    // changed: put to the model, and what it does not allow mended.
    void checkChange();
    // The text of `source`, the clipboard's or the primary selection's,
    // read by the program itself, where Qt would read all of it and wait on
    // its holder longer than the paste's patience (another program's X
    // selection, or its Wayland clipboard where the compositor offers
    // data-control); nothing where Qt reads it.
    static std::optional<OfferRead> readItself(const QMimeData *source);
    // The text a paste of `source` gives: read by the program itself where
    // it can, else by Qt.
    OfferRead pasted(const QMimeData *source) const;
    // The text `source` offers, read by Qt; an offer of text that gave
    // nothing within the paste's patience is remembered as unanswered.
    std::optional<QString> readOffered(const QMimeData *source) const;
    // The text of the drag that has come over the editor: another
    // program's read by the program itself where it can (on X11, its
    // XdndSelection), else by Qt; sets dragReadItself.
    OfferRead dragged(const QDragEnterEvent &event);
    // The text a drop of `source` gives.
    OfferRead dropped(const QMimeData *source) const;
    // The drag is over: its text is nobody's.
    void forgetDrag();

    // The model's answer to a drop of the current drag, where it is now.
    EditAnswer dropAnswer(const QDropEvent &event) const;
    // How the model takes a drop whose text it answered with `taken`.
    static DropTaking taking(const QDropEvent &event, Telling taken);
    // Answers the source as the model takes the drop (a copy, or refused);
    // returns whether it refused.
    static bool answer(QDropEvent &event, Telling taken);
    // Answers a drag over the editor, and tells the user once when it is refused.
    void answerDrag(QDragMoveEvent &event);

    std::optional<ReportedChange> changed; // where the document last said it changed, until judged
    KeyByKey typing;                       // what the keys typed just before left, for the model
    QString approved;                      // the document's raw text as the model last allowed it
    bool applying = false;                 // the model's own edit is being applied
    bool dropping = false;                 // what is inserted now is a drop
    const QMimeData *dragData = nullptr;   // the drag over the editor
    OfferRead drag;                        // its text, read as it came over the editor
    bool dragReadItself = false;           // and read by the program itself: Qt is not to read it again
    EditAnswer dropAnswerTold;             // the answer to the drop under way, told when it ends
    bool dragRefusalTold = false;          // the user has heard the drag over the editor is refused
    // The clipboard's offer whose text did not come within the paste's
    // patience, as Qt read it, until the clipboard changes: Qt keeps what
    // it read of an offer, so a second read of it comes back at once, and
    // as empty.
    mutable const QMimeData *silentOffer = nullptr;
    // The text the menu's check of the clipboard read
    // (canInsertFromMimeData), for the paste from the menu that follows,
    // until the clipboard changes: its holder is asked once.
    mutable const QMimeData *checkedOffer = nullptr;
    mutable OfferRead checkedRead;
};
