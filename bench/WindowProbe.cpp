// Starts windowed programs on the X server of $DISPLAY and measures, from
// outside and with plain xcb, what a user waits for and what the machine
// pays for them. It sleeps in poll() while it waits, so it adds next to no
// load of its own.
//
//   lumiko_window_probe startup ROUNDS WARMUP NAME=PROGRAM...
//       Starts the programs one at a time, WARMUP + ROUNDS rounds of each,
//       alternating and with the order reversed every other round, and
//       prints one line per measured run:
//         startup NAME RUN map_ms frame_ms cpu_ms close_ms hwm_kib maxrss_kib exit
//       map_ms      from exec to the top-level window mapped (MapNotify)
//       frame_ms    from exec to the first drawing into that window (DAMAGE)
//       cpu_ms      CPU time the program had used by then, all threads: far
//                   steadier than wall time on a busy machine
//       hwm_kib     VmHWM read just before the close, 400 ms after the first
//                   frame (so after the first 200 ms refresh)
//       close_ms    from WM_DELETE_WINDOW sent to the process reaped
//       maxrss_kib  the child's ru_maxrss, teardown included
//       exit        its exit status (a signal shows as 128 + signal)
//
//   lumiko_window_probe idle SECONDS SETTLE XSERVER_PID FOCUS NAME=PROGRAM...
//       Starts all the programs side by side, gives the keyboard focus to
//       the one named FOCUS (as a window manager gives it to the active
//       window; "-" for none: all of them in the background), waits SETTLE
//       seconds, then measures the CPU time each uses over SECONDS, and the
//       X server's over the same time:
//         idle NAME cpu_ns stat_ticks wall_ns
//       cpu_ns is summed over all threads from /proc/PID/task/*/schedstat
//       (nanoseconds); stat_ticks is utime + stime from /proc/PID/stat, in
//       clock ticks, for a cross-check.
//
//   lumiko_window_probe keys COUNT X,Y,W,H NAME=PROGRAM
//       Starts the program, gives its window the keyboard focus and types
//       COUNT keys into it with XTest, a letter and BackSpace in turn (so the
//       text stays short), at uneven pauses so that the keys fall at every
//       moment of the program's own timers. For each key it waits for the
//       first DAMAGE in the rectangle X,Y,W,H of the window (the place the
//       program shows the text again) after which the pixels there differ
//       from those before the key, and prints:
//         key NAME N latency_ms
//       latency_ms  from the key press sent to that DAMAGE event

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

extern char **environ;

namespace {

constexpr std::int64_t Millisecond = 1'000'000;
constexpr std::int64_t Second = 1'000 * Millisecond;
// No single step of a healthy run comes near this, not even of a program
// run under callgrind (some 50 times slower).
constexpr std::int64_t StepTimeout = 60 * Second;
// Long enough after the first frame for the 200 ms refresh to have run.
constexpr std::int64_t SettleBeforeClose = 400 * Millisecond;

std::int64_t now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * Second + ts.tv_nsec;
}

[[noreturn]] void fail(const std::string &message)
{
    throw std::runtime_error(message);
}

struct Program {
    std::string name;
    std::string path;
};

// One started program, followed from exec to reaping.
struct Child {
    const Program *program = nullptr;
    pid_t pid = -1;
    int pidfd = -1;
    std::int64_t started = 0;
    std::int64_t mapped = 0;
    std::int64_t drawn = 0;
    std::int64_t cpuAtFrame = 0;
    std::int64_t exited = 0;
    xcb_window_t window = XCB_NONE;
    int exitStatus = -1;
    long maxrssKib = 0;
};

// Programs started and not yet reaped: killed should the probe give up.
std::vector<pid_t> livePids;

void killLivePrograms()
{
    for (pid_t pid : livePids)
        kill(pid, SIGKILL);
}

// ---- /proc ---------------------------------------------------------------

long statusKib(pid_t pid, const char *field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    fail("no " + prefix + " in /proc/" + std::to_string(pid) + "/status");
}

// Time on CPU of every thread of the process, in nanoseconds.
std::int64_t cpuNanoseconds(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(tasks.c_str()), closedir);
    if (!dir)
        fail("cannot read " + tasks);
    std::int64_t total = 0;
    while (const dirent *entry = readdir(dir.get())) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        long long onCpu = 0;
        if (in >> onCpu)
            total += onCpu;
    }
    return total;
}

