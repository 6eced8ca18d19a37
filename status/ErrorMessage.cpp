#include "ErrorMessage.h"

std::u16string ApplicationTitle(std::u16string_view executablePath, LowerCase lower)
{
    std::u16string_view name = executablePath;
    if (const std::size_t slash = name.find_last_of(u"/\\"); slash != std::u16string_view::npos)
        name.remove_prefix(slash + 1);
    name = name.substr(0, name.find(u'.'));
    if (name.size() <= 1)
        return std::u16string(name);
    std::u16string title(name.substr(0, 1));
    title += lower(name.substr(1));
    return title;
}

std::u16string MessageWithFullStop(std::u16string_view message)
{
    std::u16string shown(message);
    if (!shown.empty() && shown.back() > u'.')
        shown.push_back(u'.');
    return shown;
}
