// Numbers typed into texts becoming fractions: the "/" key on a number zone,
// the bar and terms following what is typed, Up and Down between the
// terms, dissolving, and the checks of typed and pasted numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/doc_keys.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/doc_text_entry.h"
#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/delete_selection.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/fraction.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/fraction_build.h"
#include "objects/fraction_edit.h"
#include "objects/rich_text.h"
#include "objects/text_edit.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "objects/text_reference.h"
#include "objects/text_services.h"
#include "support/fixed_text_host.h"

namespace {

struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};

// Copies the engine's buffer into a string and frees it, so callers own nothing; a null buffer
// becomes an empty string. Arial at 18 is also what the tests pass to txt_measure_text, and the
// expected widths hold only while the two agree.
std::string markup_of(const char* plain)
{
    char* markup = rtf_make_markup("Arial", "", 18, plain);
    std::string copy = markup ? markup : "";
    mem_free(markup);
    return copy;
}

// Gives each test a new document whose figure takes its text services from a fixed host. What a
// user would have typed is put in host.typed as markup, and the tests then drive the engine
// through key releases, doc_edit_fraction_update or the end of editing.
class Fractions : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixed_text_host_init(&host);
        doc.reset(doc_create(DOC_PROFILE_CREATOR));
        ASSERT_NE(doc, nullptr);
        fig = doc->figure;
        fig->text_host = &host.host;
        // The "/" key is refused under the pointer tool, so the text tool is the starting point;
        // tests that need the pointer switch to it themselves.
        fig->current_tool = TOOL_CMD_TEXT;
    }

    // Compares addresses and does not look inside obj, so it may be asked about an object that has
    // already been freed.
    bool alive(FigObject* obj) const
    {
        for (FigObject* o = fig->objects->first; o; o = o->next)
            if (o == obj)
                return true;
        return false;
    }

    // A zone of 6 by 2 at the origin showing the text, being edited with
    // the text typed.
    FigObject* edited_zone(const char* plain)
    {
        FigObject* zone = obj_create_freetext_zone(fig->objects);
        EXPECT_NE(zone, nullptr);
        EXPECT_EQ(fig_adopt_new_object(fig, zone), 1);
        const Vec2 at = {0, 0};
        txt_set_position(zone, &at);
        txt_set_size(zone, 6, 2);
        EXPECT_EQ(txt_set_markup(zone, markup_of(plain).c_str()), 1);
        EXPECT_EQ(txt_begin_edit(fig, zone, nullptr), 1);
        // The editor's contents are separate from the markup stored in the zone. Later tests
        // change host.typed alone to act as if the user had typed something else.
        host.typed = markup_of(plain);
        return zone;
    }

    // "12" typed into a zone, then "/": the fraction zone.
    FigObject* fraction_zone()
    {
        // If the key is refused the zone has no fraction and the result is null, so callers assert
        // on it before they go on.
        FigObject* zone = edited_zone("12");
        EXPECT_TRUE(doc_key_release(doc.get(), ENGINE_KEY_DIVIDE, 0));
        return obj_get_fraction(zone);
    }

    // The middle of what the text shows (a term: its number's value), as
    // the fraction measures it.
    double centre(FigObject* text) const
    {
        char* plain = nullptr;
        // A term holds a reference to its number, and the plain text of a reference is just "-".
        // Measuring that would give the wrong width, so the number's own text is measured instead;
        // texts without a reference, such as the bar, use their plain text.
        FigObject* number = obj_reference_at(0, text);
        if (number)
            obj_number_to_text(number, nullptr, &plain);
        else
            txt_get_plain_text(text, &plain, fig);
        double w = 0, h = 0;
        txt_measure_text(fig, &w, &h, plain, "Arial", "", 18);
        mem_free(plain);
        // Uses the measured text and not the stored box: a text at x = 1 that measures 3 wide has
        // its middle at 2.5, whatever its box width is.
        return obj_text_data(text)->x + w / 2;
    }

    // Members are destroyed in reverse order, so the document goes before the host its figure
    // points to. Swapping these two would leave that pointer dangling while doc_delete runs.
    FixedTextHost host;
    std::unique_ptr<DocRecord, DocDeleter> doc;
    Figure* fig = nullptr;
};