// utime + stime of the whole process, in clock ticks.
long long statTicks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        fail("unreadable /proc/" + std::to_string(pid) + "/stat");
    // After "pid (comm)": state is field 3, utime 14 and stime 15.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoll(field);
        if (i == 15)
            stime = std::stoll(field);
    }
    return utime + stime;
}

// ---- X -------------------------------------------------------------------

class XServer
{
public:
    XServer()
    {
        int screenNumber = 0;
        connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection))
            fail("cannot connect to the X server of DISPLAY");
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        root = screens.data->root;

        wmProtocols = atom("WM_PROTOCOLS");
        wmDeleteWindow = atom("WM_DELETE_WINDOW");
        netWmPid = atom("_NET_WM_PID");

        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection, &xcb_damage_id);
        if (damage == nullptr || !damage->present)
            fail("the X server has no DAMAGE extension");
        damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(
            connection, xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));

        const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(connection, &xcb_test_id);
        hasXTest = xtest != nullptr && xtest->present;

        // Top-level windows are created, mapped and destroyed as children
        // of the root: hear about all of them.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
    }
    ~XServer() { xcb_disconnect(connection); }
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // Waits, handling X events, until `done` holds; fails after the timeout.
    // `done` is looked at on every event, and at `wakeAt` if one is given.
    template<class Done>
    void waitUntil(std::vector<Child *> &children, Done done, const char *what, std::int64_t timeout = StepTimeout,
                   std::int64_t wakeAt = 0)
    {
        const std::int64_t deadline = now() + timeout;
        while (!done()) {
            std::int64_t left = deadline - now();
            if (left <= 0)
                fail(std::string("timed out waiting for ") + what);
            if (wakeAt != 0)
                left = std::max<std::int64_t>(0, std::min(left, wakeAt - now()));
            std::vector<pollfd> fds{{xcb_get_file_descriptor(connection), POLLIN, 0}};
            for (Child *child : children)
                if (child->exited == 0)
                    fds.push_back({child->pidfd, POLLIN, 0});
            const int ms = int(std::min<std::int64_t>(left / Millisecond + 1, 1000));
            if (poll(fds.data(), fds.size(), ms) < 0 && errno != EINTR)
                fail("poll failed");
            const std::int64_t woke = now();
            for (Child *child : children)
                if (child->exited == 0 && processHasEnded(*child))
                    reap(*child, woke);
            handleEvents(children);
        }
    }

    // Waits without a condition, still handling events (and noticing a
    // program that dies meanwhile).
    void pause(std::vector<Child *> &children, std::int64_t duration)
    {
        const std::int64_t until = now() + duration;
        waitUntil(
            children, [&] { return now() >= until; }, "a pause", duration + Second, until);
    }

    // As a window manager's close button does.
    void sendDeleteWindow(xcb_window_t window)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = wmProtocols;
        event.data.data32[0] = wmDeleteWindow;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        xcb_flush(connection);
    }

    void focus(xcb_window_t window)
    {
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }

    // Hears of every drawing into `window` from now on, each with its area.
    void watchDrawing(xcb_window_t window)
    {
        watched = xcb_generate_id(connection);
        xcb_damage_create(connection, watched, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(connection);
    }

    struct Drawing {
        std::int64_t when;
        xcb_rectangle_t area;
    };
    // Drawings into the watched window heard of since the last call.
    std::vector<Drawing> takeDrawings() { return std::exchange(drawings, {}); }

    // The pixels of an area of a window, as the X server holds them now.
    std::vector<std::uint8_t> pixels(xcb_window_t window, const xcb_rectangle_t &area)
    {
        xcb_get_image_reply_t *reply = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, area.x, area.y, area.width, area.height, ~0u),
            nullptr);
        if (reply == nullptr)
            fail("cannot read the window's pixels");
        const std::uint8_t *data = xcb_get_image_data(reply);
        std::vector<std::uint8_t> result(data, data + xcb_get_image_data_length(reply));
        free(reply);
        return result;
    }

    xcb_keycode_t keycode(xcb_keysym_t keysym)
    {
        const xcb_setup_t *setup = xcb_get_setup(connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, std::uint8_t(count)), nullptr);
        if (reply == nullptr)
            fail("cannot read the keyboard mapping");
        const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply);
        xcb_keycode_t found = 0;
        for (int i = 0; i < count && found == 0; ++i)
            if (keysyms[i * reply->keysyms_per_keycode] == keysym)
                found = xcb_keycode_t(setup->min_keycode + i);
        free(reply);
        if (found == 0)
            fail("no key gives keysym " + std::to_string(keysym));
        return found;
    }

    // A key pressed and released, as a keyboard does; returns when the press was sent.
    std::int64_t typeKey(xcb_keycode_t key)
    {
        if (!hasXTest)
            fail("the X server has no XTEST extension");
        xcb_test_fake_input(connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection);
        const std::int64_t sent = now();
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection);
        return sent;
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        if (reply == nullptr)
            fail(std::string("cannot intern ") + name);
        const xcb_atom_t result = reply->atom;
        free(reply);
        return result;
    }

    pid_t windowPid(xcb_window_t window)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = -1;
        if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
            pid = pid_t(*static_cast<const std::uint32_t *>(xcb_get_property_value(reply)));
        free(reply);
        return pid;
    }

    static bool processHasEnded(const Child &child)
    {
        pollfd fd{child.pidfd, POLLIN, 0};
        return poll(&fd, 1, 0) > 0;
    }

    static void reap(Child &child, std::int64_t when)
    {
        int status = 0;
        rusage usage{};
        if (wait4(child.pid, &status, 0, &usage) != child.pid)
            fail("wait4 failed");
        child.exited = when;
        child.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        child.maxrssKib = usage.ru_maxrss;
        close(child.pidfd);
        livePids.erase(std::remove(livePids.begin(), livePids.end(), child.pid), livePids.end());
    }

    void handleEvents(std::vector<Child *> &children)
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const std::int64_t when = now();
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                // Watch every new top-level for drawing from its very start,
                // so that the first frame cannot slip by before its map.
                const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
                if (created->parent == root && !created->override_redirect) {
                    const xcb_damage_damage_t damage = xcb_generate_id(connection);
                    xcb_damage_create(connection, damage, created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                    xcb_flush(connection);
                }
            } else if (type == XCB_DESTROY_NOTIFY) {
                // X reuses window ids: forget what was seen of this one.
                firstDrawn.erase(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window);
            } else if (type == damageNotify) {
                const auto *damaged = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                firstDrawn.emplace(damaged->drawable, when);
                if (watched != XCB_NONE && damaged->damage == watched)
                    drawings.push_back({when, damaged->area});
            } else if (type == XCB_MAP_NOTIFY) {
                const auto *mapped = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (mapped->event == root && !mapped->override_redirect) {
                    const pid_t pid = windowPid(mapped->window);
                    for (Child *child : children)
                        if (child->pid == pid && child->window == XCB_NONE) {
                            child->window = mapped->window;
                            child->mapped = when;
                        }
                }
            }
            free(event);
        }
        if (xcb_connection_has_error(connection))
            fail("lost the X server");
        for (Child *child : children)
            if (child->window != XCB_NONE && child->drawn == 0) {
                const auto drawn = firstDrawn.find(child->window);
                if (drawn != firstDrawn.end() && drawn->second >= child->mapped) {
                    child->drawn = drawn->second;
                    child->cpuAtFrame = cpuNanoseconds(child->pid);
                }
            }
    }

    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_atom_t wmProtocols = XCB_NONE;
    xcb_atom_t wmDeleteWindow = XCB_NONE;
    xcb_atom_t netWmPid = XCB_NONE;
    std::uint8_t damageNotify = 0;
    bool hasXTest = false;
    std::map<xcb_window_t, std::int64_t> firstDrawn;
    xcb_damage_damage_t watched = XCB_NONE;
    std::vector<Drawing> drawings;
};

