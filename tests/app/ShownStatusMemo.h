#pragma once

#include "StatusMemo.h"

#include <memory>

// A status editor at the window's size, shown and given the focus, as the
// widget tests use it; they wait for it to be active themselves.
inline std::unique_ptr<StatusMemo> ShownStatusMemo()
{
    auto memo = std::make_unique<StatusMemo>();
    memo->resize(389, 149);
    memo->show();
    memo->setFocus();
    return memo;
}
