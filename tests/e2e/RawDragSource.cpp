// A drag source that speaks the X drag and drop protocol by hand, as small
// toolkits and old programs do: it offers its text under the types given,
// proposes one action and, unlike Qt's and GTK's sources, lists no others
// (no XdndActionList). It needs no pointer: it tells the target window where
// the drop is, waits for the answer, drops if accepted (else leaves), serves
// the text and waits for the end. One line each on its standard output:
//   status ACCEPTED ACTION     the target's answer (XdndStatus)
//   left                       the answer was no; the source left
//   finished ACCEPTED ACTION   the target's word after the drop (XdndFinished)
//   timeout                    no answer in time
// ACTION is the atom's name, e.g. XdndActionMove, or None. TEXT may be
// "@pattern:SIZE": SIZE bytes of "0123456789", made as they are sent. Having said its
// last line it waits to be ended (a minute at most), so nothing it said is
// taken for a crash.
// Usage: e2e_raw_drag_source TEXT WINDOW ROOT_X ROOT_Y move|copy TYPE...
#include "TextServing.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

xcb_connection_t *connection;

template<typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> Owned(Reply *reply)
{
    return {reply, &std::free};
}

xcb_atom_t Atom(const char *name)
{
    const auto reply = Owned(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string AtomName(xcb_atom_t atom)
{
    if (atom == XCB_ATOM_NONE)
        return "None";
    const auto reply = Owned(xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr));
    return reply ? std::string(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()))
                 : std::string("None");
}

void Say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int Done(int code)
{
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return code;
}

void SendClientMessage(xcb_window_t to, xcb_atom_t type, const uint32_t (&data)[5])
{
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = to;
    message.type = type;
    std::memcpy(message.data.data32, data, sizeof data);
    xcb_send_event(connection, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

// The next event, or nothing once `deadline` has passed.
std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> NextEvent(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (xcb_generic_event_t *event = xcb_poll_for_event(connection))
            return Owned(event);
        if (xcb_connection_has_error(connection))
            std::exit(3);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline
                                                                                - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Owned<xcb_generic_event_t>(nullptr);
        pollfd descriptor = {xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&descriptor, 1, int(left.count()));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 7)
        return 2;
    const auto target = xcb_window_t(std::strtoul(argv[2], nullptr, 0));
    const uint32_t position = (uint32_t(std::atoi(argv[3])) << 16) | (uint32_t(std::atoi(argv[4])) & 0xffff);
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 3;
    TextServer server(connection, OfferedText::FromArgument(argv[1]));

    const xcb_atom_t action = Atom(std::strcmp(argv[5], "copy") == 0 ? "XdndActionCopy" : "XdndActionMove");
    std::vector<xcb_atom_t> types;
    for (int i = 6; i < argc && types.size() < 3; ++i)
        types.push_back(Atom(argv[i]));
    const xcb_atom_t targets = Atom("TARGETS"), selection = Atom("XdndSelection"), status = Atom("XdndStatus"),
                     finished = Atom("XdndFinished"), stamp = Atom("_LUMIKO_E2E_TIME");

    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t source = xcb_generate_id(connection);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, source, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    // A time stamp for the selection, from the server: a property change's.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, source, stamp, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(connection);
    xcb_timestamp_t now = XCB_CURRENT_TIME;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (now == XCB_CURRENT_TIME) {
        const auto event = NextEvent(deadline);
        if (!event) {
            Say("timeout");
            return Done(1);
        }
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
            now = reinterpret_cast<xcb_property_notify_event_t *>(event.get())->time;
    }
    xcb_set_selection_owner(connection, source, selection, now);

    SendClientMessage(target, Atom("XdndEnter"),
                      {source, 5u << 24, types.size() > 0 ? types[0] : 0, types.size() > 1 ? types[1] : 0,
                       types.size() > 2 ? types[2] : 0});
    SendClientMessage(target, Atom("XdndPosition"), {source, 0, position, now, action});

    bool dropped = false;
    for (;;) {
        const auto event = NextEvent(deadline);
        if (!event) {
            Say("timeout");
            return Done(1);
        }
        const uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_CLIENT_MESSAGE) {
            const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event.get());
            const uint32_t *data = message->data.data32;
            if (message->type == status && !dropped) {
                const bool accepted = data[1] & 1;
                Say("status " + std::to_string(int(accepted)) + ' ' + AtomName(data[4]));
                if (!accepted) {
                    SendClientMessage(target, Atom("XdndLeave"), {source, 0, 0, 0, 0});
                    Say("left");
                    return Done(0);
                }
                dropped = true;
                SendClientMessage(target, Atom("XdndDrop"), {source, 0, now, 0, 0});
            } else if (message->type == finished) {
                Say("finished " + std::to_string(int(data[1] & 1)) + ' ' + AtomName(data[2]));
                return Done(0);
            }
        } else if (kind == XCB_SELECTION_REQUEST) {
            const auto *request = reinterpret_cast<xcb_selection_request_event_t *>(event.get());
            xcb_atom_t property = request->property == XCB_ATOM_NONE ? request->target : request->property;
            if (request->target == targets) {
                std::vector<xcb_atom_t> offered = types;
                offered.push_back(targets);
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32,
                                    uint32_t(offered.size()), offered.data());
            } else if (std::find(types.begin(), types.end(), request->target) != types.end()) {
                server.start(request->requestor, property, request->target);
            } else {
                property = XCB_ATOM_NONE;
            }
            xcb_selection_notify_event_t notify = {};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = property;
            xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char *>(&notify));
            xcb_flush(connection);
        } else {
            server.follow(*event);
        }
    }
}