void start(Child &child)
{
    char *argv[] = {const_cast<char *>(child.program->path.c_str()), nullptr};
    child.started = now();
    const int error = posix_spawn(&child.pid, argv[0], nullptr, nullptr, argv, environ);
    if (error != 0)
        fail("cannot start " + child.program->path + ": " + std::strerror(error));
    child.pidfd = int(syscall(SYS_pidfd_open, child.pid, 0));
    if (child.pidfd < 0)
        fail("pidfd_open failed");
    livePids.push_back(child.pid);
    // For whoever wants to look at it meanwhile (perf, strace, /proc).
    std::fprintf(stderr, "lumiko_window_probe: %s runs as pid %d\n", child.program->name.c_str(), int(child.pid));
}

double ms(std::int64_t nanoseconds)
{
    return double(nanoseconds) / double(Millisecond);
}

void startup(XServer &x, const std::vector<Program> &programs, int rounds, int warmup)
{
    for (int round = 0; round < warmup + rounds; ++round) {
        std::vector<const Program *> order;
        for (const Program &program : programs)
            order.push_back(&program);
        if (round % 2 == 1)
            std::reverse(order.begin(), order.end());

        for (const Program *program : order) {
            Child child;
            child.program = program;
            std::vector<Child *> children{&child};
            start(child);
            x.waitUntil(
                children, [&] { return child.drawn != 0 || child.exited != 0; }, "the first frame");
            if (child.exited != 0)
                fail(program->name + " ended before its window showed");
            x.pause(children, SettleBeforeClose);
            const long hwm = statusKib(child.pid, "VmHWM");

            const std::int64_t closing = now();
            x.sendDeleteWindow(child.window);
            x.waitUntil(
                children, [&] { return child.exited != 0; }, "the program to end after the close");

            if (round < warmup)
                continue;
            std::printf("startup\t%s\t%d\t%.3f\t%.3f\t%.3f\t%.3f\t%ld\t%ld\t%d\n", program->name.c_str(),
                        round - warmup, ms(child.mapped - child.started), ms(child.drawn - child.started),
                        ms(child.cpuAtFrame), ms(child.exited - closing), hwm, child.maxrssKib, child.exitStatus);
            std::fflush(stdout);
        }
    }
}

