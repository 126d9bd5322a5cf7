// The view's text host on a real display at 96 dots per inch: trees go
// into toolkit documents and come back with their text, references,
// direction, alignment and styled characters; soft line ends become line
// breaks at their own places; hit-tests and caret rectangles agree; an
// emptied zone keeps its font and style.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../app/app_fixture.h"
#include "kernel/random15.h"
#include "kernel/util.h"
#include "objects/rich_text.h"
#include "objects/text_layout.h"
#include "ui/view/figure_text_edit.h"
#include "ui/view/text_document.h"
#include "ui/view/text_edit_host.h"

namespace {

// Takes rich text trees through toolkit documents and back, and checks the host's slots for
// measuring, hit-testing, caret places and editing. A test builds a tree with the rtf calls, holds
// it in an owning Tree and loads it in one of two ways: for editing, where soft line ends stay out
// of the document's text, or for display, where they become real breaks. The application must be
// started before the fixture makes its widget and host, and the host is freed before that widget.
// Random tests set a fixed seed first, so a failing round can be repeated.
struct TreeDeleter {
    void operator()(TextTree* t) const { rtf_free(t); }
};
using Tree = std::unique_ptr<TextTree, TreeDeleter>;

Tree plainTree(const char* text)
{
    Tree tree(rtf_new());
    rtf_set_text(tree.get(), text);
    return tree;
}

// What each character of a tree carries: the tags covering it (with the
// colour or size of a run), and the slot of a reference on it.
using Coverage = std::vector<std::map<std::string, std::string>>;

int charCount(const TextTree* tree)
{
    // Counts code points, the unit in which runs are placed, and not bytes or UTF-16 units. An
    // emoji of four UTF-8 bytes is two units in a QString but one character here. A tree without
    // text has 0.
    return tree->text ? QString::fromUtf8(tree->text).toUcs4().size() : 0;
}

// Spreads the run list out into one map per character, so that two trees compare equal when their
// characters carry the same styles, however the runs are cut. Bold as one run over 0 to 3, or as
// two runs over 0 to 1 and 2 to 3, gives the same result.
Coverage coverage(const TextTree* tree)
{
    Coverage chars(size_t(charCount(tree)));
    for (const TextRun* run = tree->runs; run; run = run->next) {
        const std::string tag = run->tag;
        // Alignment and direction belong to the whole text and are compared separately. Soft line
        // ends are left out, so a lost or moved one does not show in this comparison.
        if (tag == "ALIGN" || tag == "RTL" || tag == "wr" || tag == "WR")
            continue;
        std::string value = "1";
        if (tag == "FC" || tag == "BC") {
            const RtfColor* c = static_cast<const RtfColor*>(rtf_run_data(run));
            // Only red, green and blue are compared; the fourth component is ignored.
            value = std::to_string(c->rgba[0]) + "," + std::to_string(c->rgba[1]) + "," + std::to_string(c->rgba[2]);
        } else if (tag == "FONT") {
            // The size is cut to a whole number and the face is not compared, so a changed face
            // goes unnoticed here.
            value = std::to_string(int(static_cast<const RtfFont*>(rtf_run_data(run))->size));
        } else if (tag == "REF") {
            value = std::to_string(static_cast<const RtfReference*>(rtf_run_data(run))->slot);
        }
        // Clips the run to the text: one that starts at -2 with length 5 over three characters
        // marks 0, 1 and 2. Where two runs of the same tag overlap, the first in the list decides
        // the value.
        for (int i = run->start; i < run->start + run->length && i < int(chars.size()); ++i)
            if (i >= 0 && !chars[size_t(i)].count(tag))
                chars[size_t(i)][tag] = value;
    }
    return chars;
}

// The alignment code; a text without one is left-aligned (the markup
// writes no code for left).
int alignmentOf(const TextTree* tree)
{
    const TextRun* run = rtf_find_run(tree, rtf_tags[RTF_ALIGN]);
    return run ? *static_cast<const int32_t*>(rtf_run_data(run)) : 0;
}

class RichTextHostTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        start();
        m_view = std::make_unique<QWidget>();
        m_view->resize(800, 600);
        m_host = createTextEditHost(nullptr, m_view.get());
    }
    void TearDown() override
    {
        freeTextEditHost(m_host);
        m_view.reset();
        AppFixture::TearDown();
    }

    // The tree loaded for editing and saved back.
    Tree roundTrip(const TextTree* tree)
    {
        QTextDocument doc;
        // Every new document gets the handler for itself, before the load puts reference objects
        // into it.
        m_host->attachmentHandler->install(&doc);
        // Loading for editing keeps soft line ends out of the characters, so saving does not turn
        // them into line breaks of the text.
        loadDocumentFromAttributedText(&doc, tree, true);
        Tree back(rtf_new());
        saveDocumentToAttributedText(&doc, back.get());
        return back;
    }

    std::unique_ptr<QWidget> m_view;
    ViewTextHost* m_host = nullptr;
};