TEST_F(Fractions, SlashInANumberZoneMakesAFractionZoneWithItsDenominatorEdited)
{
    FigObject* fraction = fraction_zone();
    ASSERT_NE(fraction, nullptr);
    // The four members are the numerator, the bar, the denominator and the zone itself. A fraction
    // made from a number's label has three, since it has no zone.
    EXPECT_EQ(obj_get_member_count(fraction), 4);
    FigObject* numerator = obj_get_fraction_numerator(fraction);
    FigObject* denominator = obj_get_fraction_denominator(fraction);
    FigObject* bar = obj_get_fraction_text(fraction);
    ASSERT_TRUE(numerator && denominator && bar);
    const NumberValue* value = obj_number_value(obj_reference_at(0, numerator));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->value, 12.0);
    EXPECT_EQ(fig->edit_text, denominator);

    double w12 = 0, h = 0;
    txt_measure_text(fig, &w12, &h, "12", "Arial", "", 18);
    // The bar is laid out before its width is read, so that the comparison uses an up-to-date box.
    txt_layout(bar, fig);
    EXPECT_GE(obj_text_data(bar)->width, w12);
}

TEST_F(Fractions, SlashIsRefusedOutsideANumberTextOrATextTool)
{
    // Here the tool is right and the text is wrong. The second half turns this round: "12" would
    // be accepted, so the pointer tool alone explains the refusal.
    edited_zone("twelve");
    EXPECT_FALSE(doc_key_release(doc.get(), ENGINE_KEY_DIVIDE, 0));
    EXPECT_EQ(obj_get_fraction(fig->edit_text), nullptr);

    fig->current_tool = TOOL_CMD_POINTER;
    FigObject* zone = edited_zone("12");
    EXPECT_FALSE(doc_key_release(doc.get(), ENGINE_KEY_DIVIDE, 0));
    EXPECT_EQ(obj_get_fraction(zone), nullptr);
}

TEST_F(Fractions, AWiderDenominatorRecentresTheNumeratorAndTheBarStopsAt50)
{
    FigObject* fraction = fraction_zone();
    ASSERT_NE(fraction, nullptr);
    FigObject* numerator = obj_get_fraction_numerator(fraction);
    FigObject* denominator = obj_get_fraction_denominator(fraction);
    FigObject* bar = obj_get_fraction_text(fraction);

    EXPECT_EQ(doc_edit_fraction_update(doc.get(), "123456", 0), 1);
    double typed = 0, h = 0;
    txt_measure_text(fig, &typed, &h, "123456", "Arial", "", 18);
    // The middle is worked out from the typed string, because centre() would measure the number
    // the denominator refers to. The numerator and the bar must both line up with it.
    const double middle = obj_text_data(denominator)->x + typed / 2;
    EXPECT_NEAR(centre(numerator), middle, 1e-9);
    EXPECT_NEAR(centre(bar), middle, 1e-9);
    EXPECT_GT(obj_text_data(bar)->width, typed);

    // Two hundred digits would need a bar far longer than the limit, so the length found below is
    // the limit and not a fit to the text.
    const std::string long_text(200, '9');
    EXPECT_EQ(doc_edit_fraction_update(doc.get(), long_text.c_str(), 0), 1);
    char* plain = nullptr;
    ASSERT_EQ(txt_get_plain_text(bar, &plain, fig), 1);
    const std::string bar_text = plain ? plain : "";
    mem_free(plain);
    // U+2500 takes three bytes in UTF-8, so 50 characters make a string of 150 bytes.
    EXPECT_EQ(bar_text.size(), 50u * 3);  // 50 characters U+2500

    std::string text;
    double width = 0;
    // Asking the builder directly for a width of 1e9 stops at the same 50 characters, which shows
    // that the limit holds in the builder and not just on the typing path.
    ASSERT_EQ(frac_build_bar(fig, "Arial", "", 18, 1e9, 0, nullptr, &text, &width), 1);
    EXPECT_EQ(text.size(), 50u * 3);
}

TEST_F(Fractions, UpAndDownEditTheOtherTerm)
{
    FigObject* fraction = fraction_zone();
    ASSERT_NE(fraction, nullptr);
    FigObject* numerator = obj_get_fraction_numerator(fraction);
    FigObject* denominator = obj_get_fraction_denominator(fraction);
    // The lock is set by hand to check two things: Up still moves editing into a locked term, and
    // the move does not clear the lock.
    numerator->state |= STATE_EDIT_LOCK;
    EXPECT_TRUE(doc_key_release(doc.get(), ENGINE_KEY_UP, 0));
    EXPECT_EQ(fig->edit_text, numerator);
    EXPECT_TRUE(numerator->state & STATE_EDIT_LOCK);
    EXPECT_TRUE(doc_key_release(doc.get(), ENGINE_KEY_DOWN, 0));
    EXPECT_EQ(fig->edit_text, denominator);
}