void idle(XServer &x, const std::vector<Program> &programs, double seconds, double settle, pid_t xserver,
          const std::string &focus)
{
    std::vector<Child> children(programs.size());
    std::vector<Child *> all;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        children[i].program = &programs[i];
        all.push_back(&children[i]);
    }
    for (Child &child : children) {
        start(child);
        x.waitUntil(
            all, [&] { return child.drawn != 0 || child.exited != 0; }, "the first frame");
        if (child.exited != 0)
            fail(child.program->name + " ended before its window showed");
    }
    for (const Child &child : children)
        if (child.program->name == focus)
            x.focus(child.window);
    x.pause(all, std::int64_t(settle * double(Second)));

    struct Sample {
        std::int64_t cpu;
        long long ticks;
    };
    std::vector<Sample> before;
    for (Child &child : children)
        before.push_back({cpuNanoseconds(child.pid), statTicks(child.pid)});
    const Sample xBefore{cpuNanoseconds(xserver), statTicks(xserver)};
    const std::int64_t from = now();

    x.pause(all, std::int64_t(seconds * double(Second)));

    const std::int64_t wall = now() - from;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].exited != 0)
            fail(children[i].program->name + " ended while idle");
        std::printf("idle\t%s\t%lld\t%lld\t%lld\n", children[i].program->name.c_str(),
                    (long long)(cpuNanoseconds(children[i].pid) - before[i].cpu),
                    statTicks(children[i].pid) - before[i].ticks, (long long)wall);
    }
    std::printf("idle\tXserver\t%lld\t%lld\t%lld\n", (long long)(cpuNanoseconds(xserver) - xBefore.cpu),
                statTicks(xserver) - xBefore.ticks, (long long)wall);
    std::fflush(stdout);

    for (Child &child : children)
        x.sendDeleteWindow(child.window);
    x.waitUntil(
        all,
        [&] { return std::all_of(children.begin(), children.end(), [](const Child &c) { return c.exited != 0; }); },
        "the programs to end after the close");
    for (Child &child : children)
        if (child.exitStatus != 0)
            fail(child.program->name + " ended with " + std::to_string(child.exitStatus));
}

