/*
 * Checks rich text kept as a tree: plain text plus a list of runs, each with a tag, a start and a
 * length counted in characters. Most tests parse markup or build a tree by hand, perhaps edit it,
 * and compare the markup written back, so they depend on the writer's fixed order of elements.
 * Others look at the run list, at the data behind a run, at the marks around references or at the
 * fingerprint. The Tree helper owns one tree for the length of a scope and turns its state into
 * strings that can be compared.
 */
#include "objects/rich_text.h"

#include "kernel/util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Frees whatever tree t points to at the end of the scope. A test that puts another tree there has
// to free the first one itself.
struct Tree {
    TextTree* t = rtf_new();
    ~Tree() { rtf_free(t); }
    // A tree whose text is null reads as empty here, so tests that care about the null look at the
    // field itself.
    std::string text() const { return t->text ? t->text : ""; }
    std::string write() const
    {
        char* out = nullptr;
        EXPECT_EQ(1, rtf_write(t, &out));
        std::string s = out ? out : "<null>";
        // The written string belongs to the caller and comes from the engine's allocator, so it
        // goes back there after the copy.
        mem_free(out);
        return s;
    }
    // Runs oldest first as "TAG start length", joined by spaces.
    std::string runs() const
    {
        std::string s;
        for (TextRun* r = t->runs; r; r = r->next)
            s = std::string(r->tag) + " " + std::to_string(r->start) + " " + std::to_string(r->length) +
                (s.empty() ? "" : ", ") + s;
        return s;
    }
};

// Each of these marks is three bytes but a single character, so it moves the positions behind it
// by one.
const char* const kLtr = "\xE2\x80\xAD"; // U+202D
const char* const kPop = "\xE2\x80\xAC"; // U+202C