TEST_F(Fractions, DissolvingByTheNumeratorKeepsIt)
{
    FigObject* fraction = fraction_zone();
    ASSERT_NE(fraction, nullptr);
    doc_stop_text_editing(doc.get());
    FigObject* numerator = obj_get_fraction_numerator(fraction);
    FigObject* bar = obj_get_fraction_text(fraction);
    FigObject* denominator = obj_get_fraction_denominator(fraction);
    // The bar is not a term, so dissolving by it answers 0 and must change nothing; the call on
    // the numerator needs the fraction still whole.
    EXPECT_EQ(frac_dissolve(bar, fig, 1), 0);
    EXPECT_EQ(frac_dissolve(numerator, fig, 1), 1);
    // Only the numerator may be dereferenced from here on. The bar, the denominator and the
    // fraction have left the list, so their old pointers are just compared.
    EXPECT_TRUE(alive(numerator));
    EXPECT_FALSE(numerator->state & STATE_DELETE_MARK_A);
    EXPECT_FALSE(alive(bar));
    EXPECT_FALSE(alive(denominator));
    EXPECT_FALSE(alive(fraction));
    EXPECT_EQ(obj_get_fraction(numerator), nullptr);
}

TEST_F(Fractions, DissolvingAZoneByItsDenominatorPrintsTheWholeNumerator)
{
    // The fraction part is dropped towards zero: -7.9 gives "-7", and -0.5 gives "0" without a
    // minus sign. The values around the 32-bit limits and 1e15 must come out as full digits,
    // neither wrapped nor in exponent form.
    struct Case {
        double value;
        const char* text;
    } const cases[] = {
        {12, "12"},
        {-7.9, "-7"},
        {-0.5, "0"},
        {2147483647.0, "2147483647"},
        {-2147483648.0, "-2147483648"},
        {4294967296.0, "4294967296"},
        {1e15, "1000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(frac_whole_number_text(c.value), c.text);
        FigObject* fraction = fraction_zone();
        ASSERT_NE(fraction, nullptr);
        doc_stop_text_editing(doc.get());
        // The zone is fetched while the fraction still exists; after the dissolve there is no
        // fraction left to ask.
        FigObject* zone = obj_get_fraction_zone_text(fraction);
        FigObject* number = obj_reference_at(0, obj_get_fraction_numerator(fraction));
        ASSERT_EQ(obj_set_number_value(number, c.value), 1);
        EXPECT_EQ(frac_dissolve(obj_get_fraction_denominator(fraction), fig, 1), 1);
        EXPECT_FALSE(alive(fraction));
        ASSERT_TRUE(alive(zone));
        char* plain = nullptr;
        ASSERT_EQ(txt_get_plain_text(zone, &plain, fig), 1);
        EXPECT_EQ(std::string(plain ? plain : ""), c.text);
        mem_free(plain);
    }
    // An infinite value has no digits to print, so the text is empty.
    EXPECT_EQ(frac_whole_number_text(1.0 / 0.0), "");
}

TEST_F(Fractions, DeletingTheNumeratorsNumberDissolvesThroughTheFigure)
{
    FigObject* fraction = fraction_zone();
    ASSERT_NE(fraction, nullptr);
    doc_stop_text_editing(doc.get());
    FigObject* number = obj_reference_at(0, obj_get_fraction_numerator(fraction));
    FigObject* bar = obj_get_fraction_text(fraction);
    // Unlike frac_dissolve, this call leaves the parts on the list and marks them for deletion,
    // which is why their state can still be read below.
    EXPECT_EQ(obj_dissolve_dependent_fractions(fig, number), 1);
    EXPECT_TRUE(bar->state & STATE_DELETE_MARK_A);
    EXPECT_TRUE(fraction->state & STATE_DELETE_MARK_A);
}

TEST_F(Fractions, TypedNumbersOutOfRange)
{
    // Without a decimal mark six digits pass and seven are too many; with one, seven digits before
    // the mark pass and eight do not. Digits after the mark must stay below the zone's decimals:
    // at 2, "12.5" passes and "12.55" does not, while at 3 "12,55" passes. Comma and point count
    // alike, and a minus sign is not a digit. Text that is no number, such as "nan" or "1,2.3", is
    // not out of range.
    struct Case {
        const char* typed;
        int32_t decimals;
        bool out;
    } const cases[] = {
        {"1234567", 2, true},   {"999999", 2, false},    {"1234567.5", 2, false}, {"-1234567", 2, true},
        {"12345678.5", 2, true}, {"12.55", 2, true},     {"12.5", 2, false},      {"12,55", 3, false},
        {"12,555", 3, true},    {"1e999", 2, true},      {"twelve", 2, false},    {"", 2, false},
        {"nan", 2, false},      {",", 2, false},         {".", 2, false},         {"1,2.3", 2, false},
    };
    FigObject* zone = edited_zone("0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Written straight into the zone's record, so one zone serves all the cases; the check has
        // to read the current value at each call.
        obj_zone_data(zone)->value.decimals = c.decimals;
        EXPECT_EQ(doc_edit_number_out_of_range(doc.get(), c.typed), c.out);
    }
    // With another tool, or with no document, the answer is false even for a number that was
    // refused above.
    fig->current_tool = TOOL_CMD_POINTER;
    EXPECT_FALSE(doc_edit_number_out_of_range(doc.get(), "1234567"));
    EXPECT_FALSE(doc_edit_number_out_of_range(nullptr, "1234567"));
}

TEST_F(Fractions, HostileClipboardTextsGetAnAnswer)
{
    const std::string big(1 << 20, '7');
    std::string nested(1 << 20, '(');
    // The explicit length of 4 keeps the zero byte inside the string. The engine receives a C
    // string, so it sees "1" and nothing after it.
    const std::string with_nul("1\0+2", 4);
    const char* const texts[] = {"\xff\xfe\x80", "\xc3", big.c_str(), nested.c_str(), with_nul.c_str(),
                                 ",", ".", "nan", "1e999", "-", "1/0", "2+3*4"};
    edited_zone("0");
    for (const char* text : texts) {
        // The results are ignored on purpose: this loop asks only that every call returns. The
        // answers that matter are checked after it.
        doc_is_valid_expression(doc.get(), text);
        doc_edit_number_out_of_range(doc.get(), text);
        doc_edit_text_overflows(doc.get(), text);
    }
    EXPECT_TRUE(doc_is_valid_expression(doc.get(), "2+3*4"));
    EXPECT_FALSE(doc_is_valid_expression(doc.get(), "x+1"));
    // A million open brackets must be refused. A parser that recursed once for each bracket
    // without a limit could run out of stack here.
    EXPECT_FALSE(doc_is_valid_expression(doc.get(), nested.c_str()));
    EXPECT_TRUE(doc_edit_number_out_of_range(doc.get(), big.c_str()));
    EXPECT_TRUE(doc_edit_text_overflows(doc.get(), big.c_str()));
    EXPECT_FALSE(doc_edit_text_overflows(doc.get(), "1"));
    EXPECT_FALSE(doc_is_valid_expression(nullptr, "1"));
}

}  // namespace