TEST_F(RichTextHostTest, TheScreenIsLaidOutAt96DotsPerInch)
{
    // Pixel sizes expected further on, such as 96 / 2.54 for a centimetre, hold only at this
    // scale.
    EXPECT_DOUBLE_EQ(screenDpiScale(), 1.0);
}

// Soft line ends made hard: each lands at its own position, whether or
// not an earlier one lengthened the text.
TEST_F(RichTextHostTest, SoftLineEndsBecomeBreaksAtTheirOwnPlaces)
{
    // A line end after a space takes the place of that space: "ab cd ef" with ends at 3 and 6
    // keeps its eight characters. Inside a word it adds one, so "ab cdef" with ends at 3 and 5
    // grows from seven to eight. An end behind the last character leaves an empty last line.
    struct Case {
        const char* text;
        std::vector<int> ends;
        const char* shown;
    } cases[] = {
        { "abcdef", { 2, 4 }, "ab\ncd\nef" },
        { "abcdef", { 4, 2 }, "ab\ncd\nef" },
        { "abcdef", { 3 }, "abc\ndef" },
        { "ab cd ef", { 3, 6 }, "ab\ncd\nef" },
        { "ab cdef", { 3, 5 }, "ab\ncd\nef" },
        { "abc", { 3 }, "abc\n" },
    };
    for (const Case& c : cases) {
        Tree tree = plainTree(c.text);
        // Positions count characters of the tree's own text, in whatever order they are added.
        // Taken in the text already lengthened by the break at 2, position 4 of "abcdef" would
        // fall after c instead of after d.
        for (int at : c.ends)
            rtf_add_word_break(tree.get(), at);
        QTextDocument doc;
        TextDocumentMap map;
        loadDocumentFromAttributedText(&doc, tree.get(), false, &map);
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.shown)) << c.text;
        // Every character of the tree is found where the document holds it.
        const QString shown = doc.toPlainText();
        const QString text = QString::fromUtf8(c.text);
        for (int i = 0; i < text.size(); ++i) {
            // Spaces are passed over because a break may have replaced them. For "abcdef" with
            // ends at 2 and 4, tree character 4, the e, is found at document position 6, behind
            // two breaks.
            if (text.at(i) != QLatin1Char(' ')) {
                EXPECT_EQ(shown.at(map.documentPosition(i)), text.at(i)) << c.text << " " << i;
            }
        }
        // The same tree loaded for editing must show no breaks at all.
        QTextDocument soft;
        loadDocumentFromAttributedText(&soft, tree.get(), true);
        EXPECT_EQ(soft.toPlainText(), text);
    }
}

