#pragma once

#include <cstdlib>
#include <memory>

// A reply xcb hands over (malloc'ed, the caller's to free), owned.
template<typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

template<typename Reply>
XcbReply<Reply> Owned(Reply *reply)
{
    return XcbReply<Reply>(reply, &std::free);
}
