#include "OfferReading.h"
#include "EditorModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Utf8Case {
    const char *name;
    std::string bytes;
    std::size_t whole;
};

TEST(OfferReading, Utf8CutInASequenceEndsBeforeIt)
{
    const Utf8Case cases[] = {
        {"empty", "", 0},
        {"ascii", "abc", 3},
        {"two-byte whole", "a\xC4\x85", 3}, // aą
        {"two-byte begun", "a\xC4", 1},
        {"three-byte begun by two", "a\xE2\x82", 1}, // € cut
        {"three-byte whole", "a\xE2\x82\xAC", 4},
        {"four-byte begun by three", "a\xF0\x9F\x87", 1},
        {"four-byte whole", "\xF0\x9F\x87\xB5", 4},
        // Not a sequence begun: left for the decoder to replace.
        {"lone continuation", "a\x85", 2},
        {"invalid lead", "a\xFF", 2},
        {"only continuations", "\x80\x80\x80\x80", 4},
    };
    for (const Utf8Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WholeUtf8Length(c.bytes), c.whole);
    }
}

TEST(OfferReading, BytesAreKeptUpToTheLimitAndTheRestNoted)
{
    OfferBytes offer;
    const std::string piece(300 * 1024, 'x');
    EXPECT_TRUE(offer.add(piece));
    EXPECT_TRUE(offer.add(piece));
    EXPECT_TRUE(offer.add(piece));
    EXPECT_FALSE(offer.goesOn());
    // The fourth piece passes 1 MiB: what is past it is not kept.
    EXPECT_FALSE(offer.add(piece));
    EXPECT_TRUE(offer.goesOn());
    EXPECT_FALSE(offer.wantsMore());
    EXPECT_EQ(offer.text().size(), 1048576u);
    EXPECT_FALSE(offer.add("more"));
    EXPECT_EQ(offer.text().size(), 1048576u);
}

TEST(OfferReading, BytesCutInACharacterEndBeforeIt)
{
    OfferBytes offer;
    offer.add(std::string(1048575, 'x'));
    offer.add("\xC4\x85!"); // ą, cut after its first byte
    EXPECT_TRUE(offer.goesOn());
    EXPECT_EQ(offer.text().size(), 1048575u);
}

TEST(OfferReading, ExactlyTheLimitIsWholeNotCut)
{
    OfferBytes offer;
    EXPECT_TRUE(offer.add(std::string(1048576, 'x')));
    EXPECT_FALSE(offer.goesOn());
    EXPECT_EQ(offer.text().size(), 1048576u);
}

TEST(OfferReading, UnitsAreReadToTheLimitWithoutSplittingAPairOrCrLf)
{
    std::u16string units(1048575, u'x');
    EXPECT_EQ(ReadablePart(units + u"y").size(), 1048576u);
    EXPECT_EQ(ReadablePart(units + u"yz").size(), 1048576u);
    EXPECT_EQ(ReadablePart(units + u"\U0001F1F5").size(), 1048575u);
    EXPECT_EQ(ReadablePart(units + u"\r\n").size(), 1048575u);
    EXPECT_EQ(ReadablePart(units + u"\rx").size(), 1048576u);
}

struct HugeOfferCase {
    const char *name;
    std::u16string offered;
    bool goesOn;
    const char16_t *told;
};

TEST(OfferReading, AHugeOfferIsToldOfMoreThanWasRead)
{
    const HugeOfferCase cases[] = {
        // Handed over whole: only the first 1,048,576 units are read.
        {"two million letters", std::u16string(2000000, u'a'), false,
         u"Wstawiono 70 z ponad 1048576 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        // Read in part by the front end, which says the offer goes on.
        {"a part read", std::u16string(100, u'a'), true,
         u"Wstawiono 70 z ponad 100 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków."},
        {"one read, more offered", u"a", true,
         u"Wstawiono 1 z ponad 1 znaków. Osiągnięto limit 70 znaków. Zostało 69 znaków."},
        // Within the limit, counted exactly.
        {"a hundred thousand", std::u16string(100000, u'a'), false,
         u"Wstawiono 70 z 100000 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków."},
    };
    for (const HugeOfferCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (const InputWay way : {InputWay::Paste, InputWay::Drop, InputWay::OtherProgram, InputWay::WholeText}) {
            EditRequest request{way, c.offered};
            request.offerGoesOn = c.goesOn;
            const EditAnswer answer = AnswerInput(u"", {}, request, LineBreakForm::CrLf);
            EXPECT_EQ(answer.telling, Telling::Cut);
            EXPECT_TRUE(answer.offeredMore || !c.goesOn);
            EXPECT_EQ(answer.description, c.told);
        }
    }
}

TEST(OfferReading, AHugeOfferIsAnsweredAsItsFirstPart)
{
    // 600,000 line breaks and then letters: the letters are never read.
    std::u16string offered;
    for (int i = 0; i < 600000; ++i)
        offered += u"\r\n";
    offered += u"abc";
    const EditAnswer answer = AnswerInput(u"", {}, {InputWay::Paste, offered}, LineBreakForm::CrLf);
    std::u16string breaks;
    for (int i = 0; i < 35; ++i)
        breaks += u"\r\n";
    EXPECT_EQ(AppliedText(u"", answer), breaks);
    EXPECT_EQ(answer.description,
              u"Wstawiono 70 z ponad 1048576 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków.");
}

} // namespace
