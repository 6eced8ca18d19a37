#pragma once

// The desktop's own bell sound, for a Wayland compositor that rings no bell
// (sway 1.7, KWin 5.27): the sound theme's "bell" event, played through
// libcanberra, which plays it through PulseAudio or PipeWire's stand-in for it.

// Has the bell sound played and returns at once, whatever the sound server
// does; false in a build without libcanberra, which plays nothing.
bool PlaySoundThemeBell();
