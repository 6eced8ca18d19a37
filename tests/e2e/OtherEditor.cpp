// Another program's editor, to drag text from into Lumiko xD or to show a
// title as the window manager draws it: a Qt plain-text editor at a fixed
// place, holding the text given on its command line, all of it selected. It
// tells the test on its standard output, one line each:
//   ready                       shown
//   text HEX                    its text (UTF-8, in hex), at start and after each change
//   drag started / drag ended   a drag of its selection began / ran to its end
//   status WINDOW ACCEPTED ACTION   a drop target's answer (XdndStatus), as the X server brought it
// Usage: e2e_other_editor TEXT X Y [TITLE]
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QChildEvent>
#include <QPlainTextEdit>

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <cstdio>
#include <cstdlib>

namespace {

void Say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

xcb_connection_t *Connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

QByteArray AtomName(xcb_atom_t atom)
{
    xcb_get_atom_name_reply_t *reply = xcb_get_atom_name_reply(Connection(), xcb_get_atom_name(Connection(), atom),
                                                               nullptr);
    if (reply == nullptr)
        return "None";
    const QByteArray name(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    std::free(reply);
    return name;
}

class StatusWatch : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        if (AtomName(client->type) == "XdndStatus")
            Say("status " + QByteArray::number(client->data.data32[0]) + ' '
                + QByteArray::number(client->data.data32[1] & 1) + ' ' + AtomName(client->data.data32[4]));
        return false;
    }
};

class Editor : public QPlainTextEdit
{
public:
    Editor()
    {
        // A drag's QDrag is made a child of the editor's viewport.
        viewport()->installEventFilter(this);
        connect(this, &QPlainTextEdit::textChanged, this, [this] { Say("text " + toPlainText().toUtf8().toHex()); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && inMove && !dragging) {
            dragging = true;
            Say("drag started");
        }
        return QPlainTextEdit::eventFilter(watched, event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        // A drag runs to its end inside the move that starts it.
        inMove = true;
        QPlainTextEdit::mouseMoveEvent(event);
        inMove = false;
        if (dragging) {
            dragging = false;
            // The drag's pointer grab ends with requests still in the
            // connection's buffer: have the server take them first, or the
            // test's next click could still go to this program.
            std::free(xcb_get_input_focus_reply(Connection(), xcb_get_input_focus(Connection()), nullptr));
            Say("drag ended");
        }
    }

private:
    bool inMove = false;
    bool dragging = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 4 && argc != 5)
        return 2;
    StatusWatch watch;
    application.installNativeEventFilter(&watch);
    Editor editor;
    editor.setWindowTitle(argc == 5 ? QString::fromUtf8(argv[4]) : QStringLiteral("Other editor"));
    editor.setPlainText(QString::fromUtf8(argv[1]));
    editor.selectAll();
    editor.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), 500, 100);
    editor.show();
    Say("text " + editor.toPlainText().toUtf8().toHex());
    Say("ready");
    return application.exec();
}
