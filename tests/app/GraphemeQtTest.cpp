// The core's grapheme clusters held against Qt's own (QTextBoundaryFinder),
// over Unicode's test files: the Qt editor's caret moves by Qt's clusters,
// the limit and the Windows editor by the core's, and the two must agree.
//
// The one difference allowed, and counted: spacing marks (property
// SpacingMark, rule GB9a, such as U+0903 DEVANAGARI SIGN VISARGA). Qt 6.4
// joins one, and the marks around it, only to a letter before it: after a
// space, a symbol, an emoji, an unassigned code point or a spacing mark it
// breaks around them (or joins the mark to what follows, and then even
// breaks inside the surrogate pair of a regional indicator after it), where
// the core follows UAX #29 as written. So a difference may fall only inside
// or at an edge of one of the core's clusters that holds a spacing mark, or
// inside the cluster right after one, which is what the test checks;
// anywhere else the two must be the same.
#include "GraphemeClusters.h"
#include "UnicodeTestFiles.h"

#include <QTest>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <iterator>

namespace {

std::vector<std::size_t> qtBoundaries(const std::u16string &text)
{
    const QString string = QString::fromStdU16String(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    std::vector<std::size_t> boundaries{0};
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        boundaries.push_back(std::size_t(at));
    return boundaries;
}

bool holdsSpacingMark(const std::u16string &text, std::size_t start, std::size_t end)
{
    const QString cluster = QString::fromStdU16String(text.substr(start, end - start));
    for (const char32_t c : cluster.toUcs4())
        if (GraphemeBreakOf(c) == GraphemeBreak::SpacingMark)
            return true;
    return false;
}

// Whether `offset` lies in or at an edge of a cluster of the core's that
// holds a spacing mark, or in the cluster right after one.
bool besideSpacingMark(const std::u16string &text, const std::vector<std::size_t> &core, std::size_t offset)
{
    const auto after = std::upper_bound(core.begin(), core.end(), offset);
    auto at = std::lower_bound(core.begin(), core.end(), offset);
    if (at != core.begin() && *at != offset)
        --at;   // inside a cluster: from the one before it
    const std::size_t start = *(at == core.begin() ? at : at - 1);
    const std::size_t end = after == core.end() ? text.size() : *after;
    return holdsSpacingMark(text, start, end);
}

} // namespace

class GraphemeQtTest : public QObject
{
    Q_OBJECT

    int differ = 0;
    int spacingMarkDifferences = 0;

    void compare(const std::u16string &text, const std::string &source)
    {
        const std::vector<std::size_t> core = GraphemeBoundaries(text);
        const std::vector<std::size_t> qt = qtBoundaries(text);
        if (core == qt)
            return;
        std::vector<std::size_t> different;
        std::set_symmetric_difference(core.begin(), core.end(), qt.begin(), qt.end(), std::back_inserter(different));
        if (std::all_of(different.begin(), different.end(), [&](std::size_t at) { return besideSpacingMark(text, core, at); })) {
            ++spacingMarkDifferences;
            return;
        }
        QString told;
        for (std::size_t at : core)
            told += QString::number(at) + u' ';
        told += QStringLiteral("(the core), ");
        for (std::size_t at : qt)
            told += QString::number(at) + u' ';
        qWarning("the core and Qt differ on %s: %s(Qt)", source.c_str(), qPrintable(told));
        ++differ;
    }

private slots:
    void init() { differ = spacingMarkDifferences = 0; }

    void breakTestLinesAgreeWithQt()
    {
        const std::vector<BreakTestLine> lines = ReadGraphemeBreakTest();
        QVERIFY(lines.size() > 600);
        for (const BreakTestLine &line : lines)
            compare(line.text, "GraphemeBreakTest.txt line " + std::to_string(line.number) + ": " + line.source);
        QCOMPARE(differ, 0);
        qInfo("%d of %zu lines differ beside a spacing mark", spacingMarkDifferences, lines.size());
    }

    void emojiSequencesAgreeWithQt()
    {
        const std::vector<EmojiTestLine> emoji = ReadFullyQualifiedEmoji();
        QVERIFY(emoji.size() > 3000);
        for (const EmojiTestLine &line : emoji)
            compare(line.text, "emoji-test.txt line " + std::to_string(line.number) + ": " + line.source);
        QCOMPARE(differ, 0);
        QCOMPARE(spacingMarkDifferences, 0);
    }
};

QTEST_GUILESS_MAIN(GraphemeQtTest)
#include "GraphemeQtTest.moc"
