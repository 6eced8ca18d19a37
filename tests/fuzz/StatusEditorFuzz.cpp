// Fuzzes the real status editor of the window with a sequence of typed keys,
// line breaks, deletions, selections, pastes of any size and content, input
// method commits, an assistive tool's inserts and undo/redo. After every
// step the status must keep to the limit with no half line break and no
// control character, and "Kopiuj" must yield exactly the editor's text with
// its line breaks as LF.
#include "CommandButton.h"
#include "StatusCommands.h"
#include "StatusLength.h"
#include "StatusMemo.h"
#include "TextClipboard.h"
#include "Unit1.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class RecordingClipboard : public TextClipboard
{
public:
    QString text;
    bool setText(const QString &value) override
    {
        text = value;
        return true;
    }
};

class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size)
        : data(data)
        , size(size)
    {}
    bool empty() const { return at == size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }

private:
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at = 0;
};

// Characters a person or a clipboard may bring, the awkward ones included.
const char16_t Alphabet[] = {u'a',  u'Z',      u' ',      u'ż',      u'ó',      u'\u00a0', u'\t',  u'\r',
                             u'\n', u'\u2028', u'\u2029', u'\uFDD0', u'\uFDD1', 0xD83D,    0xDE00, u'\0',
                             u'.',  u'\u200b', 0x07,      0x0B,      0x0C,      0x1B,      0x7F,   0x85,
                             0x9B,  0xFEFF,    0xD83C,    0xDDF5,    0x0301,    0x200D};

QString textFrom(Input &input, int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += QChar(Alphabet[input.byte() % std::size(Alphabet)]);
    return text;
}

void key(QWidget *target, int keyCode, Qt::KeyboardModifiers modifiers, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, keyCode, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, keyCode, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

void checkInvariants(TForm1 &form, RecordingClipboard &clipboard)
{
    const QString raw = form.Memo1->document()->toRawText();
    const std::u16string_view view(reinterpret_cast<const char16_t *>(raw.utf16()), std::size_t(raw.size()));
    check(StatusLength(view) <= StatusMaxLength, "status longer than the limit");
    check(!raw.contains(u'\r') && !raw.contains(u'\n') && !raw.contains(QChar::LineSeparator),
          "a line break that is not a whole paragraph break");
    for (const QChar c : raw)
        check(c == QChar::ParagraphSeparator || c == u' ' || (c.category() != QChar::Other_Control && c != u'\t'),
              "a control character or a tab in the status");

    QString expected = raw;
    expected.replace(QChar::ParagraphSeparator, u'\n');
    form.Button2Click(form.Button2);
    check(clipboard.text == expected, "Kopiuj did not yield the editor's text converted");
    check(form.Edit1->text() == expected, "the result field differs from the copied text");
}

struct Harness {
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    TForm1 form{nullptr, clipboard};
};

QApplication *application = nullptr;
Harness *harness = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Both live until the process ends; destroying the application from an
    // exit handler would come after Qt's own statics are gone.
    application = new QApplication(*argc, *argv);
    harness = new Harness;
    harness->form.show();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TForm1 &form = harness->form;
    StatusMemo *memo = form.Memo1;
    memo->clear();
    Input input(data, size);

    while (!input.empty()) {
        switch (input.byte() % 14) {
        case 0:
        case 1: {
            const QString typed = textFrom(input, 1 + input.byte() % 2);
            key(memo, Qt::Key_unknown, Qt::NoModifier, typed);
            break;
        }
        case 2:
            key(memo, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            break;
        case 3:
            key(memo, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
            break;
        case 4:
            key(memo, input.byte() % 2 ? Qt::Key_Backspace : Qt::Key_Delete, Qt::NoModifier);
            break;
        case 5: {
            static const int moves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                                        Qt::Key_Down, Qt::Key_Home,  Qt::Key_End};
            const std::uint8_t how = input.byte();
            key(memo, moves[how % std::size(moves)], how & 0x80 ? Qt::ShiftModifier : Qt::NoModifier);
            break;
        }
        case 6:
            memo->selectAll();
            break;
        case 7:
        case 8: {
            // A paste of a short piece, or of that piece repeated to megabytes.
            QString piece = textFrom(input, input.byte() % 24);
            if (input.byte() % 8 == 0 && !piece.isEmpty())
                piece = piece.repeated(1 + (1 << 20) / piece.size());
            QGuiApplication::clipboard()->setText(piece);
            memo->paste();
            break;
        }
        case 9: {
            QInputMethodEvent commit;
            commit.setCommitString(textFrom(input, input.byte() % 6));
            QApplication::sendEvent(memo, &commit);
            break;
        }
        case 10:
            memo->undo();
            break;
        case 11:
            memo->redo();
            break;
        case 12:
            key(memo, Qt::Key_Backspace, Qt::ControlModifier);
            break;
        case 13: {
            // An assistive tool writing through Qt's accessibility.
            if (QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(memo)) {
                const QString text = textFrom(input, input.byte() % 80);
                if (QAccessibleEditableTextInterface *editable = editor->editableTextInterface())
                    editable->insertText(memo->textCursor().position(), text);
            }
            break;
        }
        }
        checkInvariants(form, *harness->clipboard);
    }
    return 0;
}
