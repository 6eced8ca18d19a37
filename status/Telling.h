#pragma once

#include <string>
#include <string_view>

// What assistive tools are told as the status changes, the one rule of both
// front ends.

// How a platform's screen readers hear the count of what is left.
enum class CountVoice {
    // Windows: a polite live region, which a screen reader speaks when it
    // has finished what it was saying: each change is heard without
    // interrupting the typing.
    LiveRegion,
    // Linux: the window's status bar, which Orca reads on its command; an
    // announcement interrupts whatever it says, so one at each key would
    // drown the typing.
    StatusBar,
};

// Whether the count, having shown `before` (-1 before it was first shown),
// is announced as it becomes `now`: at every change through a live region;
// through a status bar only as it comes down to nothing. The first showing
// is no change.
bool AnnouncesCount(CountVoice voice, int before, int now);

// The reason the editor's description gives for the last cut or refusal,
// and how long it holds: until the status text is no longer what it was
// when told. An editor that says its text changed when none of it did (Qt's
// does at every input method event that carries attributes, such as the
// emptied preedit an input method draws after a commit) keeps it.
class ToldReason
{
public:
    // A cut or refusal was told, the status then being `status`.
    void told(std::u16string_view status);
    // The editor says its text changed and now holds `status`: whether the
    // reason is old news now, and goes (once).
    bool goesWith(std::u16string_view status);
    // Whether a reason is told and not yet gone.
    bool holds() const { return holding; }

private:
    std::u16string toldAbout;
    bool holding = false;
};