TEST_F(RichTextHostTest, LoadingGivesDefaultsAndMarksFractionReferences)
{
    Tree bare = plainTree("x");
    QTextDocument doc;
    // A tree without a font run takes the document's default of 18 points.
    loadDocumentFromAttributedText(&doc, bare.get(), false);
    EXPECT_DOUBLE_EQ(doc.defaultFont().pointSizeF(), 18.0);

    struct Case {
        const char* text;
        int refAt;
        bool numerator, denominator;
    } cases[] = {
        { "-/-", 0, true, false },
        { "-/-", 2, false, true },
        { "a-b", 1, false, false },
    };
    for (const Case& c : cases) {
        Tree tree = plainTree(c.text);
        // A reference directly before a slash is marked as numerator and one directly after it as
        // denominator; between letters it is neither. Only the dash at refAt becomes a reference,
        // and the other one stays plain text.
        rtf_add_reference(tree.get(), c.refAt, 1);
        QTextDocument refs;
        m_host->attachmentHandler->install(&refs);
        loadDocumentFromAttributedText(&refs, tree.get(), false);
        QTextCursor cursor(&refs);
        // charFormat() describes the character before the cursor, so the reference at refAt is
        // read from one position further on.
        cursor.setPosition(c.refAt + 1);
        const QTextCharFormat f = cursor.charFormat();
        // The tree's dash is a placeholder; the document holds the object replacement character in
        // its place.
        EXPECT_EQ(refs.characterAt(c.refAt), QChar(0xFFFC)) << c.text;
        EXPECT_EQ(f.objectType(), int(TextReferenceObjectType));
        EXPECT_EQ(f.property(TextReferenceNumeratorProperty).toBool(), c.numerator) << c.text << c.refAt;
        EXPECT_EQ(f.property(TextReferenceDenominatorProperty).toBool(), c.denominator) << c.text << c.refAt;
    }
}

TEST_F(RichTextHostTest, SmallAxisExponentsGrow)
{
    Tree tree = plainTree("10-3");
    rtf_add_font(tree.get(), 0, 4, "Arial", 10);
    rtf_add_superscript(tree.get(), 2, 2);
    // The tree gets a zeroed layout by hand, with just the axis flag set, because the growth of
    // exponents is tied to axis texts.
    tree->layout = static_cast<TextLayout*>(mem_alloc_zeroed(sizeof(TextLayout)));
    tree->layout->axis_text = 1;
    QTextDocument doc;
    loadDocumentFromAttributedText(&doc, tree.get(), false);
    QTextCursor cursor(&doc);
    cursor.setPosition(3);
    // Position 3 reads character 2, the minus sign in the exponent. The font run gives all four
    // characters 10 points, yet the exponent loads at 13.5, while the leading 1, read from
    // position 1, stays at 10.
    EXPECT_DOUBLE_EQ(cursor.charFormat().fontPointSize(), 13.5);
    cursor.setPosition(1);
    EXPECT_DOUBLE_EQ(cursor.charFormat().fontPointSize(), 10);
}

TEST_F(RichTextHostTest, SavingKeepsAlignmentAndAnEmptyTextsStyle)
{
    const std::pair<Qt::Alignment, int> alignments[] = {
        { Qt::AlignLeft, 0 }, { Qt::AlignHCenter, 1 }, { Qt::AlignRight, 2 }, { Qt::AlignJustify, 3 }
    };
    for (const auto& a : alignments) {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("x"));
        // The alignment is read from the document's default option. The getter returns a copy, so
        // the changed option has to be set back.
        QTextOption o = doc.defaultTextOption();
        o.setAlignment(a.first);
        doc.setDefaultTextOption(o);
        Tree tree(rtf_new());
        saveDocumentToAttributedText(&doc, tree.get());
        EXPECT_EQ(alignmentOf(tree.get()), a.second);
    }
    QTextDocument empty;
    QTextCursor cursor(&empty);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // An empty document has no character to carry a style, so bold is put on the block's character
    // format. Saving writes it as a run of length 0.
    cursor.setBlockCharFormat(bold);
    Tree tree(rtf_new());
    saveDocumentToAttributedText(&empty, tree.get());
    const TextRun* b = rtf_find_run(tree.get(), rtf_tags[RTF_B]);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->length, 0);
}

