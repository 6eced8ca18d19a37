// Another program holding the CLIPBOARD selection the hard way, for the
// tests of slow, huge and stalled offers. It offers UTF8_STRING (and
// TARGETS), and says "owner" on its standard output once the clipboard is
// its own, and "request TARGET" as each request comes (TARGET: TARGETS,
// UTF8_STRING or other); it serves until ended (ten minutes at most).
// Usage: e2e_hostile_owner slow TEXT DELAY_MS   each request answered after DELAY_MS
//        e2e_hostile_owner unfinished-incr      an INCR transfer begun and never sent a piece
//        e2e_hostile_owner huge SIZE            SIZE bytes of "0123456789", made as they are sent (INCR)
#include "TextServing.h"

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

struct Owner {
    xcb_connection_t *connection;
    xcb_atom_t targets;
    xcb_atom_t utf8;
    TextServer server;
    std::chrono::milliseconds delay;
};

void Answer(Owner &owner, const xcb_selection_request_event_t &request)
{
    std::printf("request %s\n", request.target == owner.targets ? "TARGETS"
                                : request.target == owner.utf8  ? "UTF8_STRING"
                                                                : "other");
    std::fflush(stdout);
    std::this_thread::sleep_for(owner.delay);
    xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
    if (request.target == owner.targets) {
        const xcb_atom_t offered[] = {owner.targets, owner.utf8};
        xcb_change_property(owner.connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2,
                            offered);
    } else if (request.target == owner.utf8) {
        owner.server.start(request.requestor, property, owner.utf8);
    } else {
        property = XCB_ATOM_NONE;
    }
    xcb_selection_notify_event_t notify = {};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(owner.connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&notify));
    xcb_flush(owner.connection);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "slow" && argc == 4) || (mode == "unfinished-incr" && argc == 2) || (mode == "huge" && argc == 3)))
        return 2;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 3;
    const OfferedText text = OfferedText::FromArgument(mode == "slow"   ? argv[2]
                                                       : mode == "huge" ? std::string("@pattern:") + argv[2]
                                                                        : std::string());
    Owner owner{connection, Atom(connection, "TARGETS"), Atom(connection, "UTF8_STRING"),
                TextServer(connection, text, mode == "unfinished-incr"),
                std::chrono::milliseconds(mode == "slow" ? std::atoi(argv[3]) : 0)};

    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboard = Atom(connection, "CLIPBOARD");
    xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> held(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard), nullptr), &std::free);
    if (!held || held->owner != window)
        return 4;
    std::printf("owner\n");
    std::fflush(stdout);

    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (std::chrono::steady_clock::now() < end) {
        xcb_generic_event_t *event = xcb_poll_for_event(connection);
        if (event == nullptr) {
            if (xcb_connection_has_error(connection))
                return 3;
            pollfd readable = {xcb_get_file_descriptor(connection), POLLIN, 0};
            poll(&readable, 1, 1000);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
            Answer(owner, *reinterpret_cast<xcb_selection_request_event_t *>(event));
        else
            owner.server.follow(*event);
        std::free(event);
    }
    return 0;
}
