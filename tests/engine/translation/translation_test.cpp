// The texts of a figure out for translation and back: the item list, the
// identifiers, the word count, the import with its report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/doc_texts.h"
#include "formats/io_translation.h"
#include "kernel/accessors.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/expression_kind.h"
#include "objects/mcq_kind.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "objects/text_translation.h"
#include "support/fixed_text_host.h"
#include "support/pointer_document.h"

namespace {

// Owns a buffer handed back by the library and releases it with mem_free when the scope ends. A
// null buffer reads as "<null>", so a comparison can tell "no report at all" from an empty report.
struct Text {
    char* text = nullptr;
    ~Text() { mem_free(text); }
    std::string str() const { return text ? text : "<null>"; }
};

class TranslationTest : public PointerDocumentTest {
protected:
    // The base set-up has to come first, since the figure that receives the text host is used
    // right after it.
    void SetUp() override
    {
        PointerDocumentTest::SetUp();
        fixed_text_host_init(&host);
        fig->text_host = &host.host;
    }

    // Registers the object in the figure, then puts it on the active layer, and hands back the
    // same pointer so that creation and placing fit in one expression. The checks are EXPECT
    // because ASSERT needs a function that returns nothing.
    FigObject* place(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        EXPECT_EQ(fig_register_object(obj, fig), 1);
        int32_t layer = 0;
        EXPECT_EQ(fig_get_active_layer(fig, &layer), 1);
        obj_add_layer(obj, layer);
        return obj;
    }

    // Position and markup are both set before the layout update, so the box is computed from the
    // final content. The tests for order rely on x and y given here.
    FigObject* text_at(FigObject* text, double x, double y, const char* markup)
    {
        place(text);
        const Vec2 at = {x, y};
        EXPECT_EQ(txt_set_position(text, &at), 1);
        EXPECT_EQ(txt_set_markup(text, markup), 1);
        txt_update_layout(text, fig, 1);
        return text;
    }

    // The content arrives in a buffer the caller must free; the copy lets it be released here. A
    // null content comes back as an empty string.
    static std::string markup_of(FigObject* text)
    {
        char* m = nullptr;
        obj_get_text_content(text, &m);
        std::string s = m ? m : "";
        mem_free(m);
        return s;
    }

    // The exported list, with its identifiers.
    std::string export_texts(std::vector<int32_t>* ids, int32_t* words = nullptr)
    {
        int32_t* list = nullptr;
        int32_t count = 0, report = 0;
        Text out;
        out.text = doc_export_texts(doc.get(), &list, &count, &report, nullptr);
        // The identifiers are copied before the list is freed. One identifier stands for one
        // object, so a question with several sub-items such as 4.0 and 4.1 takes a single entry.
        ids->assign(list, list + count);
        mem_free(list);
        if (words)
            *words = report;
        return out.str();
    }

    // Positions in ids must match the item numbers in the text, as the export delivered them. An
    // import without any problem returns "<null>", through Text.
    std::string import_texts(const std::string& text, const std::vector<int32_t>& ids, int32_t* changed = nullptr)
    {
        Text report;
        report.text = doc_import_texts(doc.get(), text.c_str(), ids.data(), int32_t(ids.size()), changed);
        return report.str();
    }

    // Builds one block of the exchange format. item("2", "Left one", "Gauche") gives the original
    // under "@original 2@", the translation under "@traduction 2@", then two blank lines. A fresh
    // export carries the same text in both halves.
    static std::string item(const std::string& label, const std::string& original, const std::string& translation)
    {
        return "@original " + label + "@\n" + original + "\n@traduction " + label + "@\n" + translation + "\n\n\n";
    }