// Random trees of mixed scripts, every run tag, references and soft line
// ends: what editing loads and saves back keeps the text, the references,
// the direction, the alignment and the characters each style covers.
TEST_F(RichTextHostTest, RandomTreesComeBackFromEditingAsTheyWent)
{
    // The pieces take one to four UTF-8 bytes each, so code that mixed up bytes, UTF-16 units and
    // characters would shift the runs and fail the comparison.
    const char* const pieces[] = { "a", "b", "Z", " ", "1", "\xCE\xB1", "\xCF\x80", "\xD8\xB3", "\xD9\x84",
        "\xE4\xB8\xAD", "\xC3\xA9", "\xF0\x9F\x98\x80", "-", "/" };
    const int pieceCount = int(sizeof pieces / sizeof *pieces);
    random15_seed(66);
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const int length = 1 + random15_next() % 24;
        for (int i = 0; i < length; ++i)
            text += pieces[random15_next() % pieceCount];
        Tree tree = plainTree(text.c_str());
        const int n = charCount(tree.get());
        // Picks a run of at least one character that stays inside the text. With n = 5 and a start
        // of 3, the length is 1 or 2. The text has at least one piece, so n is never 0 in the
        // remainder.
        auto range = [&](int* start, int* len) {
            *start = random15_next() % n;
            *len = 1 + random15_next() % (n - *start);
        };
        int s = 0, l = 0;
        // The font covers the whole text in a whole-number size, which coverage() can compare
        // without loss.
        rtf_add_font(tree.get(), 0, n, "Arial", 12 + random15_next() % 20);
        range(&s, &l);
        rtf_add_bold(tree.get(), s, l);
        range(&s, &l);
        rtf_add_italic(tree.get(), s, l);
        range(&s, &l);
        rtf_add_underline(tree.get(), s, l);
        range(&s, &l);
        rtf_add_superscript(tree.get(), s, l);
        const int32_t colour[4] = { random15_next() % 256, random15_next() % 256, random15_next() % 256, 255 };
        range(&s, &l);
        rtf_add_text_color(tree.get(), s, l, colour);
        // References sit on dashes, as the engine writes them.
        const QVector<uint> chars = QString::fromUtf8(text.c_str()).toUcs4();
        // Slots are numbered from 1 in the order of the dashes, so references that changed places
        // would show different values.
        for (int i = 0, slot = 1; i < chars.size(); ++i)
            if (chars[i] == '-')
                rtf_add_reference(tree.get(), i, slot++);
        // If the load for editing made this soft end a real break, the saved text would differ
        // from the original.
        rtf_add_word_break(tree.get(), random15_next() % n);
        if (random15_next() % 3 == 0)
            rtf_set_right_to_left(tree.get());
        const int align = random15_next() % 4;
        rtf_set_alignment(tree.get(), align);

        Tree back = roundTrip(tree.get());
        ASSERT_NE(back->text, nullptr) << text;
        EXPECT_EQ(std::string(back->text), text);
        EXPECT_EQ(alignmentOf(back.get()), align) << text;
        EXPECT_EQ(rtf_find_run(back.get(), rtf_tags[RTF_RTL]) != nullptr,
            rtf_find_run(tree.get(), rtf_tags[RTF_RTL]) != nullptr)
            << text;
        EXPECT_EQ(coverage(back.get()), coverage(tree.get())) << text;
    }
}

