#include "SoundThemeBell.h"

#ifdef LUMIKO_HAVE_CANBERRA

#include <canberra.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Plays the bell on a thread of its own. libcanberra's play (0.30, through
// PulseAudio's protocol) waits for the server to set the stream up: a server
// that links no stream to a sink (PipeWire with no session manager) keeps it
// waiting for good, and the editor must never wait on it.
class BellPlayer
{
public:
    BellPlayer()
    {
        std::thread([this] { play(); }).detach();
    }

    void ring()
    {
        {
            const std::lock_guard lock(mutex);
            // A server that holds the player up gets a bell or two, not one
            // for every refusal made meanwhile.
            rings = std::min(rings + 1, MostWaiting);
        }
        rung.notify_one();
    }

private:
    static constexpr int MostWaiting = 2;

    void play()
    {
        ca_context *context = nullptr;
        if (ca_context_create(&context) != CA_SUCCESS)
            return;
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Lumiko xD", CA_PROP_APPLICATION_ID,
                                "pl.lumiko.LumikoXD", CA_PROP_APPLICATION_ICON_NAME, "lumiko", nullptr);
        for (;;) {
            {
                std::unique_lock lock(mutex);
                rung.wait(lock, [this] { return rings > 0; });
                --rings;
            }
            // The context opens its connection to the sound server at its
            // first play, and again at the next should that fail. The role
            // puts the bell under the desktop's volume for event sounds.
            ca_context_play(context, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_MEDIA_ROLE, "event",
                            CA_PROP_EVENT_DESCRIPTION, "Nie wszystko się zmieściło", nullptr);
        }
    }

    std::mutex mutex;
    std::condition_variable rung;
    int rings = 0;
};

} // namespace

bool PlaySoundThemeBell()
{
    // Made at the first bell and never destroyed: its thread may still be
    // waiting on the sound server when the program ends.
    static BellPlayer *const player = new BellPlayer;
    player->ring();
    return true;
}

#else

bool PlaySoundThemeBell()
{
    return false;
}

#endif
