/*
 * Carries out both commands through CommandTarget, copying being a replace followed by a clipboard
 * step.
 */
#include "Commands.h"

#include "CommandError.h"
#include "ConvertLineBreaks.h"
#include "ErrorMessage.h"

void ReplaceStatus(std::u16string_view statusText, CommandTarget &window)
{
    window.setResult(ConvertLineBreaks(statusText));
}

void CopyStatus(std::u16string_view statusText, CommandTarget &window)
{
    // Must come first: readResult below would otherwise return the field's earlier text.
    ReplaceStatus(statusText, window);
    if (!window.putOnClipboard(window.readResult()))
        throw CommandError(ClipboardRefusedMessage);
}