// Overlapping runs, runs past the text and negative lengths load and save
// without harm.
TEST_F(RichTextHostTest, DamagedTreesNeverCrash)
{
    random15_seed(7);
    for (int round = 0; round < 300; ++round) {
        // Every fifth round has no text at all; the others have nine characters, among them a
        // two-byte letter, a dash and a real line break.
        Tree tree = plainTree(round % 5 == 0 ? nullptr : "ab\xCE\xB1 -d\nef");
        for (int r = 0; r < 8; ++r) {
            // Both values range from -10 to 29, so runs may start before the text, reach past its
            // end or have a negative length.
            const int start = random15_next() % 40 - 10, length = random15_next() % 40 - 10;
            switch (random15_next() % 7) {
            case 0:
                rtf_add_bold(tree.get(), start, length);
                break;
            case 1:
                rtf_add_font(tree.get(), start, length, "Arial", random15_next() % 30);
                break;
            case 2:
                rtf_add_word_break(tree.get(), start);
                break;
            case 3:
                rtf_add_reference(tree.get(), start, 1);
                break;
            case 4:
                rtf_set_right_to_left(tree.get());
                break;
            case 5:
                // start doubles as the alignment code here, which brings in codes outside 0 to 3.
                rtf_set_alignment(tree.get(), start);
                break;
            default:
                rtf_add_superscript(tree.get(), start, length);
                break;
            }
        }
        QTextDocument doc;
        m_host->attachmentHandler->install(&doc);
        // Even rounds load for editing, odd ones with real line breaks, so both ways meet damaged
        // trees.
        loadDocumentFromAttributedText(&doc, tree.get(), round % 2 == 0);
        Tree back(rtf_new());
        saveDocumentToAttributedText(&doc, back.get());
        double rect[4];
        // The results are not compared; what counts is that the calls return. The caret index runs
        // from -5 to 14, beyond both ends of the text.
        textHostCaretRect(m_host, 200, tree.get(), random15_next() % 20 - 5, rect);
        textHostPositionAtPoint(m_host, 200, tree.get(), random15_next() % 300, random15_next() % 100);
    }
}

// The two slots checked against each other: the middle of a character's
// caret rectangle hits that character, soft line ends included.
TEST_F(RichTextHostTest, HitTestsFindTheCharacterOfEachCaretRectangle)
{
    const char* const words[] = { "one", "two", "three", "xy", "abcdef" };
    random15_seed(12);
    for (int round = 0; round < 30; ++round) {
        std::string text;
        std::vector<int> ends;
        int count = 0;
        for (int w = 0; w < 6; ++w) {
            const std::string word = words[random15_next() % 5];
            text += word;
            count += int(word.size());
            if (random15_next() % 2) {
                text += ' ';
                ++count;
            }
            // A line end can fall after a space or between two words that touch. One drawn behind
            // the last word equals the final count and is dropped when the breaks are added.
            if (random15_next() % 2)
                ends.push_back(count);
        }
        Tree tree = plainTree(text.c_str());
        rtf_add_font(tree.get(), 0, count, "Arial", 18);
        for (int at : ends)
            if (at < count)
                rtf_add_word_break(tree.get(), at);
        for (int i = 0; i < count; ++i) {
            double r[4];
            textHostCaretRect(m_host, 2000, tree.get(), i, r);
            ASSERT_GE(r[0], 0) << text << " " << i;
            // The rectangle is left, top, width and height, so this is its middle. Both calls use
            // the width 2000, since another width could wrap the lines elsewhere and the two
            // answers would not be comparable.
            const int hit = textHostPositionAtPoint(m_host, 2000, tree.get(), r[0] + r[2] / 2, r[1] + r[3] / 2);
            // A space at a soft line end gives way to the break and has no place of its own to
            // hit, so spaces are not compared.
            const bool breakSpace = text[size_t(i)] == ' ';
            if (!breakSpace) {
                EXPECT_EQ(hit, i) << text << " at " << i;
            }
        }
    }
}

