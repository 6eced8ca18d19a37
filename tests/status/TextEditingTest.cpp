#include "TextEditing.h"

#include "EditKeyCases.h"
#include "EditorModel.h"

#include <gtest/gtest.h>

namespace {

// The text and selection after `key`, as the editors have it answered.
struct EditResult {
    std::u16string text;
    TextSelection selection;
};
EditResult ApplyEditKey(std::u16string_view text, TextSelection selection, EditKey key)
{
    const EditAnswer answer = AnswerInput(text, selection, {InputWay::Key, {}, key}, LineBreakForm::CrLf);
    return {AppliedText(text, answer), answer.selection};
}

// The keys of the shared table as the editor model answers them; Home and
// End as any editor does on one line.
EditResult press(EditResult state, const std::string &key)
{
    const auto keyRequest = [](EditKey editKey) { return EditRequest{InputWay::Key, {}, editKey}; };
    EditRequest request;
    if (key == "Backspace")
        request = keyRequest(EditKey::Backspace);
    else if (key == "Ctrl+Backspace")
        request = keyRequest(EditKey::WordBackspace);
    else if (key == "Delete")
        request = keyRequest(EditKey::Delete);
    else if (key == "Left")
        request = keyRequest(EditKey::Left);
    else if (key == "Right")
        request = keyRequest(EditKey::Right);
    else if (key == "Home")
        return {state.text, {0, 0}};
    else if (key == "End")
        return {state.text, {state.text.size(), state.text.size()}};
    else
        request = {InputWay::Typed, std::u16string_view(state.text).substr(0, 0)};
    const std::u16string typed(key.begin(), key.end());
    if (request.way == InputWay::Typed) {
        EXPECT_EQ(key.size(), 1u) << "unknown key " << key;
        request.text = typed;
    }
    const EditAnswer answer = AnswerInput(state.text, state.selection, request, LineBreakForm::CrLf);
    return {AppliedText(state.text, answer), answer.selection};
}

TEST(TextEditing, TheSharedKeyTable)
{
    const std::vector<EditKeyCase> cases = ReadEditKeyCases();
    ASSERT_FALSE(cases.empty());
    for (const EditKeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        EditResult state{c.text, {c.caret, c.caret}};
        for (const std::string &key : c.keys)
            state = press(state, key);
        EXPECT_EQ(state.text, c.expectedText);
        EXPECT_EQ(state.selection, (TextSelection{c.expectedCaret, c.expectedCaret}));
    }
}

TEST(TextEditing, ALineBreakIsOneStepAndOneDeletion)
{
    const std::u16string text = u"ab\r\ncd";
    EXPECT_EQ(MoveSelection(text, {4, 4}, EditKey::Left), (TextSelection{2, 2}));
    EXPECT_EQ(MoveSelection(text, {2, 2}, EditKey::Right), (TextSelection{4, 4}));
    EXPECT_EQ(BackspaceRange(text, {4, 4}), (TextRange{2, 4}));
    EXPECT_EQ(DeleteRange(text, {2, 2}), (TextRange{2, 4}));
}

TEST(TextEditing, ShiftMovesTheCaretByClustersAndKeepsTheAnchor)
{
    const std::u16string text = u"a\U0001F1F5\U0001F1F1b"; // a, flag (4 units), b
    EXPECT_EQ(MoveSelection(text, {1, 1}, EditKey::ShiftRight), (TextSelection{1, 5}));
    EXPECT_EQ(MoveSelection(text, {1, 5}, EditKey::ShiftRight), (TextSelection{1, 6}));
    EXPECT_EQ(MoveSelection(text, {5, 5}, EditKey::ShiftLeft), (TextSelection{5, 1}));
    // Without Shift, a selection collapses to the side the arrow points to.
    EXPECT_EQ(MoveSelection(text, {5, 1}, EditKey::Right), (TextSelection{5, 5}));
    EXPECT_EQ(MoveSelection(text, {1, 5}, EditKey::Left), (TextSelection{1, 1}));
}

TEST(TextEditing, ASelectionInsideAClusterIsDeletedAsWholeClusters)
{
    // Say a click put the ends inside the flag's halves or a surrogate pair.
    const std::u16string text = u"a\U0001F1F5\U0001F1F1b\U0001F600";
    EXPECT_EQ(BackspaceRange(text, {2, 3}), (TextRange{1, 5}));
    EXPECT_EQ(DeleteRange(text, {7, 3}), (TextRange{1, 8}));
    // A caret inside a surrogate pair deletes no half of it.
    EXPECT_EQ(BackspaceRange(text, {7, 7}), (TextRange{6, 8}));
    EXPECT_EQ(DeleteRange(text, {7, 7}), (TextRange{6, 8}));
}

TEST(TextEditing, ASelectionMovedByTheEditorLandsOnBoundaries)
{
    const std::u16string text = u"ab \U0001F600\u0301cd"; // the emoji's cluster is 3..6
    // Ctrl+Right stopped inside the cluster: on to its end.
    EXPECT_EQ(SnapMovedSelection(text, {0, 0}, {4, 4}), (TextSelection{6, 6}));
    // Ctrl+Left stopped inside it: back to its start.
    EXPECT_EQ(SnapMovedSelection(text, {8, 8}, {5, 5}), (TextSelection{3, 3}));
    // Shift+Ctrl+Left from 8: the anchor stays at 8, the caret goes back.
    EXPECT_EQ(SnapMovedSelection(text, {8, 8}, {4, 8}), (TextSelection{8, 3}));
    // Shift+Ctrl+Right from 0: the caret goes on.
    EXPECT_EQ(SnapMovedSelection(text, {0, 0}, {0, 5}), (TextSelection{0, 6}));
    // The caret moved back from the selection's end past its anchor.
    EXPECT_EQ(SnapMovedSelection(text, {2, 7}, {2, 4}), (TextSelection{2, 3}));
    EXPECT_EQ(SnapMovedSelection(text, {2, 3}, {0, 2}), (TextSelection{2, 0}));
    // Nothing moved: unchanged.
    EXPECT_EQ(SnapMovedSelection(text, {3, 6}, {3, 6}), (TextSelection{3, 6}));
}

TEST(TextEditing, ADeletionNeverLeavesTheCaretInsideACluster)
{
    // An Arabic number sign (a prepended sign) joins the letter after it:
    // once the line break between them goes, the caret goes to their start.
    const EditResult joined = ApplyEditKey(u"\u0600\r\nb", {3, 3}, EditKey::Backspace);
    EXPECT_EQ(joined.text, u"\u0600b");
    EXPECT_EQ(joined.selection, (TextSelection{0, 0}));
    // Backspace would take only the last code point of the sign's cluster,
    // but the sign would then join the vowel after it: the whole goes.
    EXPECT_EQ(BackspaceRange(u"\u0600\uFD0D\u1161", {2, 2}), (TextRange{0, 2}));
}

TEST(TextEditing, OffsetsPastTheEndAreTheEnd)
{
    EXPECT_EQ(SnapToCaretStop(u"ab", 9, false), 2u);
    EXPECT_EQ(BackspaceRange(u"ab", {9, 9}), (TextRange{1, 2}));
    EXPECT_EQ(DeleteRange(u"ab", {9, 9}), (TextRange{2, 2}));
    EXPECT_EQ(ApplyEditKey(u"", {0, 0}, EditKey::Backspace).text, u"");
    EXPECT_EQ(MoveSelection(u"", {0, 0}, EditKey::Left), (TextSelection{0, 0}));
}

} // namespace

