// How the tests' own selection owners (HostileOwner.cpp, RawDragSource.cpp)
// hand their text over: whole in the requestor's property when it is small,
// else through INCR a piece at a time, each piece made as it is sent, so an
// offer of a gigabyte is never held.
#pragma once

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <utility>

// What an owner offers: `text` itself, or `size` bytes of "0123456789" over
// and over (a "@pattern:SIZE" argument).
class OfferedText
{
public:
    static OfferedText FromArgument(const std::string &argument)
    {
        static const std::string pattern = "@pattern:";
        OfferedText offered;
        if (argument.compare(0, pattern.size(), pattern) == 0) {
            offered.patterned = true;
            offered.length = std::strtoull(argument.c_str() + pattern.size(), nullptr, 10);
        } else {
            offered.text = argument;
            offered.length = argument.size();
        }
        return offered;
    }
    std::size_t size() const { return length; }
    std::string piece(std::size_t offset, std::size_t count) const
    {
        count = std::min(count, length - std::min(offset, length));
        if (!patterned)
            return text.substr(offset, count);
        std::string made(count, '0');
        for (std::size_t i = 0; i < count; ++i)
            made[i] = char('0' + (offset + i) % 10);
        return made;
    }

private:
    std::string text;
    std::size_t length = 0;
    bool patterned = false;
};

class TextServer
{
public:
    static constexpr std::size_t PieceBytes = 256 * 1024;

    // `stalls`: an INCR transfer is begun and never sent a piece.
    TextServer(xcb_connection_t *connection, OfferedText text, bool stalls = false)
        : connection(connection)
        , text(std::move(text))
        , stalls(stalls)
        , incr(Intern("INCR"))
    {}

    // Puts the text, or the start of an INCR transfer, in the requestor's
    // property; the caller then sends SelectionNotify.
    void start(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type)
    {
        if (text.size() <= PieceBytes && !stalls) {
            const std::string whole = text.piece(0, text.size());
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, type, 8, uint32_t(whole.size()),
                                whole.data());
            return;
        }
        // Told of the property's deletion, which asks for each piece, and of the window's end.
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, requestor, XCB_CW_EVENT_MASK, &events);
        const auto size = uint32_t(std::min<std::size_t>(text.size(), UINT32_MAX));
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, incr, 32, 1, &size);
        if (!stalls)
            transfers[{requestor, property}] = Transfer{type, 0};
    }

    // Sends the next piece where `event` deletes a transfer's property; a
    // transfer whose requestor has gone is given up.
    void follow(const xcb_generic_event_t &event)
    {
        const uint8_t kind = event.response_type & 0x7f;
        if (kind == XCB_DESTROY_NOTIFY) {
            const xcb_window_t gone = reinterpret_cast<const xcb_destroy_notify_event_t &>(event).window;
            for (auto at = transfers.begin(); at != transfers.end();)
                at = at->first.first == gone ? transfers.erase(at) : std::next(at);
            return;
        }
        if (kind != XCB_PROPERTY_NOTIFY)
            return;
        const auto &change = reinterpret_cast<const xcb_property_notify_event_t &>(event);
        const auto at = transfers.find({change.window, change.atom});
        if (change.state != XCB_PROPERTY_DELETE || at == transfers.end())
            return;
        Transfer &transfer = at->second;
        const std::string piece = text.piece(transfer.sent, PieceBytes);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, change.window, change.atom, transfer.type, 8,
                            uint32_t(piece.size()), piece.data());
        xcb_flush(connection);
        transfer.sent += piece.size();
        if (piece.empty()) // the empty piece ends it
            transfers.erase(at);
    }

private:
    xcb_atom_t Intern(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return atom;
    }

    struct Transfer {
        xcb_atom_t type;
        std::size_t sent;
    };
    xcb_connection_t *connection;
    OfferedText text;
    bool stalls;
    xcb_atom_t incr;
    std::map<std::pair<xcb_window_t, xcb_atom_t>, Transfer> transfers;
};
