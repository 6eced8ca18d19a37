// The cost of the preview refresh, one Timer1Timer call at a time, on the
// window shown on whatever platform Qt is given (the bench runs it on its
// Xvfb, so every refresh also hands its pixels to a real X server).
//
//   lumiko_refresh_bench ticks TICKS [CASE]
//       Times TICKS refreshes one by one (after a warm-up) in each case (an
//       empty editor; a full one; a full one with the preview item selected
//       before each tick; a full one whose text changes before each tick)
//       and prints per case:
//         tick CASE median_us p10_us p90_us ticks preview_lines
//   lumiko_refresh_bench soak TICKS WARM
//       Runs TICKS refreshes with a full editor, selecting the preview
//       item before every tenth one, and prints the resident set and the
//       heap in use after WARM ticks and every tenth of the way:
//         soak TICK rss_kib heap_kib seconds
//
// The window's own 200 ms timer is stopped: the bench drives the ticks, and
// lets Qt handle pending events between them (untimed), as the event loop
// does between two timer ticks.

#include "FriendEntry.h"
#include "StatusMemo.h"
#include "Unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QWindow>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The longest status in lines: 24 one-character lines, 70 characters with
// each line break counted as two. `first` picks the letters, so that two
// full statuses can differ in every line.
QString fullStatus(char first = 'a')
{
    QStringList lines;
    for (char c = first; c < first + 24; ++c)
        lines << QString(QChar(c));
    return lines.join(u'\n');
}

long residentKib()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

long heapInUseKib()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

void showAndWait(TForm1 &form)
{
    form.show();
    QElapsedTimer waited;
    waited.start();
    while (form.windowHandle() == nullptr || !form.windowHandle()->isExposed()) {
        if (waited.elapsed() > 10'000) {
            std::fprintf(stderr, "lumiko_refresh_bench: the window never showed\n");
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Let the first paint and whatever follows it settle.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    form.Timer1->stop();
}

void selectPreviewItem(TForm1 &form)
{
    form.ListboxFriends->item(0)->setSelected(true);
}

double quantile(std::vector<double> sorted, double q)
{
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::size_t(q * double(sorted.size() - 1) + 0.5)];
}

// Before each tick: nothing, select the preview item, or put in the other
// of two full statuses (so that the preview has new lines to show).
enum class BeforeTick { Nothing, Select, ChangeText };

void timeTicks(TForm1 &form, const char *name, const QString &status, BeforeTick before, int ticks)
{
    form.Memo1->setPlainText(status);
    QCoreApplication::processEvents();
    const int lines = int(EditorLines(*form.Memo1).size());

    std::vector<double> micros;
    micros.reserve(std::size_t(ticks));
    const int warmUp = std::max(50, ticks / 10);
    for (int i = 0; i < warmUp + ticks; ++i) {
        if (before == BeforeTick::Select)
            selectPreviewItem(form);
        if (before == BeforeTick::ChangeText) {
            form.Memo1->setPlainText(fullStatus(i % 2 == 0 ? 'A' : 'a'));
            QCoreApplication::processEvents();
        }
        const auto from = Clock::now();
        form.Timer1Timer(nullptr);
        const auto to = Clock::now();
        QCoreApplication::processEvents();
        if (i >= warmUp)
            micros.push_back(std::chrono::duration<double, std::micro>(to - from).count());
    }
    if (!form.ListboxFriends->selectedItems().isEmpty()) {
        std::fprintf(stderr, "lumiko_refresh_bench: the refresh left the item selected\n");
        std::exit(1);
    }
    std::printf("tick\t%s\t%.2f\t%.2f\t%.2f\t%d\t%d\n", name, quantile(micros, 0.5), quantile(micros, 0.1),
                quantile(micros, 0.9), ticks, lines);
    std::fflush(stdout);
}

void soak(TForm1 &form, int ticks, int warm)
{
    form.Memo1->setPlainText(fullStatus());
    QCoreApplication::processEvents();
    const int every = std::max(1, ticks / 10);
    const auto from = Clock::now();
    for (int i = 1; i <= ticks; ++i) {
        if (i % 10 == 0)
            selectPreviewItem(form);
        form.Timer1Timer(nullptr);
        QCoreApplication::processEvents();
        if (i == warm || i % every == 0) {
            std::printf("soak\t%d\t%ld\t%ld\t%.2f\n", i, residentKib(), heapInUseKib(),
                        std::chrono::duration<double>(Clock::now() - from).count());
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: lumiko_refresh_bench ticks TICKS [CASE] | soak TICKS WARM\n");
        return 2;
    }
    TForm1 form;
    showAndWait(form);

    if (std::strcmp(argv[1], "ticks") == 0) {
        const int ticks = std::atoi(argv[2]);
        // An optional third argument runs one case only (for a profiler).
        const char *only = argc >= 4 ? argv[3] : nullptr;
        const auto run = [&](const char *name, const QString &status, BeforeTick before) {
            if (only == nullptr || std::strcmp(only, name) == 0)
                timeTicks(form, name, status, before, ticks);
        };
        run("empty", QString(), BeforeTick::Nothing);
        run("full", fullStatus(), BeforeTick::Nothing);
        run("full+selected", fullStatus(), BeforeTick::Select);
        run("full+changed", fullStatus(), BeforeTick::ChangeText);
        return 0;
    }
    if (std::strcmp(argv[1], "soak") == 0 && argc >= 4) {
        soak(form, std::atoi(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    std::fprintf(stderr, "usage: lumiko_refresh_bench ticks TICKS [CASE] | soak TICKS WARM\n");
    return 2;
}
