#pragma once

#include <QMetaObject>

#include <functional>
#include <memory>

class QObject;
class QString;

// The one thing the status commands need from the system clipboard. Kept
// behind this interface so tests can stand in a clipboard that refuses.
class TextClipboard
{
public:
    virtual ~TextClipboard() = default;

    // Replaces everything the clipboard holds with `text` as plain text.
    // Returns false when the platform did not take it.
    virtual bool setText(const QString &text) = 0;
};

// The desktop's clipboard, through QClipboard.
//
// On X11 the text stays with the program, and another client can take the
// clipboard back at once (a clipboard tool grabbing it in a loop); the user
// would then paste something else. So after a copy the X server is asked who
// holds the clipboard: at once, and again whenever it changes hands within
// TakenBackWindowMs. Taken at once, setText fails; taken within the window,
// `takenBack` is called (from the event loop), so the user hears of it.
class SystemClipboard final : public TextClipboard
{
public:
    static constexpr int TakenBackWindowMs = 1000;

    explicit SystemClipboard(std::function<void()> takenBack = {});
    ~SystemClipboard() override;

    bool setText(const QString &text) override;

private:
    void watchForTakeBack();

    std::function<void()> takenBack;
    std::unique_ptr<QObject> watch;   // alive while the window lasts
};