namespace {

// Adds free numbers and their labels to the fixture, for fractions that are not made from a zone.
class CopyTerms : public Fractions {
protected:
    FigObject* adopted(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        EXPECT_EQ(fig_adopt_new_object(fig, obj), 1);
        return obj;
    }
    // Glues a text to the number and makes it show that number by reference. It returns the
    // number, not the label, so that calls can be nested; tests find the label again with
    // obj_referrer_at(0, number).
    FigObject* labelled(FigObject* number)
    {
        FigObject* label = adopted(obj_create_gluetext(fig->objects, 1, &number));
        char* markup = rtf_make_reference_markup("Arial", "", 18);
        EXPECT_EQ(obj_set_text_content(label, markup), 1);
        mem_free(markup);
        int32_t slot = 1;
        EXPECT_EQ(obj_add_reference(number, label, &slot), REF_ADDED);
        return number;
    }
};

TEST_F(CopyTerms, ADenominatorCopyOfZeroLeavesBothCopiesUndefined)
{
    FigObject* a = adopted(obj_create_freenumber(fig->objects, 5));
    FigObject* b = adopted(obj_create_freenumber(fig->objects, 0));
    FigObject* above = labelled(adopted(obj_create_nb_copy(fig->objects, a)));
    FigObject* below = adopted(obj_create_nb_copy(fig->objects, b));
    // Asked before the fraction exists, so the true answers further down can only come from
    // frac_make_from_numbers.
    EXPECT_FALSE(obj_number_in_fraction_term(above));
    FigObject* fraction = frac_make_from_numbers(fig, above, below);
    ASSERT_NE(fraction, nullptr);
    EXPECT_TRUE(obj_number_in_numerator(above));
    EXPECT_TRUE(obj_number_in_denominator(below));
    EXPECT_FALSE(obj_number_in_numerator(below));
    EXPECT_TRUE(obj_number_in_fraction_term(above));

    // Only the denominator is computed, yet the numerator becomes undefined as well, although its
    // own source is still 5.
    ASSERT_EQ(obj_compute_measure(below), 1);
    EXPECT_EQ(obj_number_value(below)->status, NUMBER_UNDEFINED);
    EXPECT_EQ(obj_number_value(above)->status, NUMBER_UNDEFINED);

    // Once the source is 3 the denominator is valid again. It is computed first because the
    // numerator's status depends on it; the numerator then gets back its value of 5.
    ASSERT_EQ(obj_set_number_value(b, 3), 1);
    ASSERT_EQ(obj_compute_measure(below), 1);
    ASSERT_EQ(obj_compute_measure(above), 1);
    EXPECT_EQ(obj_number_value(below)->status, NUMBER_ORDINARY);
    EXPECT_EQ(obj_number_value(above)->status, NUMBER_ORDINARY);
    EXPECT_EQ(obj_number_value(above)->value, 5.0);
}

}  // namespace