    // The figure keeps a pointer into this member, so it lives in the fixture and not in a local
    // of SetUp.
    FixedTextHost host;
};

TEST_F(TranslationTest, VisibleTextsGoOutInReadingOrderAndComeBackLive)
{
    FigObject* a = place(obj_create_freenumber(fig->objects, 3));
    FigObject* b = place(obj_create_freenumber(fig->objects, 4));
    // Starts with empty markup because the final markup names reference slots 1 and 2, which are
    // filled by the loop below.
    FigObject* sides = text_at(obj_create_freetext(fig->objects), -2, 3, "");
    // The order matters: a takes slot 1 and b takes slot 2, which the checks after the import rely
    // on.
    for (FigObject* n : {a, b}) {
        int32_t slot = 0;
        ASSERT_EQ(obj_add_reference(n, sides, &slot), REF_ADDED);
    }
    ASSERT_EQ(txt_set_markup(sides, "<FONT face=\"Times New Roman\" size=\"24\"><FC color=\"255 0 0 255\">"
                                    "<I>Sides <REF ref=\"1\">-</REF> and <REF ref=\"2\">-</REF></I></FC></FONT>"),
              1);
    // Created before "Left one" but further right on the same line, y = 2, so it must be exported
    // after it. Its escaped brackets go out as plain < and >.
    FigObject* note = text_at(obj_create_freetext_note(fig->objects), 1, 2,
                              "<FONT face=\"Arial\" size=\"18\">Read &lt;this&gt; first</FONT>");
    text_at(obj_create_freetext(fig->objects), -3, 2, "<FONT face=\"Arial\" size=\"18\">Left one</FONT>");
    // A bare number, and below it a bare unit: neither may appear in the export.
    text_at(obj_create_freetext(fig->objects), 0, 1, "<FONT face=\"Arial\" size=\"18\">12</FONT>");
    text_at(obj_create_freetext(fig->objects), 0, 0.5, "<FONT face=\"Arial\" size=\"18\">cm</FONT>");
    FigObject* question = place(obj_create_freemcq(fig->objects));
    // The answer "33" is not worth translating, so it gets no item. "That one" is the third
    // response but carries the label 4.2, which means labels count exported answers and not
    // positions in the question.
    ASSERT_EQ(obj_set_mcq_from_text(question, "question(text=\"Which one?\");response(text=\"This\");"
                                              "response(text=\"33\");response(text=\"That one\");"),
              1);
    const Vec2 corner = {-4, -1};
    ASSERT_EQ(obj_set_mcq_position(question, &corner), 1);
    obj_recompute(question);
    FigObject* expression = place(obj_create_expression(fig->objects, "2*x"));
    // A text glued from an expression is on the figure too, yet the expected list has no item for
    // it.
    place(obj_create_gluetext(fig->objects, 1, &expression));

    std::vector<int32_t> ids;
    int32_t words = 0;
    const std::string exported = export_texts(&ids, &words);
    // The list opens with a UTF-8 byte order mark. Items run from the top down: y = 3, then the
    // two texts at y = 2 from left to right, then the question at y = -1.
    EXPECT_EQ(exported, "\xEF\xBB\xBF" + item("1", "Sides @1@ and @2@", "Sides @1@ and @2@") +
                            item("2", "Left one", "Left one") + item("3", "Read <this> first", "Read <this> first") +
                            item("4.0", "Which one?", "Which one?") + item("4.1", "This", "This") +
                            item("4.2", "That one", "That one"));
    // Six blocks but four identifiers, as the three blocks of the question share one.
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], sides->id);
    EXPECT_EQ(ids[2], note->id);
    EXPECT_EQ(ids[3], question->id);
    // References count as words, as the translator sees them.
    EXPECT_EQ(words, 14);

    const TextData* note_box = obj_text_data(note);
    // The right and top edges are noted before the import, because the translation changes the
    // width of the box and the same note_box is read again afterwards.
    const double note_right = note_box->x + note_box->width, note_top = note_box->y + note_box->height;
    int32_t changed = 0;
    const std::string report =
        import_texts(item("1", "Sides @1@ and @2@", "Côtés @1@ et @2@") + item("2", "Left one", "Gauche") +
                         item("3", "Read <this> first", "\xd7\xa7\xd7\xa8\xd7\x90 <this>") +
                         item("4.0", "Which one?", "Lequel ?") + item("4.1", "This", "Celui-ci") +
                         item("4.2", "That one", "Celui-là"),
                     ids, &changed);
    EXPECT_EQ(report, "<null>");
    // A flag and not a count: it is 1 although several texts were replaced.
    EXPECT_EQ(changed, 1);
    // French keeps its italic, its colour and its font, and reads left to
    // right; the references are live again.
    EXPECT_EQ(markup_of(sides), "<FONT face=\"Times New Roman\" size=\"24\"><FC color=\"255 0 0 255\"><I>C\xc3\xb4t\xc3\xa9s "
                                "<REF ref=\"1\">-</REF> et <REF ref=\"2\">-</REF></I></FC></FONT>");
    // The markers @1@ and @2@ must lead back to the same objects, in the same slots, as before the
    // export.
    EXPECT_EQ(obj_reference_by_slot(sides, 1), a);
    EXPECT_EQ(obj_reference_by_slot(sides, 2), b);
    // Hebrew reads right to left and keeps the note's right edge.
    EXPECT_NE(markup_of(note).find("<RTL/>"), std::string::npos) << markup_of(note);
    // The translator typed plain brackets; they have to be escaped again, or they would be read as
    // markup.
    EXPECT_NE(markup_of(note).find("&lt;this&gt;"), std::string::npos) << markup_of(note);
    EXPECT_DOUBLE_EQ(note_box->x + note_box->width, note_right);
    EXPECT_DOUBLE_EQ(note_box->y + note_box->height, note_top);
    char* question_text = nullptr;
    obj_get_mcq_question_text(question, &question_text);
    EXPECT_STREQ(question_text, "Lequel ?");
    mem_free(question_text);
    const McqData* q = obj_mcq_data(question);
    EXPECT_STREQ(q->responses[0].text, "Celui-ci");
    EXPECT_STREQ(q->responses[1].text, "33") << "the answer not exported keeps its text";
    // Label 4.2 has to find its way to the third response, past the one that was left out.
    EXPECT_STREQ(q->responses[2].text, "Celui-l\xc3\xa0");
}