bool overlaps(const xcb_rectangle_t &a, const xcb_rectangle_t &b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

xcb_rectangle_t parseRectangle(const std::string &text)
{
    int x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &x, &y, &w, &h) != 4 || w <= 0 || h <= 0)
        fail("expected X,Y,W,H, got " + text);
    return {std::int16_t(x), std::int16_t(y), std::uint16_t(w), std::uint16_t(h)};
}

void keys(XServer &x, const Program &program, int count, const xcb_rectangle_t &shown)
{
    constexpr xcb_keysym_t Letter = 'a';
    constexpr xcb_keysym_t BackSpace = 0xff08;
    const xcb_keycode_t letter = x.keycode(Letter);
    const xcb_keycode_t backSpace = x.keycode(BackSpace);

    Child child;
    child.program = &program;
    std::vector<Child *> children{&child};
    start(child);
    x.waitUntil(
        children, [&] { return child.drawn != 0 || child.exited != 0; }, "the first frame");
    if (child.exited != 0)
        fail(program.name + " ended before its window showed");
    x.watchDrawing(child.window);
    x.focus(child.window);
    x.pause(children, Second);

    for (int i = 0; i < count; ++i) {
        // Uneven pauses, 40 to 199 ms, spread the keys over the phases of
        // any timer of the program.
        x.pause(children, (40 + (i * 71) % 160) * Millisecond);
        const std::vector<std::uint8_t> before = x.pixels(child.window, shown);
        x.takeDrawings();
        const std::int64_t sent = x.typeKey(i % 2 == 0 ? letter : backSpace);
        std::int64_t seen = 0;
        x.waitUntil(
            children,
            [&] {
                for (const XServer::Drawing &drawing : x.takeDrawings())
                    if (seen == 0 && overlaps(drawing.area, shown) && x.pixels(child.window, shown) != before)
                        seen = drawing.when;
                return seen != 0 || child.exited != 0;
            },
            "the key to show", 5 * Second);
        if (child.exited != 0)
            fail(program.name + " ended while typing");
        std::printf("key\t%s\t%d\t%.3f\n", program.name.c_str(), i, ms(seen - sent));
        std::fflush(stdout);
    }

    x.sendDeleteWindow(child.window);
    x.waitUntil(
        children, [&] { return child.exited != 0; }, "the program to end after the close");
    if (child.exitStatus != 0)
        fail(program.name + " ended with " + std::to_string(child.exitStatus));
}

std::vector<Program> parsePrograms(char **first, char **last)
{
    std::vector<Program> programs;
    for (char **arg = first; arg != last; ++arg) {
        const std::string text = *arg;
        const auto equals = text.find('=');
        if (equals == std::string::npos || equals == 0)
            fail("expected NAME=PROGRAM, got " + text);
        programs.push_back({text.substr(0, equals), text.substr(equals + 1)});
    }
    if (programs.empty())
        fail("no programs given");
    return programs;
}

int usage()
{
    std::fprintf(stderr, "usage: lumiko_window_probe startup ROUNDS WARMUP NAME=PROGRAM...\n"
                         "       lumiko_window_probe idle SECONDS SETTLE XSERVER_PID FOCUS NAME=PROGRAM...\n"
                         "       lumiko_window_probe keys COUNT X,Y,W,H NAME=PROGRAM\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        if (argc >= 5 && std::strcmp(argv[1], "startup") == 0) {
            XServer x;
            startup(x, parsePrograms(argv + 4, argv + argc), std::atoi(argv[2]), std::atoi(argv[3]));
            return 0;
        }
        if (argc >= 7 && std::strcmp(argv[1], "idle") == 0) {
            XServer x;
            idle(x, parsePrograms(argv + 6, argv + argc), std::atof(argv[2]), std::atof(argv[3]), std::atoi(argv[4]),
                 argv[5]);
            return 0;
        }
        if (argc == 5 && std::strcmp(argv[1], "keys") == 0) {
            XServer x;
            const std::vector<Program> programs = parsePrograms(argv + 4, argv + argc);
            keys(x, programs.front(), std::atoi(argv[2]), parseRectangle(argv[3]));
            return 0;
        }
        return usage();
    } catch (const std::exception &error) {
        killLivePrograms();
        std::fprintf(stderr, "lumiko_window_probe: %s\n", error.what());
        return 1;
    }
}