namespace {

TEST_F(Fractions, PlusAndMinusStepTheSelectedDecimalsWithinZeroToSeven)
{
    fig->current_tool = TOOL_CMD_POINTER;
    FigObject* number = obj_create_freenumber(fig->objects, 1.5);
    ASSERT_EQ(fig_adopt_new_object(fig, number), 1);
    ASSERT_EQ(obj_set_decimals(number, 6), 1);
    fig_select_object(fig, number, 1);
    // The steps build on each other from 6 decimals: the first plus reaches 7, the second is not
    // handled and leaves 7, and the minus goes back to 6. Reordering them changes what is
    // expected.
    struct Step {
        int32_t key;
        bool handled;
        int32_t decimals;
    } const steps[] = {
        {ENGINE_KEY_PLUS, true, 7}, {ENGINE_KEY_PLUS, false, 7}, {ENGINE_KEY_MINUS, true, 6}};
    for (const Step& s : steps) {
        doc_key_press(doc.get(), s.key, 0);
        EXPECT_EQ(doc_key_release(doc.get(), s.key, 0), s.handled);
        EXPECT_EQ(obj_number_value(number)->decimals, s.decimals);
    }
}

}  // namespace

namespace {

TEST_F(CopyTerms, SlashInAFreeNumbersLabelMakesAFractionAndLeavingReturnsRightOfIt)
{
    FigObject* number = labelled(adopted(obj_create_freenumber(fig->objects, 3)));
    FigObject* label = obj_referrer_at(0, number);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(txt_begin_edit(fig, label, nullptr), 1);
    EXPECT_TRUE(doc_key_release(doc.get(), ENGINE_KEY_DIVIDE, 0));
    FigObject* fraction = obj_get_fraction(label);
    ASSERT_NE(fraction, nullptr);
    // The label itself becomes the numerator, and no zone is involved, so there are three members
    // where a fraction from a number zone has four.
    EXPECT_EQ(obj_get_member_count(fraction), 3);
    EXPECT_EQ(obj_get_fraction_numerator(fraction), label);
    EXPECT_EQ(fig->edit_text, obj_get_fraction_denominator(fraction));
    // A fraction's part does not become a fraction again.
    EXPECT_FALSE(doc_key_release(doc.get(), ENGINE_KEY_DIVIDE, 0));

    // The last argument is 1 here, where the other calls pass 0, and editing goes from the
    // denominator back to the label on the left.
    EXPECT_EQ(doc_edit_fraction_update(doc.get(), "4", 1), 1);
    EXPECT_EQ(fig->edit_text, label);
    doc_stop_text_editing(doc.get());
    // With no text being edited there is no fraction to update, so the answer is 0.
    EXPECT_EQ(doc_edit_fraction_update(doc.get(), "4", 0), 0);
}

TEST_F(CopyTerms, ATrueOrFalseNumbersLabelMakesNoFraction)
{
    FigObject* number = labelled(adopted(obj_create_freenumber(fig->objects, 1)));
    // The setup matches the previous test except for this type, so the refusal below can have no
    // other cause.
    obj_number_value(number)->value_type = NUMBER_BOOLEAN;
    FigObject* label = obj_referrer_at(0, number);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(txt_begin_edit(fig, label, nullptr), 1);
    EXPECT_FALSE(doc_key_release(doc.get(), ENGINE_KEY_DIVIDE, 0));
    EXPECT_EQ(obj_get_fraction(label), nullptr);
}

}  // namespace