TEST_F(RichTextHostTest, MeasuringAndFittingKeepTheirBounds)
{
    Tree tree = plainTree("one two three four five six seven");
    // 33 is the length of the whole text, so no character is left in the default font.
    rtf_add_font(tree.get(), 0, 33, "Arial", 18);
    double unwrapped[2], wrapped[2];
    // A width of 0 means no wrapping: the text is measured as one line. At 100 it has to break,
    // which makes it narrower and taller.
    textHostMeasureText(m_host, tree.get(), 0, 1, unwrapped);
    textHostMeasureText(m_host, tree.get(), 100, 1, wrapped);
    EXPECT_GT(unwrapped[0], 200);
    EXPECT_LT(wrapped[0], unwrapped[0]);
    EXPECT_GT(wrapped[1], unwrapped[1]);
    double scaled[2];
    // The last number before the result scales it, so 2 gives twice the width measured at 1.
    textHostMeasureText(m_host, tree.get(), 0, 2, scaled);
    EXPECT_NEAR(scaled[0], 2 * unwrapped[0], 1e-9);

    Tree nothing(rtf_new());
    textHostMeasureText(m_host, nothing.get(), 0, 1, scaled);
    EXPECT_EQ(scaled[0], 0);
    double rect[4];
    // An empty tree has no caret place, told by -1 as the left edge, while a hit-test on it
    // answers position 0.
    textHostCaretRect(m_host, 100, nothing.get(), 0, rect);
    EXPECT_EQ(rect[0], -1);
    EXPECT_EQ(textHostPositionAtPoint(m_host, 100, nothing.get(), 5, 5), 0);

    double fit[2];
    Tree small = plainTree("a");
    // Without somewhere to put the result the call returns 0; the next one passes an array and
    // gets 1.
    EXPECT_EQ(textHostFitZone(m_host, small.get(), 5, 5, nullptr), 0);
    ASSERT_EQ(textHostFitZone(m_host, small.get(), 5, 5, fit), 1);
    // The zone asked for is only 5 by 5, but the fit does not go below one centimetre, about 37.8
    // pixels at 96 to the inch.
    EXPECT_GE(fit[0], 96 / 2.54 - 1e-9);
    EXPECT_FALSE(m_host->editor->isVisible());
}

// An emptied zone keeps its font, size and style for what is typed next.
TEST_F(RichTextHostTest, AnEmptiedZoneKeepsItsFontSizeAndStyle)
{
    Tree tree = plainTree("abc");
    rtf_add_font(tree.get(), 0, 3, "Times New Roman", 24);
    rtf_add_bold(tree.get(), 0, 3);
    rtf_add_italic(tree.get(), 0, 3);
    tree->layout = static_cast<TextLayout*>(mem_alloc_zeroed(sizeof(TextLayout)));
    tree->layout->text_zone = 1;
    const double box[4] = { 10, 10, 100, 40 };
    // The slots are called in the order of an edit: open, prepare, commit, close. The commit
    // writes into a new tree, so the font and styles found below were carried by the editor and
    // not left over from the source.
    ASSERT_EQ(m_host->slots.open_editor(m_host, tree.get(), box, nullptr), 1);
    m_host->slots.prepare_value(m_host);
    Tree committed(rtf_new());
    m_host->slots.commit(m_host, committed.get());
    m_host->slots.close_editor(m_host, 1);
    const TextRun* font = rtf_find_run(committed.get(), rtf_tags[RTF_FONT]);
    ASSERT_NE(font, nullptr);
    // f points into the committed tree, so it may be read only while that tree lives.
    const RtfFont* f = static_cast<const RtfFont*>(rtf_run_data(font));
    EXPECT_EQ(std::string(f->face), "Times New Roman");
    EXPECT_EQ(f->size, 24);
    EXPECT_NE(rtf_find_run(committed.get(), rtf_tags[RTF_B]), nullptr);
    EXPECT_NE(rtf_find_run(committed.get(), rtf_tags[RTF_I]), nullptr);
}

}  // namespace