TEST_F(TranslationTest, ImportReportsEachProblemAndGoesOn)
{
    FigObject* one = text_at(obj_create_freetext(fig->objects), 0, 3, "<FONT face=\"Arial\" size=\"18\">One</FONT>");
    FigObject* two = text_at(obj_create_freetext(fig->objects), 0, 2, "<FONT face=\"Arial\" size=\"18\">Two</FONT>");
    // The import looks objects up by identifier, so both texts need one before the array below is
    // filled.
    obj_assign_id(fig->objects, one);
    obj_assign_id(fig->objects, two);
    // Item n uses entry n - 1. Entry 3 is 0, no identifier at all, and entry 4 names an object
    // that the figure does not hold; item 9 lies past the end.
    const int32_t ids[] = {one->id, two->id, 0, 987654};
    struct Case {
        std::string text;
        std::string report;
        std::string one, two;
    };
    const std::string un = "<FONT face=\"Arial\" size=\"18\">Un</FONT>";
    const std::string deux = "<FONT face=\"Arial\" size=\"18\">Deux</FONT>";
    const std::string kept_one = "<FONT face=\"Arial\" size=\"18\">One</FONT>";
    const std::string kept_two = "<FONT face=\"Arial\" size=\"18\">Two</FONT>";
    // A gap gives one warning for the first number skipped: after item 4, item 9 reports index 5
    // only. A broken tag aborts, but items read before it stay imported. A one-letter or empty
    // translation keeps the old text without a report. In the last case the carriage returns are
    // dropped and the "@comment" line ends the text of item 1.
    const Case cases[] = {
        {"@traduction 1@\nUn\n@traduction 2@\nDeux\n", "<null>", un, deux},
        {"@traduction 2@\nDeux\n", "WARNING: index 1 is missing\n", kept_one, deux},
        {"@traduction 1@\nUn\n@traduction 3@\nTrois\n@traduction 4@\nQuatre\n@traduction 9@\nNeuf\n",
         "WARNING: index 2 is missing\nERROR: identifier of item 3 wrong\n"
         "ERROR: Traduction 4 not imported (Object 987654 not found), keeping original text\n"
         "WARNING: index 5 is missing\nERROR: identifier of item 9 wrong\n",
         un, kept_two},
        {"@traduction 1@\nUn\n@traduction@\nDeux\n",
         "ERROR: cannot find index of item 2 in translation tag. Aborting...\n", un, kept_two},
        {"@traduction 1@\nUn\n@traduction 2\nDeux\n",
         "ERROR: missing @ in translation tag at index 2 not found in translation tag. Aborting...\n", un, kept_two},
        {"@traduction @\nUn\n", "ERROR: missing index of item 1 in translation tag. Aborting...\n", kept_one,
         kept_two},
        {"@traduction 1@\nU\n@traduction 2@\n\n", "<null>", kept_one, kept_two},
        {"@traduction 1@\r\nUn\r\n@comment\n@traduction 2@", "<null>", un, kept_two},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both texts are reset for each case, since the previous one may have translated them.
        ASSERT_EQ(txt_set_markup(one, kept_one.c_str()), 1);
        ASSERT_EQ(txt_set_markup(two, kept_two.c_str()), 1);
        int32_t changed = 0;
        Text report;
        report.text = fig_import_texts(c.text.c_str(), fig, ids, 4, &changed);
        EXPECT_EQ(report.str(), c.report);
        EXPECT_EQ(markup_of(one), c.one);
        EXPECT_EQ(markup_of(two), c.two);
        // After an abort the flag still tells the truth: with "Un" imported and item 2 refused it
        // is 1.
        EXPECT_EQ(changed, c.one != kept_one || c.two != kept_two);
    }
}