namespace {

TEST_F(Fractions, LayoutCentresTheNarrowerTermAndGrowsTheZone)
{
    FigObject* fraction = fraction_zone();
    ASSERT_NE(fraction, nullptr);
    doc_stop_text_editing(doc.get());
    FigObject* numerator = obj_get_fraction_numerator(fraction);
    FigObject* denominator = obj_get_fraction_denominator(fraction);
    FigObject* bar = obj_get_fraction_text(fraction);
    FigObject* zone = obj_get_fraction_zone_text(fraction);
    // Nine digits make the denominator wider than the "12" above it, so the numerator is the term
    // that has to move.
    ASSERT_EQ(obj_set_number_value(obj_reference_at(0, denominator), 123456789), 1);
    obj_list_recompute_all(fig->objects, nullptr);
    // A copy, not a pointer: the layout writes to the zone's own record, and the old position and
    // height are needed afterwards.
    const TextData before = *obj_text_data(zone);

    EXPECT_EQ(frac_layout(fig, numerator, 1), 1);
    EXPECT_NEAR(centre(numerator), centre(denominator), 1e-9);
    EXPECT_NEAR(centre(bar), centre(numerator), 1e-9);
    double space = 0, h = 0, wd = 0;
    txt_measure_text(fig, &space, &h, " ", "Arial", "", 18);
    // The wider term is not centred. It starts one space to the right of the zone's old left edge,
    // and the narrower term follows its middle.
    EXPECT_NEAR(obj_text_data(denominator)->x, before.x + space, 1e-9);
    const TextData* n = obj_text_data(numerator);
    // Larger y is higher on the page, so the order from the top is numerator, bar, denominator.
    EXPECT_LT(obj_text_data(bar)->y, n->y);
    EXPECT_LT(obj_text_data(denominator)->y, obj_text_data(bar)->y);
    const TextData* z = obj_text_data(zone);
    EXPECT_GE(z->width, obj_text_data(bar)->width);
    // y is the bottom edge, so the top is y + height. A zone at y = 0 with height 2 that grows to
    // 3 must move to y = -1 to keep its top at 2.
    EXPECT_NEAR(z->y + z->height, before.y + before.height, 1e-9) << "the top edge stays";
    txt_measure_text(fig, &wd, &h, "123456789", "Arial", "", 18);
    EXPECT_GT(obj_text_data(bar)->width, wd);
    // The zone is not null at this point, so the call gets a new free text. It belongs to no
    // fraction, and the layout answers 0.
    EXPECT_EQ(frac_layout(fig, zone == nullptr ? nullptr : obj_create_freetext(fig->objects), 1), 0);
}

}  // namespace

