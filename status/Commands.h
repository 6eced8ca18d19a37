#pragma once

#include <string>
#include <string_view>

// What the "Zamień" and "Kopiuj" commands need of a window: its result field
// (Edit1) and the system clipboard. Each front end supplies its own; the
// order of the steps is the same for both.
class CommandTarget
{
public:
    virtual ~CommandTarget() = default;

    // Replaces the result field's text.
    virtual void setResult(std::u16string_view text) = 0;
    // The result field's text as the field gives it back.
    virtual std::u16string readResult() const = 0;
    // Replaces everything the clipboard holds with `text` as plain text;
    // false when the platform did not take it.
    virtual bool putOnClipboard(std::u16string_view text) = 0;
};

// "Zamień": the status text with its line breaks converted, into the result field.
void ReplaceStatus(std::u16string_view statusText, CommandTarget &window);

// "Kopiuj": as ReplaceStatus, then the result field's text read back and put
// on the clipboard, exactly as the field gives it. Throws
// CommandError(ClipboardRefusedMessage) when the clipboard does not take it;
// the result field keeps the converted text.
void CopyStatus(std::u16string_view statusText, CommandTarget &window);
