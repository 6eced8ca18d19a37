/*
 * Joins the name and the lines with LF between; no lines leaves the name alone.
 */
#include "PreviewRules.h"

namespace Preview {

std::u16string FriendEntryText(std::u16string_view name, const std::vector<std::u16string> &lines)
{
    std::u16string text(name);
    for (const std::u16string &line : lines) {
        text += u'\n';
        text += line;
    }
    return text;
}

} // namespace Preview