TEST_F(TranslationTest, ItemsFollowPagesThenLinesThenTheReadingDirection)
{
    FigObject* left = text_at(obj_create_freetext(fig->objects), -3, 2, "<FONT face=\"Arial\" size=\"18\">Left</FONT>");
    FigObject* right = text_at(obj_create_freetext(fig->objects), 3, 2, "<FONT face=\"Arial\" size=\"18\">Right</FONT>");
    FigObject* low = text_at(obj_create_freetext(fig->objects), 0, -2, "<FONT face=\"Arial\" size=\"18\">Low</FONT>");
    FigObject* shared = text_at(obj_create_freetext(fig->objects), 0, -3, "<FONT face=\"Arial\" size=\"18\">Both</FONT>");
    int32_t layer = 0;
    ASSERT_EQ(fig_get_active_layer(fig, &layer), 1);
    // This text stands on two layers. It is the lowest of the four, at y = -3, yet both expected
    // orders put it first, so the layers weigh more than the height.
    obj_add_layer(shared, layer + 100);
    const int32_t pages[] = {layer + 50, layer};
    struct Case {
        int32_t rtl;
        std::vector<FigObject*> order;
    };
    // Only left and right trade places with the reading direction; low stays after them because
    // its line comes later.
    const Case cases[] = {{0, {shared, left, right, low}}, {1, {shared, right, left, low}}};
    for (const Case& c : cases) {
        int32_t* ids = nullptr;
        int32_t count = 0, assigned = 0;
        Text out;
        out.text = fig_export_texts(nullptr, fig, 2, pages, c.rtl, &ids, &count, &assigned);
        // An ASSERT, because the loop below indexes both ids and the expected order with count.
        ASSERT_EQ(count, 4);
        for (int32_t i = 0; i < count; ++i)
            EXPECT_EQ(ids[i], c.order[size_t(i)]->id) << "rtl " << c.rtl << " item " << i;
        // The case with rtl 0 must run first: it gives the objects their identifiers, and the
        // second export finds them in place and assigns none.
        EXPECT_EQ(assigned, c.rtl == 0) << "identifiers are given once";
        mem_free(ids);
    }
}

TEST_F(TranslationTest, WhatIsWorthTranslating)
{
    struct Case {
        const char* text;
        bool translatable;
    };
    // A text needs more than one character and at least one letter, and must not be a unit: "dam"
    // is refused, "dame" passes. An entity stands for its character, so "&lt;x" passes while
    // "&lt;&lt;" has no letter. "m\xb2" checks a unit whose exponent is a single byte.
    const Case cases[] = {
        {"a", false},      {"ab", true},         {"12", false},  {"12a", true}, {"cm", false},
        {"cm2", false},    {"kg", false},        {"m\xb2", false}, {"dam", false}, {"dame", true},
        {"min", false},    {"&lt;&gt;", false},  {"&lt;x", true}, {"&lt;&lt;", false}, {"m/s", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(txt_is_translatable(c.text), c.translatable) << c.text;
    // Two, words, and, more: the number 12 and the unit cm add nothing.
    EXPECT_EQ(txt_count_words("Two words<br/>and 12 cm<wr>more"), 4);
    // Accents alone must not switch the direction, while a single right-to-left letter after Latin
    // text is enough.
    EXPECT_FALSE(txt_has_right_to_left_script("Côté déjà"));
    EXPECT_TRUE(txt_has_right_to_left_script("x \xd8\xa8"));
    EXPECT_TRUE(txt_has_right_to_left_script("\xd7\xa9"));
}

} // namespace
