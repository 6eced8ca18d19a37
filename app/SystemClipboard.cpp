#include "TextClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <optional>

#if defined(LUMIKO_HAVE_XCB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// Whether the X server names a window of this program as the owner of the
// CLIPBOARD selection; nothing when the program does not run on X11.
//
// Qt asks for the selection with the time of the click. When another client
// has taken it since (a clipboard tool that grabs it in a loop), the server
// ignores Qt's request, Qt only logs a warning and still believes it holds
// the text. So ask right after the copy: the reply comes after the server
// has handled Qt's request. A window this client made has an id within its
// connection's resource-id base and mask.
std::optional<bool> OwnsX11Clipboard()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return std::nullopt;

    static constexpr char name[] = "CLIPBOARD";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr), &std::free);
    if (!atom)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    if (!owner || owner->owner == XCB_NONE)
        return false;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    return (owner->owner & ~setup->resource_id_mask) == setup->resource_id_base;
}

} // namespace
#else
namespace {
std::optional<bool> OwnsX11Clipboard() { return std::nullopt; }
} // namespace
#endif

SystemClipboard::SystemClipboard(std::function<void()> takenBack)
    : takenBack(std::move(takenBack))
{
}

SystemClipboard::~SystemClipboard() = default;

bool SystemClipboard::setText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    watch.reset();
    clipboard->setText(text, QClipboard::Clipboard);
    if (const std::optional<bool> owns = OwnsX11Clipboard()) {
        if (*owns)
            watchForTakeBack();
        return *owns;
    }
    // Elsewhere the platform tells. Platforms without ownership keep the data
    // in process, and reading it back is cheap there.
    if (clipboard->ownsClipboard())
        return true;
    const QMimeData *held = clipboard->mimeData(QClipboard::Clipboard);
    return held != nullptr && held->hasText() && held->text() == text;
}

void SystemClipboard::watchForTakeBack()
{
    if (!takenBack)
        return;
    watch = std::make_unique<QObject>();
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, watch.get(), [this](QClipboard::Mode mode) {
        if (mode != QClipboard::Clipboard || OwnsX11Clipboard().value_or(true))
            return;
        watch.release()->deleteLater();
        // Told after this change is handled, from the event loop.
        QTimer::singleShot(0, QGuiApplication::clipboard(), takenBack);
    });
    QTimer::singleShot(TakenBackWindowMs, watch.get(), [this] { watch.release()->deleteLater(); });
}
