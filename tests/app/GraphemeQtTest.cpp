// The core's grapheme clusters held against Qt's own (QTextBoundaryFinder),
// over Unicode's test files: the Qt editor's caret moves by Qt's clusters,
// the limit and the Windows editor by the core's, and the two must agree.
//
// The one class of difference allowed, and counted: text of the Indic
// scripts, Devanagari to Sinhala (U+0900..U+0DFF). Qt 6.4 does not cluster
// them by UAX #29 but by syllables of its own: it splits a combining mark off
// anything that is not one of their letters (÷ 0020 ÷ 0308 ÷ 0904 ÷), breaks
// after a virama that ends no syllable (÷ 0915 × 094D ÷ 094D ÷ 0924 ÷), joins
// no prepended sign to their letters (÷ 0600 ÷ 0915 ÷) nor the Malayalam dot
// reph U+0D4E to anything, and breaks even inside the surrogate pair of a
// regional indicator next to such text. So a difference may fall only inside
// or at an edge of one of the core's clusters that holds a code point of
// those scripts, or inside the cluster right before or after one, which is
// what the test checks; anywhere else the two must be the same. Everyday
// conjuncts such as क्ष, which Unicode joins since 15.1 (a consonant, a virama
// and a consonant: rule GB9c), Qt keeps whole too, and there the two must
// agree exactly.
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

bool isIndic(char32_t c)
{
    return c >= 0x0900 && c <= 0x0DFF;
}

bool holdsIndic(const std::u16string &text, std::size_t start, std::size_t end)
{
    const QString clusters = QString::fromStdU16String(text.substr(start, end - start));
    for (const char32_t c : clusters.toUcs4())
        if (isIndic(c))
            return true;
    return false;
}

// Whether `offset` lies in or at an edge of a cluster of the core's that
// holds Indic text, or in the cluster right before or after one.
bool besideIndic(const std::u16string &text, const std::vector<std::size_t> &core, std::size_t offset)
{
    // The core's last boundary at or before `offset` (the first is 0), and
    // whether `offset` falls inside the cluster that starts there.
    const std::size_t last = std::size_t(std::upper_bound(core.begin(), core.end(), offset) - core.begin()) - 1;
    const bool inside = core[last] != offset;
    const std::size_t from = last == 0 ? 0 : last - 1;
    const std::size_t to = std::min(core.size() - 1, last + (inside ? 2 : 1));
    return holdsIndic(text, core[from], core[to]);
}

} // namespace

class GraphemeQtTest : public QObject
{
    Q_OBJECT

    int differ = 0;
    int indicDifferences = 0;

    void compare(const std::u16string &text, const std::string &source)
    {
        const std::vector<std::size_t> core = GraphemeBoundaries(text);
        const std::vector<std::size_t> qt = qtBoundaries(text);
        if (core == qt)
            return;
        std::vector<std::size_t> different;
        std::set_symmetric_difference(core.begin(), core.end(), qt.begin(), qt.end(), std::back_inserter(different));
        if (std::all_of(different.begin(), different.end(),
                        [&](std::size_t at) { return besideIndic(text, core, at); })) {
            ++indicDifferences;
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
    void init() { differ = indicDifferences = 0; }

    void breakTestLinesAgreeWithQt()
    {
        const std::vector<BreakTestLine> lines = ReadGraphemeBreakTest();
        QVERIFY(lines.size() > 600);
        for (const BreakTestLine &line : lines)
            compare(line.text, "GraphemeBreakTest.json line " + std::to_string(line.number) + ": " + line.source);
        QCOMPARE(differ, 0);
        qInfo("%d of %zu lines differ beside Indic text", indicDifferences, lines.size());
    }

    void emojiSequencesAgreeWithQt()
    {
        const std::vector<EmojiTestLine> emoji = ReadFullyQualifiedEmoji();
        QVERIFY(emoji.size() > 3000);
        for (const EmojiTestLine &line : emoji)
            compare(line.text, "emoji-test.txt line " + std::to_string(line.number) + ": " + line.source);
        QCOMPARE(differ, 0);
        QCOMPARE(indicDifferences, 0);
    }

    void everydayConjunctsAgreeWithQt_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("clusters");
        QTest::newRow("क्ष") << QStringLiteral("\u0915\u094D\u0937") << 1;
        QTest::newRow("ज्ञान") << QStringLiteral("\u091C\u094D\u091E\u093E\u0928") << 2;
        QTest::newRow("स्त्री") << QStringLiteral("\u0938\u094D\u0924\u094D\u0930\u0940") << 1;
        QTest::newRow("क्‍ष, half form asked") << QStringLiteral("\u0915\u094D\u200D\u0937") << 1;
        QTest::newRow("क्‌ष, no conjunct") << QStringLiteral("\u0915\u094D\u200C\u0937") << 2;
        QTest::newRow("Bengali ক্ষ") << QStringLiteral("\u0995\u09CD\u09B7") << 1;
        QTest::newRow("Gujarati ક્ષ") << QStringLiteral("\u0A95\u0ACD\u0AB7") << 1;
    }

    void everydayConjunctsAgreeWithQt()
    {
        QFETCH(QString, word);
        QFETCH(int, clusters);
        const std::u16string text = word.toStdU16String();
        const std::vector<std::size_t> core = GraphemeBoundaries(text);
        QCOMPARE(core.size(), std::size_t(clusters) + 1);
        QCOMPARE(qtBoundaries(text), core);
    }
};

QTEST_GUILESS_MAIN(GraphemeQtTest)
#include "GraphemeQtTest.moc"
