#include "ErrorMessage.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// ASCII only: enough to see that the rule lowers what follows the first
// character; the front ends pass the platform's own lower-casing.
std::u16string asciiLower(std::u16string_view text)
{
    std::u16string lowered(text);
    for (char16_t &c : lowered)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return lowered;
}

struct TitleCase {
    const char *name;
    std::u16string path;
    std::u16string title;
};

void PrintTo(const TitleCase &c, std::ostream *out)
{
    *out << c.name;
}

class ApplicationTitleTable : public testing::TestWithParam<TitleCase>
{};

TEST_P(ApplicationTitleTable, FollowsTheExecutableName)
{
    EXPECT_EQ(ApplicationTitle(GetParam().path, asciiLower), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationTitleTable,
    testing::Values(TitleCase{"Plain", u"/usr/bin/lumiko", u"lumiko"},
                    TitleCase{"CutAtFirstDotRestLowered", u"C:/x/STATUS.OLD.EXE", u"Status"},
                    TitleCase{"WindowsSeparators", u"C:\\Program Files\\Lumiko\\LUMIKO.EXE", u"Lumiko"},
                    TitleCase{"MixedCase", u"/opt/LuMiKo", u"Lumiko"}, TitleCase{"DotFirst", u"/tmp/.hidden", u""},
                    TitleCase{"OneLetter", u"/bin/X.exe", u"X"}, TitleCase{"NoFolder", u"lumiko.exe", u"lumiko"}),
    [](const testing::TestParamInfo<TitleCase> &info) { return std::string(info.param.name); });

TEST(MessageWithFullStop, AddedOnlyAfterACharacterSortingAfterTheFullStop)
{
    const struct {
        std::u16string message;
        std::u16string shown;
    } cases[] = {
        {u"Cannot open clipboard", u"Cannot open clipboard."},
        {u"Done.", u"Done."},
        {u"Stop!", u"Stop!"}, // '!' sorts before '.'
        {u"(x)", u"(x)"},     // so does ')'
        {u"Error 5", u"Error 5."},
        {u"a/", u"a/."}, // '/' sorts after
        {u"Błąd ż", u"Błąd ż."},
        {u"", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MessageWithFullStop(c.message), c.shown);
}

} // namespace