namespace {

TEST_F(Fractions, DissolvingForTheDenominatorsNumberGivesTheZoneItsNumberBack)
{
    FigObject* fraction = fraction_zone();
    ASSERT_NE(fraction, nullptr);
    doc_stop_text_editing(doc.get());
    FigObject* zone = obj_get_fraction_zone_text(fraction);
    FigObject* numerator = obj_get_fraction_numerator(fraction);
    FigObject* bar = obj_get_fraction_text(fraction);
    FigObject* denominator = obj_get_fraction_denominator(fraction);
    FigObject* below = obj_reference_at(0, denominator);
    EXPECT_EQ(obj_dissolve_dependent_fractions(fig, below), 1);
    // Every part but the zone is marked. The zone survives and shows the numerator's "12" as its
    // own text again.
    for (FigObject* going : {numerator, bar, denominator, fraction})
        EXPECT_TRUE(going->state & STATE_DELETE_MARK_A);
    EXPECT_FALSE(zone->state & STATE_DELETE_MARK_A);
    char* plain = nullptr;
    ASSERT_EQ(txt_get_plain_text(zone, &plain, fig), 1);
    EXPECT_EQ(std::string(plain ? plain : ""), "12");
    mem_free(plain);
}

TEST_F(Fractions, DeletingATermsNumberDissolvesItsFractionInOneUndoStep)
{
    FigObject* fraction = fraction_zone();
    ASSERT_NE(fraction, nullptr);
    doc_stop_text_editing(doc.get());
    FigObject* zone = obj_get_fraction_zone_text(fraction);
    FigObject* below = obj_reference_at(0, obj_get_fraction_denominator(fraction));
    // Delete has to act on the selected object, so the test leaves the text tool before it selects
    // the number.
    fig->current_tool = TOOL_CMD_POINTER;
    const int32_t before = fig->objects->count;
    fig_select_object(fig, below, 1);
    ASSERT_TRUE(doc_key_press(doc.get(), ENGINE_KEY_DELETE, 0));
    doc_key_release(doc.get(), ENGINE_KEY_DELETE, 0);
    EXPECT_FALSE(alive(fraction));
    EXPECT_TRUE(alive(zone));
    EXPECT_EQ(obj_get_fraction(zone), nullptr);
    char* plain = nullptr;
    ASSERT_EQ(txt_get_plain_text(zone, &plain, fig), 1);
    EXPECT_EQ(std::string(plain ? plain : ""), "12");
    mem_free(plain);
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(fig->objects->count, before);
    int32_t fractions = 0;
    // The fraction is looked for afresh in the list, because pointers from before the undo may no
    // longer be valid. The count alone would not show that one of the objects is a fraction again.
    for (FigObject* o = fig->objects->first; o; o = o->next)
        fractions += obj_is_fraction(o) ? 1 : 0;
    EXPECT_EQ(fractions, 1);
}

namespace {

// A free text showing the object through one reference.
FigObject* text_showing(Figure* fig, FigObject* shown)
{
    FigObject* text = obj_create_freetext(fig->objects);
    if (!text || fig_adopt_new_object(fig, text) != 1)
        return nullptr;
    // obj_add_reference reports the slot it used, and the markup must name that slot, so the
    // reference is added before the tree is built.
    int32_t slot = 0;
    if (obj_add_reference(shown, text, &slot) != REF_ADDED)
        return nullptr;
    TextTree* tree = rtf_new();
    char* markup = nullptr;
    rtf_set_text(tree, "x = -");
    // Position 4 is the "-" in "x = -", counted from 0; that character stands for the reference.
    rtf_add_reference(tree, 4, slot);
    rtf_write(tree, &markup);
    txt_set_markup(text, markup);
    mem_free(markup);
    rtf_free(tree);
    return text;
}

// Lists the objects a text shows, in the order they appear. It goes by the REF runs in the markup
// and turns each slot into its object, so a reference the markup does not show is not listed.
std::vector<FigObject*> shown_by(Figure* fig, FigObject* text)
{
    std::vector<FigObject*> shown;
    TextTree* tree = txt_get_tree(fig, text);
    RunList* runs = rtf_find_runs(tree, rtf_tags[RTF_REF]);
    // Sorted so that the result can be compared with an ordered list, numerator before
    // denominator.
    rtf_sort_runs(runs, 0);
    for (int32_t i = 0; runs && i < runs->count; ++i) {
        const RtfReference* ref = static_cast<RtfReference*>(rtf_run_data(rtf_run_list_at(runs, i)));
        shown.push_back(obj_reference_by_slot(text, ref->slot));
    }
    rtf_free_run_list(runs);
    return shown;
}

}  // namespace

TEST_F(Fractions, FreeTextsShowingAZoneFollowItIntoItsFractionAndBack)
{
    FigObject* zone = edited_zone("12");
    FigObject* text = text_showing(fig, zone);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(doc_key_release(doc.get(), ENGINE_KEY_DIVIDE, 0));
    FigObject* fraction = obj_get_fraction(zone);
    ASSERT_NE(fraction, nullptr);
    // Making the fraction leaves the free text as it was. Its reference moves when the edit of the
    // denominator ends, in doc_stop_text_editing below.
    EXPECT_EQ(shown_by(fig, text), std::vector<FigObject*>{zone}) << "retargeted before the edit is applied";
    host.typed = markup_of("5");
    doc_stop_text_editing(doc.get());
    FigObject* top = obj_reference_at(0, obj_get_fraction_numerator(fraction));
    FigObject* below = obj_reference_at(0, obj_get_fraction_denominator(fraction));
    // The one reference to the zone has become two, numerator then denominator, with a slash
    // between them: "x = -" now reads "x = -/-".
    EXPECT_EQ(shown_by(fig, text), (std::vector<FigObject*>{top, below}));
    char* plain = nullptr;
    ASSERT_EQ(txt_get_plain_text(text, &plain, fig), 1);
    EXPECT_EQ(std::string(plain ? plain : ""), "x = -/-");
    mem_free(plain);
    EXPECT_EQ(fig->new_fraction, 0);
    // A second pass finds the denominator there already.
    EXPECT_EQ(frac_retarget_text_references(fraction, fig, 0), 1);
    EXPECT_EQ(shown_by(fig, text), (std::vector<FigObject*>{top, below}));

    // Dissolving by the denominator keeps the zone, so the free text's first reference must lead
    // to it again.
    EXPECT_EQ(frac_dissolve(obj_get_fraction_denominator(fraction), fig, 1), 1);
    ASSERT_FALSE(shown_by(fig, text).empty());
    EXPECT_EQ(shown_by(fig, text)[0], zone);
}

TEST_F(Fractions, SingleReferenceIsReadFromTheEditorOfAZone)
{
    FigObject* zone = edited_zone("12");
    FigObject* number = obj_create_freenumber(fig->objects, 3);
    ASSERT_EQ(fig_adopt_new_object(fig, number), 1);
    int32_t slot = 0;
    ASSERT_EQ(obj_add_reference(number, zone, &slot), REF_ADDED);
    // Builds markup with a reference at each given position and puts it in host.typed alone. The
    // zone's stored markup does not change, so the answers below must come from the editor.
    auto editor_holding = [&](const char* plain, std::initializer_list<int32_t> at) {
        TextTree* tree = rtf_new();
        rtf_set_text(tree, plain);
        for (int32_t position : at)
            rtf_add_reference(tree, position, slot);
        char* markup = nullptr;
        rtf_write(tree, &markup);
        host.typed = markup ? markup : "";
        mem_free(markup);
        rtf_free(tree);
    };
    editor_holding("-", {0});
    EXPECT_TRUE(doc_edit_text_has_single_reference(doc.get()));
    // Positions 0 and 6 are the two "-" characters in "- and -".
    editor_holding("- and -", {0, 6});
    EXPECT_FALSE(doc_edit_text_has_single_reference(doc.get()));
    editor_holding("12", {});
    EXPECT_FALSE(doc_edit_text_has_single_reference(doc.get()));
    EXPECT_FALSE(doc_edit_text_has_single_reference(nullptr));
    // The contents are again the ones that gave true for the zone, so the false answer for the
    // free text depends on its kind alone.
    editor_holding("-", {0});
    FigObject* text = obj_create_freetext(fig->objects);
    ASSERT_EQ(fig_adopt_new_object(fig, text), 1);
    ASSERT_EQ(txt_begin_edit(fig, text, nullptr), 1);
    EXPECT_FALSE(doc_edit_text_has_single_reference(doc.get())) << "only a zone answers";
}

TEST_F(Fractions, ANumeratorShownByPiKeepsItsTextWhenTheZoneIsDissolved)
{
    FigObject* fraction = fraction_zone();
    ASSERT_NE(fraction, nullptr);
    doc_stop_text_editing(doc.get());
    FigObject* zone = obj_get_fraction_zone_text(fraction);
    FigObject* number = obj_reference_at(0, obj_get_fraction_numerator(fraction));
    // Two pi is about 6.28, which cut to a whole number would be "6". The zone must instead get
    // the text that the number shows as a multiple of pi.
    obj_number_value(number)->value = 2 * 3.14159265358979323846;
    obj_number_value(number)->value_type = NUMBER_PI;
    char* expected = nullptr;
    ASSERT_EQ(obj_number_to_text(number, nullptr, &expected), 1);
    const std::string shown = expected ? expected : "";
    mem_free(expected);
    // Guards the test: if the number were shown as "6" anyway, the last comparison could not tell
    // the two ways of printing apart.
    ASSERT_NE(shown, "6");
    EXPECT_EQ(frac_dissolve(obj_get_fraction_denominator(fraction), fig, 1), 1);
    char* plain = nullptr;
    ASSERT_EQ(txt_get_plain_text(zone, &plain, fig), 1);
    EXPECT_EQ(std::string(plain ? plain : ""), shown);
    mem_free(plain);
}

TEST_F(Fractions, AnUndefinedDenominatorMakesTheNumeratorUndefinedAndMeasuresAsOne)
{
    FigObject* fraction = fraction_zone();
    ASSERT_NE(fraction, nullptr);
    host.typed = markup_of("123456");
    doc_stop_text_editing(doc.get());
    FigObject* top = obj_reference_at(0, obj_get_fraction_numerator(fraction));
    FigObject* below = obj_reference_at(0, obj_get_fraction_denominator(fraction));
    ASSERT_EQ(frac_layout(fig, fraction, 1), 1);
    // Measured with 123456 as the denominator, to have a wide bar to compare with.
    const double wide_bar = obj_text_data(obj_get_fraction_text(fraction))->width;
    // Only the status changes; the stored value stays. The layout must pass the status on to the
    // numerator and measure the undefined term as something narrower than its six digits, so the
    // bar shrinks.
    obj_number_value(below)->status = NUMBER_UNDEFINED;
    ASSERT_EQ(frac_layout(fig, fraction, 1), 1);
    EXPECT_EQ(obj_number_value(top)->status, NUMBER_UNDEFINED);
    EXPECT_LT(obj_text_data(obj_get_fraction_text(fraction))->width, wide_bar);
}

}  // namespace