TEST(Markup, ReadsTextAndRuns)
{
    struct Case {
        const char* markup;
        const char* text;
        // As Tree::runs gives them. A run still open at the end has length -1, and elements that
        // stand alone have length 0.
        const char* runs;
    };
    const Case cases[] = {
        {"a&lt;b&gt;c&amp;d", "a<b>c&d", ""},
        {"x<br/>y<tab/>z", "x\ny\tz", ""},
        {"a&nl;b", "a\nb", ""},
        {"a&unknown;b", "ab", ""},
        {"a<x>b", "ab", ""},
        {"a<br />b", "ab", ""},
        {"<B>ab<I>cd</B>ef</I>", "abcdef", "B 0 4, I 2 4"},
        {"<FONT face=\"Arial\" size=\"18\">Hi</FONT>", "Hi", "FONT 0 2"},
        {"<REF ref=\"2\">-</REF>", "-", "REF 0 1"},
        {"<RTL/>ab<ALIGN type=\"RIGHT\"/>", "ab", "RTL 0 0, ALIGN 0 0"},
        {"a<wr/>b", "ab", "WR 1 0"},
        {"<B>open", "open", "B 0 -1"},
        {"</B>a</REF></zz>", "a", ""},
        {"\xD7\xA9\xD7\x9C<B>\xD7\x95</B>", "\xD7\xA9\xD7\x9C\xD7\x95", "B 2 1"}, // characters, not bytes
        {"\xE2\x80\xAD<REF ref=\"1\">-</REF>\xE2\x80\xAC!", "\xE2\x80\xAD-\xE2\x80\xAC!", "REF 1 1"},
        {"<B\n\tstyle>x</B>", "x", "B 0 1"},
        // An element inside a UTF-8 sequence: positions count the characters
        // of the text, where the sequence is whole.
        {"\xD7<B>\x90x</B>", "\xD7\x90x", "B 1 1"},
        {"\xE2<I>\x80\xAD</I>a", "\xE2\x80\xAD" "a", "I 1 0"},
        {"<-odd>x", "x", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        Tree tree;
        ASSERT_EQ(1, rtf_parse(tree.t, c.markup)) << c.markup;
        EXPECT_EQ(c.text, tree.text()) << c.markup;
        EXPECT_EQ(c.runs, tree.runs()) << c.markup;
    }
}

TEST(Markup, MalformedMarkupLeavesAnEmptyTree)
{
    // Refused are unfinished elements and entities, FONT attributes that are missing or in the
    // wrong order, ALIGN, REF and FC without their attribute, and br and wr without a slash. An
    // unknown name is no error, but a name has to be there and must not start with a digit.
    const char* bad[] = {
        "a<b",
        "a&lt",
        "<FONT size=\"12\" face=\"Arial\">x</FONT>",
        "<FONT face=\"Arial\">x",
        "<ALIGN/>",
        "<REF>-</REF>",
        "<FC>x</FC>",
        "<br>",
        "<wr>",
        "<1>",
        "</>",
        "<FONT face=\"unclosed size=\"1\">",
    };
    for (const char* markup : bad) {
        Tree tree;
        // Gives the tree a text and a run first, so the null checks below show that a failed parse
        // clears the earlier contents.
        ASSERT_EQ(1, rtf_parse(tree.t, "<B>old</B>"));
        EXPECT_EQ(0, rtf_parse(tree.t, markup)) << markup;
        EXPECT_EQ(nullptr, tree.t->text) << markup;
        EXPECT_EQ(nullptr, tree.t->runs) << markup;
    }
    // Names and font faces have a limit: 128 characters are refused, while an unknown element name
    // of 127 is accepted and ignored.
    std::string long_name = "<" + std::string(128, 'a') + ">";
    std::string face = "<FONT face=\"" + std::string(128, 'f') + "\" size=\"1\">";
    Tree tree;
    EXPECT_EQ(0, rtf_parse(tree.t, long_name.c_str()));
    EXPECT_EQ(0, rtf_parse(tree.t, face.c_str()));
    EXPECT_EQ(1, rtf_parse(tree.t, ("<" + std::string(127, 'a') + ">").c_str()));
    EXPECT_EQ(0, rtf_parse(nullptr, "a"));
}

TEST(Markup, RunData)
{
    Tree tree;
    ASSERT_EQ(1, rtf_parse(tree.t, "<FONT face=\"Times New Roman\" size=\"12.7\"><FC color=\"255 0 0\">"
                                   "<REF ref=\"2\">-</REF></FC></FONT><ALIGN type=\"middle\"/>"));
    // The data comes back untyped, so the cast has to match the tag that was looked up.
    auto* font = static_cast<RtfFont*>(rtf_run_data(rtf_find_run(tree.t, "FONT")));
    ASSERT_NE(nullptr, font);
    // The size 12.7 loses its fraction.
    EXPECT_EQ(12.0, font->size);
    EXPECT_STREQ("Times New Roman", font->face);
    auto* color = static_cast<RtfColor*>(rtf_run_data(rtf_find_run(tree.t, "FC")));
    ASSERT_NE(nullptr, color);
    EXPECT_EQ(255, color->rgba[0]);
    EXPECT_EQ(0, color->rgba[2]);
    EXPECT_EQ(1, color->rgba[3]) << "a missing alpha reads as 1";
    auto* ref = static_cast<RtfReference*>(rtf_run_data(rtf_find_run(tree.t, "REF")));
    ASSERT_NE(nullptr, ref);
    EXPECT_EQ(2, ref->slot);
    EXPECT_EQ(0, ref->detached);
    // Parsing gives a reference only its number; the value has to be filled in later.
    EXPECT_EQ(2, ref->value.kind) << "undefined until refreshed";
    // The word middle is not a known alignment and reads as 0. The markup written below has no
    // ALIGN element, just as for LEFT in WriterNormalises.
    EXPECT_EQ(0, *static_cast<int32_t*>(rtf_run_data(rtf_find_leading_run(tree.t, "ALIGN"))));
    // Same start: REF opens before FC (longer names first).
    EXPECT_EQ("<FONT face=\"Times New Roman\" size=\"12\"><REF ref=\"2\"><FC color=\"255 0 0 1\">-</FC></REF></FONT>",
              tree.write());
}

// Markup that reads into a tree and writes back to the same text.
TEST(Markup, RoundTrips)
{
    // These are already in the writer's own form, for instance with four numbers in each colour
    // and whole font sizes. Markup that the writer changes is in WriterNormalises.
    const char* cases[] = {
        "plain text",
        "a&lt;b&gt;c&amp;d",
        "x<br/>y<tab/>z",
        "quote \" and \r kept",
        "<FONT face=\"Arial\" size=\"18\">Hi</FONT>",
        "<FONT face=\"Arial\" size=\"18\"></FONT>",
        "<B>ab<I>cd</B>ef</I>",
        "<FONT face=\"Arial\" size=\"10\"><B>bold</B> and <I>italic</I></FONT>",
        "<RTL/><FONT face=\"Arial\" size=\"12\">\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D <REF ref=\"1\">-</REF></FONT>",
        "<RTL/><ALIGN type=\"RIGHT\"/>\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85",
        "\xE2\x80\xAD<REF ref=\"3\">-</REF>\xE2\x80\xAC \xD7\x90",
        "<ALIGN type=\"CENTER\"/><SUP>2</SUP><U>u</U>",
        "<BC color=\"5 6 7 8\"><FC color=\"1 2 3 4\">c</FC></BC>",
        "a<wr/>b",
        "a<B></B>b",
        // Same tag at the same place: the inner colour stays inner.
        "<FC color=\"255 0 0 255\">a<FC color=\"0 0 255 255\">b</FC></FC>",
        "<FC color=\"255 0 0 255\"><FC color=\"0 0 255 255\">b</FC></FC>",
        "",
    };
    for (const char* markup : cases) {
        Tree tree;
        ASSERT_EQ(1, rtf_parse(tree.t, markup)) << markup;
        EXPECT_EQ(markup, tree.write());
    }
}

// A sequence cut short by markup ends at the first byte that does not
// continue it: the reader, the writer and the editing count the same
// characters, and the element after it is not swallowed.
TEST(Markup, TruncatedSequencesEndBeforeMarkup)
{
    // Each text has a lead byte without all of its continuation bytes. If the parser trusted the
    // length the lead byte announces, it would take the following "<" as part of the character.
    const char* cases[] = {
        "\xD7<B>x</B>",
        "\xE2\x80<REF ref=\"1\">-</REF>",
        "\xDF\xE2\x80\xAD<B>x</B>",
        "<RTL/>\xD7P(c<B>x</B>",
    };
    for (const char* markup : cases) {
        Tree tree;
        ASSERT_EQ(1, rtf_parse(tree.t, markup)) << markup;
        EXPECT_EQ(markup, tree.write());
    }
    Tree tree;
    // This text counts as two characters, the broken byte and x. The bold run at position 1
    // therefore covers x alone, and position 2 is the end of the text.
    rtf_set_text(tree.t, "\xD7x");
    rtf_add_bold(tree.t, 1, 1);
    EXPECT_EQ(1, rtf_replace_range(tree.t, 2, 0, "y"));
    EXPECT_EQ("\xD7xy", tree.text());
    EXPECT_EQ("\xD7<B>x</B>y", tree.write()) << "the run ended where the text went in";
}

TEST(Markup, WriterNormalises)
{
    struct Case {
        const char* markup;
        const char* written;
    };
    // Different markup can read into the same tree, and the writer has one form for it: FONT goes
    // outside B, the left alignment is left out, open runs are closed and a missing alpha is
    // written as 1.
    const Case cases[] = {
        {"a&nl;b", "a<br/>b"},
        {"<ALIGN type=\"LEFT\"/>x", "x"},
        {"<B><FONT face=\"A\" size=\"9\">x</FONT></B>", "<FONT face=\"A\" size=\"9\"><B>x</B></FONT>"},
        {"ab<wr/>", "ab"}, // a word break at the very end is lost
        {"<B>open", "<B>open</B>"},
        {"<FC color=\"255 0 0\">r</FC>", "<FC color=\"255 0 0 1\">r</FC>"},
    };
    for (const Case& c : cases) {
        Tree tree;
        ASSERT_EQ(1, rtf_parse(tree.t, c.markup)) << c.markup;
        EXPECT_EQ(c.written, tree.write()) << c.markup;
    }
}

TEST(Markup, WritesBuiltTrees)
{
    Tree empty;
    // Runs of length 0 on a tree without text are still written, one inside the other.
    rtf_add_font(empty.t, 0, 0, "Arial", 18);
    rtf_add_bold(empty.t, 0, 0);
    EXPECT_EQ("<FONT face=\"Arial\" size=\"18\"><B></B></FONT>", empty.write());

    Tree tree;
    rtf_set_text(tree.t, "abc");
    rtf_add_italic(tree.t, 0, 3);
    rtf_add_bold(tree.t, 0, 3);
    rtf_set_right_to_left(tree.t);
    // A value outside the known alignments leaves no ALIGN element in the output.
    rtf_set_alignment(tree.t, 7);
    rtf_add_underline(tree.t, 1, 1);
    EXPECT_EQ("<RTL/><B><I>a<U>b</U>c</I></B>", tree.write());

    // Starts as a pointer that is not null, so the null afterwards can only have been set by the
    // failing call.
    char* out = reinterpret_cast<char*>(1);
    EXPECT_EQ(0, rtf_write(nullptr, &out));
    EXPECT_EQ(nullptr, out);
}

TEST(Markup, ReplaceRangeMovesRuns)
{
    struct Case {
        const char* text;
        int start, length; // a B run
        int position, count;
        const char* insert;
        // The number of characters put in when the edit is made. A pure deletion gives 0, but so
        // does the refused edit in the last case, so 0 alone does not tell the two apart.
        int answer;
        const char* result;
        const char* runs;
    };
    // Runs shrink by what is cut out of them and shift by what goes before them. Taking 3
    // characters at 2 from "abcdef" leaves the run 0 3 with 0 2; taking 2 at 1 moves the run 4 2
    // to 2 2. Text that replaces the end of a run belongs to it: the run 1 2 loses one character,
    // gains two and ends as 1 3.
    const Case cases[] = {
        {"abcd", 2, 2, 2, 0, "XY", 2, "abXYcd", "B 2 4"},   // widens the run starting there
        {"abcd", 0, 2, 2, 0, "XY", 2, "abXYcd", "B 0 2"},   // not the one ending there
        {"abcd", 1, 2, 1, 2, "Z", 1, "aZd", "B 1 1"},
        {"abcdef", 0, 3, 2, 3, nullptr, 0, "abf", "B 0 2"},
        {"abcdef", 4, 2, 1, 2, "", 0, "adef", "B 2 2"},
        {"\xD7\xA9\xD7\x9C\xD7\x95", 1, 2, 2, 1, "ab", 2, "\xD7\xA9\xD7\x9C" "ab", "B 1 3"},
        {"abc", 0, 3, 2, 2, "X", 3, "abc", "B 0 3"},         // past the end: unchanged
        {"a\x80" "c", 0, 3, 0, 1, "X", 0, "a\x80" "c", "B 0 3"}, // invalid lead byte
    };
    for (const Case& c : cases) {
        Tree tree;
        // The text has to be there before the run is added, as the run's numbers refer to its
        // characters.
        rtf_set_text(tree.t, c.text);
        rtf_add_bold(tree.t, c.start, c.length);
        EXPECT_EQ(c.answer, rtf_replace_range(tree.t, c.position, c.count, c.insert)) << c.text;
        EXPECT_EQ(c.result, tree.text()) << c.text;
        EXPECT_EQ(c.runs, tree.runs()) << c.text;
    }
}

TEST(Markup, RightToLeftMarksAndReferences)
{
    Tree tree;
    // The characters are: 0 a mark, 1 the placeholder, 2 a mark, 3 a letter, 4 a mark.
    std::string marked = std::string(kLtr) + "<REF ref=\"1\">-</REF>" + kPop + "\xD7\x90" + kLtr;
    ASSERT_EQ(1, rtf_parse(tree.t, marked.c_str()));
    // The second argument is a number of characters from the start. The first 2 hold one mark, the
    // first 3 hold two, and a number beyond the end counts the whole text.
    EXPECT_EQ(0, rtf_count_marks(tree.t, 0));
    EXPECT_EQ(1, rtf_count_marks(tree.t, 1));
    EXPECT_EQ(1, rtf_count_marks(tree.t, 2));
    EXPECT_EQ(2, rtf_count_marks(tree.t, 3));
    EXPECT_EQ(3, rtf_count_marks(tree.t, 100));
    EXPECT_EQ(1, rtf_find_run(tree.t, "REF")->start);

    // Deleting the marks around a reference keeps it on its placeholder.
    EXPECT_EQ(0, rtf_delete_range(tree.t, 2, 1));
    EXPECT_EQ(0, rtf_delete_range(tree.t, 0, 1));
    EXPECT_EQ("<REF ref=\"1\">-</REF>\xD7\x90\xE2\x80\xAD", tree.write());

    Tree invalid;
    rtf_set_text(invalid.t, "\xE2\x80\xAD\xFF");
    // The text does begin with a mark, but one invalid byte after it brings the whole count to 0.
    EXPECT_EQ(0, rtf_count_marks(invalid.t, 5));
}

TEST(Markup, MarksAroundReferences)
{
    Tree tree;
    ASSERT_EQ(1, rtf_parse(tree.t, "<RTL/>\xD7\x90 <REF ref=\"1\">-</REF> <B>x<REF ref=\"2\">-</REF></B>"));
    auto* ref = static_cast<RtfReference*>(rtf_run_data(rtf_find_run(tree.t, "REF")));
    // These two values are not part of the markup. If marking rebuilt the references from text
    // alone, they would be lost, and the loop below would show it.
    ref->value.kind = 0;
    ref->highlighted = 1;
    // Copied out because the reference is looked up again by its number after the marking, instead
    // of relying on the old pointer.
    int32_t slot = ref->slot;

    ASSERT_EQ(1, rtf_mark_references(tree.t, 1));
    EXPECT_EQ(std::string("<RTL/>\xD7\x90 ") + kLtr + "<REF ref=\"1\">-</REF>" + kPop + " <B>x" + kLtr +
                  "<REF ref=\"2\">-</REF>" + kPop + "</B>",
              tree.write());
    // The first six characters are the letter, a space, a mark, the placeholder, a mark and a
    // space.
    EXPECT_EQ(2, rtf_count_marks(tree.t, 6));
    for (TextRun* r = tree.t->runs; r; r = r->next)
        if (std::string(r->tag) == "REF" && static_cast<RtfReference*>(r->attribute.data)->slot == slot) {
            EXPECT_EQ(0, static_cast<RtfReference*>(r->attribute.data)->value.kind) << "the record is kept";
            EXPECT_EQ(1, static_cast<RtfReference*>(r->attribute.data)->highlighted);
        }
    std::string marked = tree.write();
    // A second call succeeds and adds nothing, so callers may ask for marks without knowing
    // whether they are there.
    EXPECT_EQ(1, rtf_mark_references(tree.t, 1));
    EXPECT_EQ(marked, tree.write()) << "marked once only";

    // With 0 the marks are taken out again and the markup is the same as at the start.
    ASSERT_EQ(1, rtf_mark_references(tree.t, 0));
    EXPECT_EQ("<RTL/>\xD7\x90 <REF ref=\"1\">-</REF> <B>x<REF ref=\"2\">-</REF></B>", tree.write());
    EXPECT_EQ(0, rtf_count_marks(tree.t, 100));

    Tree open;
    ASSERT_EQ(1, rtf_parse(open.t, "a"));
    rtf_add_reference(open.t, 0, 1);
    // Replacing the text leaves the reference's run in the list, now without a character to stand
    // on.
    rtf_set_text(open.t, "");
    EXPECT_EQ(1, rtf_mark_references(open.t, 1)) << "no placeholder: nothing written, nothing to wrap";
    EXPECT_EQ(0, rtf_mark_references(nullptr, 1));

    Tree unclosed; // "<REF" in a face opens no element that ever closes
    rtf_set_text(unclosed.t, "a");
    rtf_add_font(unclosed.t, 0, 1, "<REF", 9);
    // Kept for comparison: a call that fails must leave the tree as it was.
    std::string before = unclosed.write();
    EXPECT_EQ(0, rtf_mark_references(unclosed.t, 1));
    EXPECT_EQ(before, unclosed.write());
}

TEST(Markup, EditingRuns)
{
    Tree tree;
    // The text is "a-b-c": the font covers 0 to 3, the references stand at 1 and 3, and the bold
    // run at 4.
    ASSERT_EQ(1, rtf_parse(tree.t, "<FONT face=\"A\" size=\"9\">a<REF ref=\"1\">-</REF>b<REF ref=\"2\">-</REF></FONT>"
                                   "<B>c</B>"));
    rtf_set_font_face(tree.t, "Arial");
    // Sizes are cut to whole numbers here too: 14.9 is written as 14.
    rtf_set_font_size(tree.t, 14.9);
    // Only the run goes. The hyphen that held its place stays in the text as an ordinary
    // character.
    EXPECT_EQ(1, rtf_remove_reference_at(tree.t, 3));
    EXPECT_EQ("<FONT face=\"Arial\" size=\"14\">a<REF ref=\"1\">-</REF>b-</FONT><B>c</B>", tree.write());

    rtf_add_bold(tree.t, 0, 1);
    RunList* bold = rtf_find_runs(tree.t, "B");
    ASSERT_NE(nullptr, bold);
    ASSERT_EQ(2, bold->count);
    EXPECT_EQ(0, rtf_run_list_at(bold, 0)->start) << "newest first";
    // An index equal to the count is already outside and gives null.
    EXPECT_EQ(nullptr, rtf_run_list_at(bold, 2));
    // Frees the list, not the runs in it, which the tree still holds and counts below.
    rtf_free_run_list(bold);
    // No match gives a null pointer instead of an empty list, so callers have to test for it.
    EXPECT_EQ(nullptr, rtf_find_runs(tree.t, "SUP"));
    EXPECT_EQ(2, rtf_remove_runs(tree.t, "B"));
    EXPECT_EQ("FONT 0 4, REF 1 1", tree.runs());

    Tree copy;
    // The helper has already made an empty tree, which would leak if the pointer were simply
    // replaced.
    rtf_free(copy.t);
    copy.t = rtf_clone(tree.t);
    ASSERT_NE(nullptr, copy.t);
    EXPECT_EQ("REF 1 1, FONT 0 4", copy.runs()) << "the copy's list is reversed";
    EXPECT_EQ(tree.write(), copy.write());
    // The copy has font data of its own; shared data would be freed twice when both trees go.
    EXPECT_NE(rtf_run_data(rtf_find_run(tree.t, "FONT")), rtf_run_data(rtf_find_run(copy.t, "FONT")));
}

TEST(Markup, SortsRunsInOpeningAndClosingOrder)
{
    Tree tree;
    rtf_set_text(tree.t, "abc");
    // The three functions take the same arguments, so one loop can add all three runs over the
    // same character.
    for (auto add : {rtf_add_bold, rtf_add_italic, rtf_add_superscript})
        add(tree.t, 0, 1);
    rtf_add_font(tree.t, 0, 3, "A", 9);
    rtf_add_underline(tree.t, 1, 1);
    rtf_set_right_to_left(tree.t);
    auto order = [&](int closing) {
        std::string s;
        // Room for exactly the six runs added above. One more run in this test needs a larger
        // array and a larger capacity in the view.
        TextRun* items[6];
        int n = 0;
        for (TextRun* r = tree.t->runs; r; r = r->next)
            items[n++] = r;
        // A view over the local array, so it must not be passed to rtf_free_run_list. Sorting it
        // rearranges the pointers and leaves the tree's own list alone.
        RunList view{6, n, items};
        rtf_sort_runs(&view, closing);
        for (int i = 0; i < n; ++i)
            s += std::string(view.items[i]->tag) + " ";
        return s;
    };
    // U starts at 1 and so opens last. Of the runs that start at 0, the mark without length and
    // the longest run come first. Closing is the exact reverse here, so that elements nest.
    EXPECT_EQ("RTL FONT SUP B I U ", order(0));
    EXPECT_EQ("U I B SUP FONT RTL ", order(1));
}

TEST(Markup, FingerprintFollowsWhatIsDrawn)
{
    // Parses into a fresh tree, applies the change if one is given, and returns the digest. The
    // function pointer takes lambdas that capture nothing.
    auto print = [](const char* markup, void (*change)(TextTree*)) {
        Tree tree;
        rtf_parse(tree.t, markup);
        if (change)
            change(tree.t);
        uint8_t digest[16];
        EXPECT_EQ(1, rtf_fingerprint(tree.t, digest));
        // The length is given because a digest may contain zero bytes, which would otherwise end
        // the string early.
        return std::string(reinterpret_cast<char*>(digest), 16);
    };
    const char* base = "<ALIGN type=\"CENTER\"/><FONT face=\"Arial\" size=\"12\"><FC color=\"1 2 3 4\">"
                       "a<REF ref=\"1\">-</REF></FC></FONT>";
    std::string print0 = print(base, nullptr);
    // Two separate trees with equal contents must agree, so addresses cannot be part of the
    // digest.
    EXPECT_EQ(print0, print(base, nullptr));
    // Each differs from the base in a single place: the alignment, the last colour number, the
    // reference number or a letter of the text.
    const char* others[] = {
        "<ALIGN type=\"RIGHT\"/><FONT face=\"Arial\" size=\"12\"><FC color=\"1 2 3 4\">a<REF ref=\"1\">-</REF></FC></FONT>",
        "<ALIGN type=\"CENTER\"/><FONT face=\"Arial\" size=\"12\"><FC color=\"1 2 3 5\">a<REF ref=\"1\">-</REF></FC></FONT>",
        "<ALIGN type=\"CENTER\"/><FONT face=\"Arial\" size=\"12\"><FC color=\"1 2 3 4\">a<REF ref=\"2\">-</REF></FC></FONT>",
        "<ALIGN type=\"CENTER\"/><FONT face=\"Arial\" size=\"12\"><FC color=\"1 2 3 4\">b<REF ref=\"1\">-</REF></FC></FONT>",
    };
    for (const char* other : others)
        EXPECT_NE(print0, print(other, nullptr)) << other;
    EXPECT_NE(print0, print(base, [](TextTree* t) { rtf_set_font_face(t, "Times New Roman"); }));
    EXPECT_NE(print0, print(base, [](TextTree* t) { rtf_set_font_size(t, 13); }));
    uint8_t digest[16];
    EXPECT_EQ(0, rtf_fingerprint(nullptr, digest));
}

TEST(Markup, ComposesFromStyleWords)
{
    struct Case {
        const char* face;
        // Words separated by spaces; the ones that are used here each end with one.
        const char* style;
        const char* made;
    };
    // The composer has an order of its own: RTL and ALIGN stand inside FONT, while the writer puts
    // RTL before it. When left and right are both asked for, no ALIGN is written. Without a face
    // the text comes back bare and the style is ignored.
    const Case cases[] = {
        {"Arial", "", "<FONT face=\"Arial\" size=\"12\">t</FONT>"},
        {"Arial", "bold italic ", "<FONT face=\"Arial\" size=\"12\"><B><I>t</I></B></FONT>"},
        {"Arial", "exponent underline alignment_center righttoleft ",
         "<FONT face=\"Arial\" size=\"12\"><ALIGN type=\"CENTER\"/><RTL/><U><SUP>t</SUP></U></FONT>"},
        {"Arial", "alignment_left alignment_right ", "<FONT face=\"Arial\" size=\"12\">t</FONT>"},
        {nullptr, "bold ", "t"},
    };
    for (const Case& c : cases) {
        // The size 12.5 is written as 12. The result belongs to the caller, who frees it with
        // mem_free.
        char* made = rtf_make_markup(c.face, c.style, 12.5, "t");
        ASSERT_NE(nullptr, made);
        EXPECT_STREQ(c.made, made) << c.style;
        mem_free(made);
    }
    // The same composition around a placeholder, with the reference number always 1 in this form.
    char* ref = rtf_make_reference_markup("Arial", "bold ", 10);
    EXPECT_STREQ("<FONT face=\"Arial\" size=\"10\"><B><REF ref=\"1\">-</REF></B></FONT>", ref);
    mem_free(ref);
}

} // namespace
