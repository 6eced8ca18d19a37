#pragma once

#include <exception>
#include <string>
#include <string_view>

// A failure inside the platform that stopped a command half way ("Kopiuj"
// when the clipboard does not take the text). It leaves the command and
// reaches the window's central handler, which shows message() in the error
// box. The message is UTF-16, as both toolkits hold text, so it reaches the
// box as it was written, whatever its characters.
class CommandError : public std::exception
{
public:
    explicit CommandError(std::u16string_view message)
        : text(message)
    {}

    const std::u16string &message() const noexcept { return text; }

    // For a handler that knows only std::exception; the text is message().
    const char *what() const noexcept override { return "CommandError"; }

private:
    std::u16string text;
};