TEST(TextEditing, CtrlBackspaceTakesWholeClustersAndALineBreakAlone)
{
    const struct {
        const char *what;
        std::u16string text;
        TextSelection selection;
        TextRange gone;
    } cases[] = {
        {"a word of emoji goes whole", u"ab \U0001F1F5\U0001F1F1\U0001F600", {9, 9}, {3, 9}},
        {"a caret inside a flag stands after it first", u"ab \U0001F1F5\U0001F1F1", {5, 5}, {3, 7}},
        {"a line break before the caret goes alone", u"ab\r\ncd", {4, 4}, {2, 4}},
        {"blanks back to the line's start, not the break before", u"ab\r\n  ", {6, 6}, {4, 6}},
        {"a word stops at the line break before it", u"ab\r\ncd", {6, 6}, {4, 6}},
        {"a word stops at a separator", u"a.bc", {4, 4}, {2, 4}},
        {"blanks, then one separator", u"ab, ", {4, 4}, {2, 4}},
        {"a selection goes, grown to whole clusters", u"ae\u0301b", {2, 4}, {1, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WordBackspaceRange(c.text, c.selection), c.gone);
    }
    // The text loses the range and the caret stands where it began.
    const EditResult after = ApplyEditKey(u"ab cd", {5, 5}, EditKey::WordBackspace);
    EXPECT_EQ(after.text, u"ab ");
    EXPECT_EQ(after.selection, (TextSelection{3, 3}));
}
