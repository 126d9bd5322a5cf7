// Gathering and writing back the style of the selection, or of the current
// tool's default style.

#include "document/style_applier.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/doc_styles.h"
#include "document/object_index.h"
#include "document/tool_table.h"
#include "kernel/figure.h"
#include "kernel/kind_table.h"
#include "kernel/object_descriptor.h"
#include "kernel/style_access.h"
#include "kernel/util.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"

namespace {

// Gathers the style attributes of the selected objects into one slot per attribute code, and
// writes a single changed attribute back to them. Collecting indexes the selection, reads each
// object into a descriptor and merges it into the slots, whose state tells a common value from a
// mixed one. Applying walks the index that is already there, edits each descriptor and hands it
// back to the figure, so a collect has to come first. While another tool than the pointer is
// current, the document entry points read and change that tool's default style instead. Text
// attributes live in markup, in style words or in the document's default words, and each form has
// its own reader and writer.
constexpr int32_t kPointerTool = 1;

// ---- Attribute table ---------------------------------------------------------------------

// The text-style parts: texts, question fonts and table fonts.
constexpr uint32_t kFontParts = DESC_TEXT | DESC_QUESTION_TEXTS | DESC_TABLE_FONT;

// The row of an attribute code: the kind of value its slot holds, the descriptor parts needed to
// read and write it, and where it stands among the defaults.
struct CodeRow {
    int32_t value_kind;
    uint32_t parts;
    // With -1 the attribute has no default style, and class_takes refuses it for every class.
    int32_t column;  // of the default-style table; -1 none
};

// Indexed by the STYLE_CODE values, so the rows must stay in their order. A code added without a
// row still compiles: its row is filled with zeros, which means no parts and column 0, the pen
// colour's. The pen colour asks for the text part too, because a text keeps its colour in its
// markup.
constexpr CodeRow kCodes[STYLE_CODE_COUNT] = {
    {STYLE_VALUE_NONE, 0, -1},
    {STYLE_VALUE_INTEGER, DESC_STYLE, 4},
    {STYLE_VALUE_INTEGER, DESC_STYLE, 1},
    {STYLE_VALUE_INTEGER, DESC_STYLE, 5},
    {STYLE_VALUE_COLOR, DESC_STYLE | DESC_TEXT, 0},
    {STYLE_VALUE_INTEGER, DESC_STYLE, 2},
    {STYLE_VALUE_COLOR, DESC_STYLE, 3},
    {STYLE_VALUE_INTEGER, DESC_NUMBER, -1},
    {STYLE_VALUE_INTEGER, DESC_ANIMATION, -1},
    {STYLE_VALUE_REAL, DESC_ANIMATION, -1},
    {STYLE_VALUE_REALS, DESC_SLIDER, -1},
    {STYLE_VALUE_INTEGER, DESC_SLIDER, -1},
    {STYLE_VALUE_INTEGER, DESC_SLIDER, -1},
    {STYLE_VALUE_TEXT, DESC_POINT_PARAMS, -1},
    {STYLE_VALUE_TEXT, DESC_CONTAINER_PARAMS, -1},
    // The parameters part tells a container from other objects.
    {STYLE_VALUE_INTEGERS, DESC_CONTAINER_GRID | DESC_CONTAINER_PARAMS, -1},
    {STYLE_VALUE_TEXT, kFontParts, 7},
    {STYLE_VALUE_INTEGER, kFontParts, 8},
    {STYLE_VALUE_INTEGER, kFontParts, 9},
    {STYLE_VALUE_INTEGER, kFontParts, 10},
    {STYLE_VALUE_INTEGER, kFontParts, 11},
    {STYLE_VALUE_INTEGER, kFontParts, 12},
    {STYLE_VALUE_INTEGER, kFontParts, -1},
    {STYLE_VALUE_REALS, DESC_DATA_VIEW, -1},
    {STYLE_VALUE_INTEGER, DESC_DATA_VIEW, -1},
};

// Guards every index into kCodes and the slots. Code 0 passes although its row is only a
// placeholder; class_takes turns it away by its column of -1.
bool valid_code(int32_t code)
{
    return code >= 0 && code < STYLE_CODE_COUNT;
}

// The default-style table: per style class, the columns (bit n = column n)
// of the attributes that class takes. Columns: 0 pen colour, 1 pen size,
// 2 filled, 3 fill colour, 4 point shape, 5 arrow shape, 6 none, 7 font
// face, 8 font size, 9 bold, 10 italic, 11 underline, 12 alignment.
constexpr uint16_t cols(std::initializer_list<int> list)
{
    // Sixteen bits hold the columns 0 to 12. For example, cols({0, 1, 5}) gives 1 + 2 + 32 = 35.
    uint16_t bits = 0;
    for (int c : list)
        bits = static_cast<uint16_t>(bits | (1u << c));
    return bits;
}
constexpr uint16_t kPen = cols({0, 1});
constexpr uint16_t kArea = cols({0, 1, 2, 3});
// Bit 6 matches no row of kCodes, so setting it has no effect on any attribute.
constexpr uint16_t kText = cols({0, 2, 3, 6, 7, 8, 9, 10, 11, 12});
constexpr uint16_t kSolid = cols({0, 1, 3});
constexpr uint16_t kFill = cols({3});
constexpr uint16_t kWidget = cols({0, 2, 3});
// Indexed by the style class that tool_style_class returns, so the order of the rows matters as
// much as their contents.
constexpr uint16_t kDefaultColumns[DOC_STYLE_SLOT_COUNT] = {
    cols({0, 4}),           // 0 point
    cols({0, 1, 5}),        // 1 line
    kPen,                   // 2 vector
    kArea,                  // 3 circle
    kPen,                   // 4 arccircle
    kArea,                  // 5 polygon
    kPen,                   // 6 locus
    kPen,                   // 7 graph
    kPen,                   // 8 conic
    kText,                  // 9 text
    kText,                  // 10 textzone
    kText,                  // 11 textnote
    cols({2, 3, 6}),        // 12 button
    kSolid,                 // 13 prism
    kSolid,                 // 14 pyramid
    kSolid,                 // 15 regularpolyhedron
    kSolid,                 // 16 net
    kFill,                  // 17 cylinder
    kFill,                  // 18 cone
    kFill,                  // 19 sphere
    kFill,                  // 20 model3
    kWidget,                // 21 slider
    kWidget,                // 22 qcm
    kWidget,                // 23 cellarray
    kWidget,                // 24 dataview
    kArea,                  // 25 grid
    cols({0, 1, 2, 3, 5}),  // 26 axis
    kSolid,                 // 27 facet
    kArea,                  // 28 media
    cols({2, 3}),           // 29 group
    cols({0, 1, 2, 3, 4}),  // 30 trace
    kArea,                  // 31 container
};

// Tells whether a style class has a default for the attribute. The column is checked before it is
// used, as shifting by -1 would be undefined.
bool class_takes(int32_t style_class, int32_t code)
{
    if (!valid_code(code) || style_class < 0 || style_class >= DOC_STYLE_SLOT_COUNT || kCodes[code].column < 0)
        return false;
    // For a line the bits are 35: pen size, column 1, gives 35 >> 1 = 17, which is odd, so it is
    // taken; filled, column 2, gives 35 >> 2 = 8, which is even, so it is not.
    return (kDefaultColumns[style_class] >> kCodes[code].column) & 1u;
}

// ---- Slots ---------------------------------------------------------------------------------

// The integer part of a size read from a document, which may be anything:
// beyond the 32-bit range it stops at the range's end, and NaN reads as 0.
int32_t integer_part(double value)
{
    // NaN is the one value that differs from itself.
    if (!(value == value))
        return 0;
    // Both range tests must come before the cast, since converting a double that does not fit is
    // undefined. The two limits are exact as doubles.
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    // The fraction is dropped towards zero: 12.9 becomes 12 and -12.9 becomes -12.
    return static_cast<int32_t>(value);
}

// Frees the slot's text and empties its values but keeps its code and value kind, so the slot can
// be filled again at once. State 0 is what the merge functions take as "no value yet".
void clear_values(StyleAttribute* slot)
{
    str_free(&slot->text);
    slot->state = 0;
    slot->integer = 0;
    slot->integers[0] = slot->integers[1] = 0;
    slot->reals[0] = slot->reals[1] = 0;
    for (double& c : slot->color)
        c = 0;
}

// Compares all four channels exactly, alpha included, without a tolerance.
bool same_color(const double* a, const double* b)
{
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// A first value makes the slot common and changeable; a later one that
// differs makes it mixed.
void merge_integer(StyleAttribute* slot, int32_t value)
{
    // Mixed is final: it lacks the common bit, so later values change nothing. Values 2, 2, 5
    // leave the slot common with 2 after the second and mixed after the third, and the integer
    // still holds the first value, 2.
    if (slot->state == 0) {
        slot->integer = value;
        slot->state = STYLE_STATE_COMMON | STYLE_STATE_CHANGEABLE;
    } else if ((slot->state & STYLE_STATE_COMMON) && slot->integer != value) {
        slot->state = STYLE_STATE_MIXED | STYLE_STATE_CHANGEABLE;
    }
}

// Each value is compared with the first one, not with the one before, so small steps cannot add up
// unseen. With a tolerance of 1e-8, the values 0, 0.6e-8 and 1.2e-8 turn mixed at the third.
void merge_real(StyleAttribute* slot, double value, double tolerance)
{
    if (slot->state == 0) {
        slot->reals[0] = value;
        slot->state = STYLE_STATE_COMMON | STYLE_STATE_CHANGEABLE;
    } else if ((slot->state & STYLE_STATE_COMMON) && std::fabs(slot->reals[0] - value) > tolerance) {
        slot->state = STYLE_STATE_MIXED | STYLE_STATE_CHANGEABLE;
    }
}

// Treats the two numbers as one value: a difference in either makes the pair mixed, and the first
// pair stays in the slot.
void merge_reals(StyleAttribute* slot, double a, double b)
{
    if (slot->state == 0) {
        slot->reals[0] = a;
        slot->reals[1] = b;
        slot->state = STYLE_STATE_COMMON | STYLE_STATE_CHANGEABLE;
    } else if ((slot->state & STYLE_STATE_COMMON) && (slot->reals[0] != a || slot->reals[1] != b)) {
        slot->state = STYLE_STATE_MIXED | STYLE_STATE_CHANGEABLE;
    }
}

// The channels are copied into the slot, so the caller's colour need not outlive the call.
void merge_color(StyleAttribute* slot, const double* color)
{
    if (slot->state == 0) {
        for (int i = 0; i < 4; ++i)
            slot->color[i] = color[i];
        slot->state = STYLE_STATE_COMMON | STYLE_STATE_CHANGEABLE;
    } else if ((slot->state & STYLE_STATE_COMMON) && !same_color(slot->color, color)) {
        slot->state = STYLE_STATE_MIXED | STYLE_STATE_CHANGEABLE;
    }
}

// Two missing texts agree; a missing one and a present one differ.
void merge_text(StyleAttribute* slot, const char* text)
{
    // When the copy fails the state stays 0, so the next object counts as the first. A missing
    // first text still makes the slot common, with no text in it.
    if (slot->state == 0) {
        if (text && !str_assign(&slot->text, text))
            return;
        slot->state = STYLE_STATE_COMMON | STYLE_STATE_CHANGEABLE;
    } else if ((slot->state & STYLE_STATE_COMMON) && !str_equal(slot->text, text)) {
        slot->state = STYLE_STATE_MIXED | STYLE_STATE_CHANGEABLE;
    }
}

// Forces the mixed state whatever the slot held, for a single object that already carries several
// values. The stored value is left as it is.
void set_mixed(StyleAttribute* slot)
{
    slot->state = STYLE_STATE_MIXED | STYLE_STATE_CHANGEABLE;
}

// A container holding tokens keeps its parameters and grid: it shows them
// but cannot take new ones, and makes the whole selection unchangeable.
void merge_container_state(StyleAttribute* slot, bool changeable, bool differs)
{
    // A container with tokens that comes first leaves the slot common only. An equal empty one
    // after it changes nothing, since the changeable bit is given only with the first value and is
    // never put back later.
    if (slot->state == 0)
        slot->state = changeable ? STYLE_STATE_COMMON | STYLE_STATE_CHANGEABLE : STYLE_STATE_COMMON;
    else if ((slot->state & STYLE_STATE_COMMON) && differs)
        slot->state = (slot->state & STYLE_STATE_CHANGEABLE) ? STYLE_STATE_MIXED | STYLE_STATE_CHANGEABLE
                                                           : STYLE_STATE_MIXED;
    // Done last and for every container, so that one holding tokens also takes the bit away from a
    // slot that earlier containers had made changeable.
    if (!changeable)
        slot->state &= ~static_cast<uint32_t>(STYLE_STATE_CHANGEABLE);
}

// ---- Markup --------------------------------------------------------------------------------

struct TreeHolder {
    // Frees the tree on every way out, so the functions using it can return early. The tree may be
    // null after a failed allocation, which is why each user tests it before parsing.
    TextTree* tree = rtf_new();
    ~TreeHolder() { rtf_free(tree); }
};

// The length that run starts and lengths are measured against, counted by str_utf8_length and not
// in bytes. A tree without text counts as 0.
int32_t plain_length(const TextTree* tree)
{
    return static_cast<int32_t>(str_utf8_length(tree->text ? tree->text : ""));
}

// Only a single run from the start to the end qualifies; two adjoining halves do not count as
// covering the text.
bool covers_all(const TextRun* run, int32_t length)
{
    return run->start == 0 && run->length == length;
}

bool holds_markup(const ObjectDescriptor* d)
{
    return d->text && *d->text;
}

// The one test that decides between markup and style words, both when reading and when storing. An
// empty text has no markup to edit and therefore fails it.
bool is_styled_text(const ObjectDescriptor* d)
{
    return d->text_editable && holds_markup(d);
}

// The run state of a tag over a text: 0 none, 1 a run over all of it,
// 2 some run over part of it.
int run_coverage(const TextTree* tree, int tag)
{
    // One partial run is enough for 2, even beside a run over everything. In a text of 10
    // characters, a run of 10 from 0 gives 1, while runs of 5 from 0 and 5 from 5 give 2.
    RunList* runs = rtf_find_runs(tree, rtf_tags[tag]);
    if (!runs)
        return 0;
    const int32_t length = plain_length(tree);
    int result = 1;
    for (int32_t i = 0; i < runs->count; ++i)
        if (!covers_all(rtf_run_list_at(runs, i), length))
            result = 2;
    rtf_free_run_list(runs);
    return result;
}

void merge_flag_run(StyleAttribute* slot, const TextTree* tree, int tag)
{
    // A partly bold text first adds 1, so that an empty slot gets a value, and is then marked
    // mixed. This order matters, because merging into a slot that is already mixed would leave its
    // integer at 0.
    const int coverage = run_coverage(tree, tag);
    merge_integer(slot, coverage ? 1 : 0);
    if (coverage == 2)
        set_mixed(slot);
}

// Takes a text's colour from its FC runs. Without any, the pen colour counts; one run over the
// whole text gives its own colour; runs over parts make the slot mixed.
void merge_text_color(StyleAttribute* slot, const TextTree* tree, const ObjectDescriptor* d)
{
    RunList* runs = rtf_find_runs(tree, rtf_tags[RTF_FC]);
    if (!runs) {
        merge_color(slot, d->style.pencolor);
        return;
    }
    const int32_t length = plain_length(tree);
    const TextRun* whole = nullptr;
    bool partial = false;
    // Looks at every run, since a partial one overrides a run over the whole text. Of several
    // whole runs the first is used.
    for (int32_t i = 0; i < runs->count; ++i) {
        const TextRun* run = rtf_run_list_at(runs, i);
        if (!covers_all(run, length))
            partial = true;
        else if (!whole)
            whole = run;
    }
    // The chosen run is still read after this, so the code relies on the runs belonging to the
    // tree and the list merely pointing at them.
    rtf_free_run_list(runs);
    const RtfColor* rgba = whole ? static_cast<const RtfColor*>(rtf_run_data(whole)) : nullptr;
    if (partial || !rgba) {
        // A mixed slot should still hold a defined colour, so an empty one gets opaque black. A
        // slot that has a colour from an earlier object keeps it.
        if (slot->state == 0) {
            static const double black[4] = {0, 0, 0, 1};
            merge_color(slot, black);
        }
        set_mixed(slot);
        return;
    }
    // Runs store channels from 0 to 255 and slots from 0 to 1: 51 becomes 0.2 and 255 becomes 1.
    // channel_byte goes the other way when storing.
    const double color[4] = {rgba->rgba[0] / 255.0, rgba->rgba[1] / 255.0, rgba->rgba[2] / 255.0,
                             rgba->rgba[3] / 255.0};
    merge_color(slot, color);
}

void merge_fonts(StyleAttribute* face, StyleAttribute* size, const TextTree* tree)
{
    for (const TextRun* run = tree->runs; run; run = run->next) {
        if (run->tag != rtf_tags[RTF_FONT])
            continue;
        const RtfFont* font = static_cast<const RtfFont*>(rtf_run_data(run));
        if (!font)
            continue;
        merge_text(face, font->face);
        merge_integer(size, integer_part(font->size));
    }
}

// Parses the markup once and merges all text attributes from that tree. If parsing fails, the text
// leaves the slots untouched.
void merge_text_styles(StyleApplier* a, FigObject* obj, const ObjectDescriptor* d)
{
    TreeHolder holder;
    if (!holder.tree || !rtf_parse(holder.tree, d->text))
        return;
    const TextTree* tree = holder.tree;
    // A text's colour is merged here because merge_drawn_style leaves the pen colour of texts out.
    if (d->mask & DESC_STYLE)
        merge_text_color(&a->slots[STYLE_CODE_PEN_COLOR], tree, d);
    if (!(d->mask & DESC_TEXT))
        return;
    merge_fonts(&a->slots[STYLE_CODE_FONT_FACE], &a->slots[STYLE_CODE_FONT_SIZE], tree);
    merge_flag_run(&a->slots[STYLE_CODE_BOLD], tree, RTF_B);
    merge_flag_run(&a->slots[STYLE_CODE_ITALIC], tree, RTF_I);
    merge_flag_run(&a->slots[STYLE_CODE_UNDERLINE], tree, RTF_U);
    // The direction is a mark of the whole text, without a span: it never
    // reads as covering only a part.
    if (style_attribute_applies(STYLE_CODE_RIGHT_TO_LEFT, obj, d))
        merge_integer(&a->slots[STYLE_CODE_RIGHT_TO_LEFT], rtf_find_run(tree, rtf_tags[RTF_RTL]) ? 1 : 0);
    // A text without an alignment mark reads as 0, so it agrees with one that is marked 0
    // explicitly.
    const TextRun* align = rtf_find_run(tree, rtf_tags[RTF_ALIGN]);
    const int32_t* code = align ? static_cast<const int32_t*>(rtf_run_data(align)) : nullptr;
    merge_integer(&a->slots[STYLE_CODE_ALIGNMENT], code ? *code : 0);
}

// The font and style words of a question or a table.
struct WordFont {
    // The pointers are borrowed from the descriptor and are valid only until it is freed or its
    // style is rewritten.
    const char* face;
    int32_t size;
    const char* words;
};

// A question comes before a table when a descriptor offers both. store_word_style chooses in the
// same order, so what is shown is also what gets changed; keep the two in step.
bool word_font_of(const ObjectDescriptor* d, WordFont* out)
{
    if (d->question_editable) {
        *out = {d->question_font, d->question_size, d->question_style};
        return true;
    }
    if (d->cells_editable) {
        *out = {d->cells_font, d->cells_size, d->cells_style};
        return true;
    }
    return false;
}

void merge_word_styles(StyleApplier* a, const WordFont& f, FigObject* obj, const ObjectDescriptor* d)
{
    // A missing or empty face is merged as the default face, so it agrees with an object that
    // names Arial outright.
    merge_text(&a->slots[STYLE_CODE_FONT_FACE], f.face && *f.face ? f.face : "Arial");
    merge_integer(&a->slots[STYLE_CODE_FONT_SIZE], f.size);
    merge_integer(&a->slots[STYLE_CODE_BOLD], style_words_bold(f.words));
    merge_integer(&a->slots[STYLE_CODE_ITALIC], style_words_italic(f.words));
    merge_integer(&a->slots[STYLE_CODE_UNDERLINE], style_words_underline(f.words));
    merge_integer(&a->slots[STYLE_CODE_ALIGNMENT], style_words_alignment(f.words));
    if (style_attribute_applies(STYLE_CODE_RIGHT_TO_LEFT, obj, d))
        merge_integer(&a->slots[STYLE_CODE_RIGHT_TO_LEFT], style_words_right_to_left(f.words));
}

// Merges the attributes held as plain fields of the draw style, each only where the object takes
// it, so an object without a fill cannot turn the fill slots mixed.
void merge_drawn_style(StyleApplier* a, FigObject* obj, const ObjectDescriptor* d)
{
    const DrawStyle& s = d->style;
    // A shape below 1 counts as unset and is read as 3, so an object with no shape set agrees with
    // one set to 3. For arrows the same case reads as 0.
    if (style_attribute_applies(STYLE_CODE_POINT_SHAPE, obj, d))
        merge_integer(&a->slots[STYLE_CODE_POINT_SHAPE], s.pointshape < 1 ? 3 : s.pointshape);
    if (style_attribute_applies(STYLE_CODE_ARROW_SHAPE, obj, d))
        merge_integer(&a->slots[STYLE_CODE_ARROW_SHAPE], s.arrowshape < 1 ? 0 : s.arrowshape);
    StyleAttribute* pen = &a->slots[STYLE_CODE_PEN_SIZE];
    // A size of zero or less adds nothing to the slot. Later sizes are compared before their
    // fraction is dropped, so 2 followed by 2.5 turns mixed, where integer_part would have made
    // both 2.
    if (style_attribute_applies(STYLE_CODE_PEN_SIZE, obj, d) && s.pensize > 0) {
        if (pen->state == 0)
            merge_integer(pen, integer_part(s.pensize));
        else if ((pen->state & STYLE_STATE_COMMON) && s.pensize != static_cast<double>(pen->integer))
            set_mixed(pen);
    }
    // Texts are left to merge_text_color, because their markup can override the pen colour.
    if (!obj_is_text(obj) && style_attribute_applies(STYLE_CODE_PEN_COLOR, obj, d))
        merge_color(&a->slots[STYLE_CODE_PEN_COLOR], s.pencolor);
    if (style_attribute_applies(STYLE_CODE_FILLED, obj, d))
        merge_integer(&a->slots[STYLE_CODE_FILLED], s.filled);
    if (style_attribute_applies(STYLE_CODE_FILL_COLOR, obj, d))
        merge_color(&a->slots[STYLE_CODE_FILL_COLOR], s.fillcolor);
}

// Merges parameters and grid separately, each only if its part was asked for. Both become
// unchangeable as soon as one container in the selection is not empty.
void merge_containers(StyleApplier* a, const ObjectDescriptor* d)
{
    if (!d->container_present)
        return;
    const bool changeable = d->container_empty != 0;
    if (d->mask & DESC_CONTAINER_PARAMS) {
        StyleAttribute* slot = &a->slots[STYLE_CODE_CONTAINER_PARAMS];
        // Noted before merge_container_state runs, since that call sets the state and the slot
        // would no longer look empty.
        const bool first = slot->state == 0;
        if (first && d->container_params && !str_assign(&slot->text, d->container_params))
            return;
        merge_container_state(slot, changeable, !first && !str_equal(slot->text, d->container_params));
    }
    if (d->mask & DESC_CONTAINER_GRID) {
        StyleAttribute* slot = &a->slots[STYLE_CODE_CONTAINER_GRID];
        const bool first = slot->state == 0;
        // Only the first container fills the slot; the others are compared with it. A grid of 2
        // rows by 3 columns followed by 3 by 2 differs, although both have 6 cells.
        if (first) {
            slot->integers[0] = d->container_grid_rows;
            slot->integers[1] = d->container_grid_columns;
        }
        merge_container_state(slot, changeable,
                              !first && (slot->integers[0] != d->container_grid_rows ||
                                         slot->integers[1] != d->container_grid_columns));
    }
}

// ---- Storing -------------------------------------------------------------------------------

int32_t channel_byte(double value)
{
    // NaN from the host reads as 0, like any value below the range.
    const double clamped = !(value >= 0) ? 0 : value > 1 ? 1 : value;
    // The fraction is dropped: 1 gives 255 and 0.5 gives 127.
    return static_cast<int32_t>(clamped * 255.0);
}

// Parses the descriptor's markup, lets the change edit it and writes it back.
template <class Change>
int rewrite_markup(ObjectDescriptor* d, Change change)
{
    // Each step runs only if the one before succeeded, and on any failure the descriptor keeps its
    // old text. The change reports success by its return value.
    TreeHolder holder;
    char* markup = nullptr;
    if (!holder.tree || !rtf_parse(holder.tree, d->text) || !change(holder.tree) || !rtf_write(holder.tree, &markup) ||
        !markup) {
        mem_free(markup);
        return 0;
    }
    // The old markup is freed only once the new one exists; the descriptor then owns the new
    // string.
    mem_free(d->text);
    d->text = markup;
    return 1;
}

// Bold, italic and underline span the whole text and need its length. The direction is set for the
// text as a whole, so the length is not used for it.
TextRun* add_flag_run(TextTree* tree, int tag, int32_t length)
{
    switch (tag) {
    case RTF_B: return rtf_add_bold(tree, 0, length);
    case RTF_I: return rtf_add_italic(tree, 0, length);
    case RTF_U: return rtf_add_underline(tree, 0, length);
    default: return rtf_set_right_to_left(tree);
    }
}

// What a text without a FONT run is drawn in.
constexpr const char* kTextFace = "Arial";
// Face and size share one FONT run, so giving a text its first face also needs a size, and its
// first size needs a face.
constexpr double kTextSize = 18;

bool has_font_run(const TextTree* tree)
{
    return rtf_find_run(tree, rtf_tags[RTF_FONT]) != nullptr;
}

// Changes one attribute over the whole text. Existing FONT runs are altered in place, so setting
// the face keeps their sizes and the other way round; the other attributes are removed and added
// anew.
int store_text_style(ObjectDescriptor* d, const StyleAttribute* attr)
{
    const int32_t code = attr->code;
    return rewrite_markup(d, [&](TextTree* tree) -> bool {
        switch (code) {
        case STYLE_CODE_FONT_FACE:
            if (!attr->text)
                return false;
            // Without a FONT run there is nothing to alter, so one is added over the whole text
            // with the default size.
            return has_font_run(tree) ? rtf_set_font_face(tree, attr->text) != 0
                                      : rtf_add_font(tree, 0, plain_length(tree), attr->text, kTextSize) != nullptr;
        case STYLE_CODE_FONT_SIZE:
            // For example, size 24 on a text without a FONT run adds one run in Arial 24 from
            // start to end.
            return has_font_run(tree) ? rtf_set_font_size(tree, attr->integer) != 0
                                      : rtf_add_font(tree, 0, plain_length(tree), kTextFace, attr->integer) != nullptr;
        case STYLE_CODE_ALIGNMENT:
            // The old mark goes first, so that a single alignment remains for the next read.
            rtf_remove_runs(tree, rtf_tags[RTF_ALIGN]);
            return rtf_set_alignment(tree, attr->integer) != nullptr;
        default: {
            // Bold, italic and underline are matched by code; what remains is the text direction.
            const int tag = code == STYLE_CODE_BOLD ? RTF_B
                            : code == STYLE_CODE_ITALIC ? RTF_I
                            : code == STYLE_CODE_UNDERLINE ? RTF_U
                                                           : RTF_RTL;
            // Removing all runs of the tag first clears partial ones too, so a partly bold text
            // becomes wholly bold or wholly plain. For switching off, the removal is the entire
            // change.
            rtf_remove_runs(tree, rtf_tags[tag]);
            return !attr->integer || add_flag_run(tree, tag, plain_length(tree)) != nullptr;
        }
        }
    });
}

// Replaces every colour run by one over the whole text, which makes the next read find a common
// colour.
int store_text_color(ObjectDescriptor* d, const double* color)
{
    const int32_t rgba[4] = {channel_byte(color[0]), channel_byte(color[1]), channel_byte(color[2]),
                             channel_byte(color[3])};
    return rewrite_markup(d, [&](TextTree* tree) {
        rtf_remove_runs(tree, rtf_tags[RTF_FC]);
        return rtf_add_text_color(tree, 0, plain_length(tree), rgba) != nullptr;
    });
}

// A question's or a table's font: its face, size, or one of its style words.
int store_word_style(ObjectDescriptor* d, const StyleAttribute* attr)
{
    // Picks the question's or the table's fields once, so the code below serves both.
    char** face = d->question_editable ? &d->question_font : &d->cells_font;
    char** words = d->question_editable ? &d->question_style : &d->cells_style;
    int32_t* size = d->question_editable ? &d->question_size : &d->cells_size;
    if (attr->code == STYLE_CODE_FONT_FACE)
        return attr->text && str_assign(face, attr->text);
    if (attr->code == STYLE_CODE_FONT_SIZE) {
        *size = attr->integer;
        return 1;
    }
    // The style words form one string, so all of them are read, one is changed and the string is
    // built again; otherwise setting bold would lose italic. The first three flags are indexed by
    // the distance from STYLE_CODE_BOLD, which needs the codes for bold, italic and underline to
    // follow each other in this order.
    int flags[4] = {style_words_bold(*words), style_words_italic(*words), style_words_underline(*words),
                    style_words_right_to_left(*words)};
    int32_t alignment = style_words_alignment(*words);
    if (attr->code == STYLE_CODE_ALIGNMENT)
        alignment = attr->integer;
    else if (attr->code == STYLE_CODE_RIGHT_TO_LEFT)
        flags[3] = attr->integer ? 1 : 0;
    else
        flags[attr->code - STYLE_CODE_BOLD] = attr->integer ? 1 : 0;
    char* built = style_words_build(flags[0], flags[1], flags[2], flags[3], alignment);
    if (!built)
        return 0;
    // The old words are freed only after the new ones were built, so a failed build leaves the
    // descriptor as it was.
    mem_free(*words);
    *words = built;
    return 1;
}

// Sends the change to the markup or to the style words. An object with neither counts as success,
// as there is nothing to store.
int store_font_style(ObjectDescriptor* d, const StyleAttribute* attr)
{
    if (is_styled_text(d))
        return store_text_style(d, attr);
    if (d->question_editable || d->cells_editable)
        return store_word_style(d, attr);
    return 1;
}

// ---- Default styles ------------------------------------------------------------------------

bool pointer_tool_current(const DocRecord* doc)
{
    // A document without a figure counts as having the pointer tool. Callers rely on this: once it
    // returns false, they use the figure without testing it again.
    return !doc->figure || doc->figure->current_tool == kPointerTool;
}

// A plain search for the word anywhere in the string; a missing string contains nothing.
bool contains(const char* text, const char* word)
{
    return text && std::strstr(text, word);
}

// Fills the attribute from the defaults. Pen, fill and shapes come from the style class, while
// font and style words belong to the document and are the same for all classes.
void get_default(DocRecord* doc, int32_t style_class, StyleAttribute* attr)
{
    DocStyleSlot s = {};
    doc_get_kind_style(&s, doc, style_class);
    const char* markup = doc->default_text_markup;
    switch (attr->code) {
    case STYLE_CODE_POINT_SHAPE: attr->integer = s.pointshape; break;
    case STYLE_CODE_PEN_SIZE: attr->integer = s.pensize; break;
    case STYLE_CODE_ARROW_SHAPE: attr->integer = s.arrowshape; break;
    case STYLE_CODE_FILLED: attr->integer = s.filled; break;
    case STYLE_CODE_PEN_COLOR: std::memcpy(attr->color, s.pencolor, sizeof attr->color); break;
    case STYLE_CODE_FILL_COLOR: std::memcpy(attr->color, s.fillcolor, sizeof attr->color); break;
    // Hands out the document's own string, not a copy, so the caller must not free it or keep it
    // beyond the next change of the default face.
    case STYLE_CODE_FONT_FACE: attr->text = doc->default_font_face; break;
    case STYLE_CODE_FONT_SIZE: attr->integer = doc->default_font_size; break;
    case STYLE_CODE_BOLD: attr->integer = contains(markup, "bold"); break;
    case STYLE_CODE_ITALIC: attr->integer = contains(markup, "italic"); break;
    case STYLE_CODE_UNDERLINE: attr->integer = contains(markup, "underline"); break;
    case STYLE_CODE_ALIGNMENT: {
        // The position of a word is its alignment code, the same order in which set_default_words
        // writes them.
        static const char* const words[] = {"alignment_left", "alignment_center", "alignment_right",
                                            "alignment_justify"};
        for (int32_t i = 0; i < 4; ++i)
            if (contains(markup, words[i])) {
                attr->integer = i;
                break;
            }
        break;
    }
    default: break;
    }
    // A default is a single value, so it can never be mixed.
    attr->state = STYLE_STATE_COMMON | STYLE_STATE_CHANGEABLE;
}

// Every occurrence of the words taken out of the default style words; their
// blanks stay.
bool remove_words(char** text, std::initializer_list<const char*> words)
{
    // Taking "bold" out of "bold italic " leaves " italic ". If a replacement fails, words removed
    // earlier stay removed, so callers work on a copy that they can drop.
    for (const char* word : words) {
        if (!*text || !std::strstr(*text, word))
            continue;
        char* replaced = str_replace_all(*text, word, "");
        if (!replaced)
            return false;
        mem_free(*text);
        *text = replaced;
    }
    return true;
}

void set_default_words(DocRecord* doc, const StyleAttribute* attr)
{
    // Edits a copy and gives it to the document only when every step succeeded, so a failure
    // halfway leaves the defaults unchanged.
    char* words = nullptr;
    if (!str_dup_to(doc->default_text_markup, &words))
        return;
    bool ok = true;
    if (attr->code == STYLE_CODE_ALIGNMENT) {
        // The trailing blank keeps the word apart from whatever is appended next.
        static const char* const added[] = {"alignment_left ", "alignment_center ", "alignment_right ",
                                            "alignment_justify "};
        // All four are removed first, because get_default stops at the first one it finds. Setting
        // 2 on "bold alignment_left " gives "bold  alignment_right ", with the old blank kept. A
        // code outside 0 to 3 only removes.
        ok = remove_words(&words, {"alignment_left", "alignment_center", "alignment_right", "alignment_justify"});
        if (ok && attr->integer >= 0 && attr->integer <= 3)
            ok = str_append(&words, added[attr->integer]);
    } else {
        const char* word = attr->code == STYLE_CODE_BOLD ? "bold" : attr->code == STYLE_CODE_ITALIC ? "italic"
                                                                                                  : "underline";
        // Switching on appends without looking for the word, so it may occur twice; switching off
        // takes out every occurrence, so repeats do no harm.
        if (attr->integer) {
            ok = str_append(&words, word) && str_append(&words, " ");
        } else {
            ok = remove_words(&words, {word});
        }
    }
    if (ok)
        doc_set_default_text_markup(doc, words);
    mem_free(words);
}

// Reads the whole style of the class, changes one field and stores it all, which keeps the other
// attributes. Callers check class_takes first, which also keeps the class within the table.
void set_default(DocRecord* doc, int32_t style_class, const StyleAttribute* attr)
{
    DocStyleSlot s = {};
    doc_get_kind_style(&s, doc, style_class);
    switch (attr->code) {
    case STYLE_CODE_POINT_SHAPE: s.pointshape = attr->integer; break;
    case STYLE_CODE_PEN_SIZE: s.pensize = attr->integer; break;
    case STYLE_CODE_ARROW_SHAPE: s.arrowshape = attr->integer; break;
    case STYLE_CODE_FILLED: s.filled = attr->integer; break;
    case STYLE_CODE_PEN_COLOR: std::memcpy(s.pencolor, attr->color, sizeof s.pencolor); break;
    case STYLE_CODE_FILL_COLOR: std::memcpy(s.fillcolor, attr->color, sizeof s.fillcolor); break;
    // Font attributes are stored in the document itself, so these cases return before the class
    // style is written back.
    case STYLE_CODE_FONT_FACE: doc_set_default_font_face(doc, attr->text); return;
    case STYLE_CODE_FONT_SIZE: doc->default_font_size = attr->integer; return;
    // Of the codes with a default column, only bold, italic, underline and alignment get here. The
    // text direction has none and is refused earlier.
    default: set_default_words(doc, attr); return;
    }
    doc->default_styles[style_class] = s;
}

}  // namespace

// ---- The applier --------------------------------------------------------------------------

StyleApplier* style_applier_new(Figure* figure)
{
    // Zeroed memory is not enough: the slots need their code and value kind, which
    // style_applier_reset_slots fills in. The figure is only referred to, not owned.
    StyleApplier* applier = static_cast<StyleApplier*>(mem_alloc_zeroed(sizeof(StyleApplier)));
    if (!applier)
        return nullptr;
    applier->figure = figure;
    style_applier_reset_slots(applier);
    return applier;
}

void style_applier_free(StyleApplier* applier)
{
    // The slots own their texts, so these must be freed before the memory that holds the slots.
    style_applier_clear(applier);
    mem_free(applier);
}

void style_applier_reset_slots(StyleApplier* applier)
{
    if (!applier)
        return;
    for (int32_t i = 0; i < STYLE_CODE_COUNT; ++i) {
        // Overwrites the slot without freeing its text, so this suits a fresh applier; for one
        // that has collected values, style_applier_clear is the call to use.
        applier->slots[i] = StyleAttribute{};
        applier->slots[i].code = i;
        applier->slots[i].value_kind = kCodes[i].value_kind;
    }
}

void style_applier_clear(StyleApplier* applier)
{
    if (!applier)
        return;
    for (StyleAttribute& slot : applier->slots)
        clear_values(&slot);
}

// Rebuilds the slots from the current selection. The two flags limit what is read from each
// object, and attributes left out stay at state 0.
int style_applier_collect(StyleApplier* applier, int style_parts, int container_parts)
{
    if (!applier)
        return 0;
    // Clearing comes before the checks, so an empty selection or a missing figure leaves empty
    // slots and not the values of the last selection.
    style_applier_clear(applier);
    Figure* fig = applier->figure;
    int32_t count = 0;
    // Indexing the selection here also sets up what style_applier_apply walks later.
    if (!fig || !fig_index_selection(fig) || !fig_index_count(fig, &count) || count == 0)
        return 0;
    uint32_t mask = DESC_IDENTITY;
    if (style_parts)
        mask |= DESC_STYLE | DESC_TEXT | DESC_ANIMATION | DESC_NUMBER | DESC_SLIDER | DESC_QUESTION_TEXTS |
                DESC_TABLE_FONT | DESC_DATA_VIEW;
    if (container_parts)
        mask |= DESC_POINT_PARAMS | DESC_CONTAINER_PARAMS | DESC_CONTAINER_GRID;
    for (int32_t i = 0; i < count; ++i) {
        ObjectDescriptor desc;
        objdesc_init(&desc, mask);
        // An object that cannot be read is passed over and does not affect the result; its
        // descriptor is still freed.
        if (fig_get_object_info(fig, i, &desc))
            style_applier_merge(applier, fig_indexed_object(fig, i), &desc);
        objdesc_free(&desc);
    }
    return 1;
}

// Adds one object to the slots. Which ones it reaches depends on the parts that were read and on
// what the object takes, so attributes it lacks neither fill a slot nor turn it mixed.
void style_applier_merge(StyleApplier* a, FigObject* obj, const ObjectDescriptor* d)
{
    if (!a || !obj || !d)
        return;
    if (d->mask & DESC_STYLE)
        merge_drawn_style(a, obj, d);
    if (is_styled_text(d))
        merge_text_styles(a, obj, d);
    WordFont font = {};
    if ((d->mask & (DESC_QUESTION_TEXTS | DESC_TABLE_FONT)) && word_font_of(d, &font))
        merge_word_styles(a, font, obj, d);
    // The descriptor says whether the timer is frozen and the slot whether it runs, so the value
    // is turned round here and again when storing.
    if (style_attribute_applies(STYLE_CODE_TIMER_RUNS, obj, d))
        merge_integer(&a->slots[STYLE_CODE_TIMER_RUNS], d->number_timer_frozen ? 0 : 1);
    if (style_attribute_applies(STYLE_CODE_ANIMATED, obj, d)) {
        merge_integer(&a->slots[STYLE_CODE_ANIMATED], d->animation_running);
        // The value is computed, so differences up to 1e-8 still count as equal.
        merge_real(&a->slots[STYLE_CODE_ANIMATION_VALUE], d->animation_value, 1e-8);
    }
    if (style_attribute_applies(STYLE_CODE_SLIDER_RANGE, obj, d)) {
        merge_reals(&a->slots[STYLE_CODE_SLIDER_RANGE], d->slider_min, d->slider_max);
        merge_integer(&a->slots[STYLE_CODE_SLIDER_DISCRETE], d->slider_constraint);
        merge_integer(&a->slots[STYLE_CODE_SLIDER_TICKS], d->slider_nticks);
    }
    // Parameters that cannot be written are not shown either, although style_attribute_applies
    // accepts the object.
    if (style_attribute_applies(STYLE_CODE_TOKEN_PARAMS, obj, d) && d->props_writable)
        merge_text(&a->slots[STYLE_CODE_TOKEN_PARAMS], d->properties);
    merge_containers(a, d);
    if (style_attribute_applies(STYLE_CODE_CHART_RANGE, obj, d)) {
        merge_reals(&a->slots[STYLE_CODE_CHART_RANGE], d->dataview_min, d->dataview_max);
        merge_integer(&a->slots[STYLE_CODE_CHART_SETTING], d->dataview_free);
    }
}

// Writes one attribute to every indexed object that takes it. A failure on one object does not
// stop the others; the result is 1 only if nothing failed, and objects that do not take the
// attribute are no failure.
int style_applier_apply(StyleApplier* applier, const StyleAttribute* attr)
{
    if (!applier || !attr || !valid_code(attr->code))
        return 0;
    Figure* fig = applier->figure;
    int32_t count = 0;
    if (!fig || !fig_index_count(fig, &count) || count == 0)
        return 0;
    int failures = 0;
    for (int32_t i = 0; i < count; ++i) {
        ObjectDescriptor desc;
        // Reads just the parts this attribute needs, so the write back touches little else.
        objdesc_init(&desc, style_attribute_parts(attr->code) | DESC_IDENTITY);
        FigObject* obj = fig_indexed_object(fig, i);
        if (!fig_get_object_info(fig, i, &desc)) {
            ++failures;
        } else if (style_attribute_applies(attr->code, obj, &desc)) {
            if (!style_attribute_store(&desc, attr))
                ++failures;
            // The descriptor's mask now decides what is written. Parts that the object turned out
            // not to have are taken out, so that setting the object does not try to store them.
            if (!desc.animated)
                desc.mask &= ~static_cast<uint32_t>(DESC_ANIMATION);
            if (!desc.slider_editable)
                desc.mask &= ~static_cast<uint32_t>(DESC_SLIDER);
            // The pen colour asks for the text part on every object, but only a text has markup to
            // write back.
            if (!obj_is_text(obj))
                desc.mask &= ~static_cast<uint32_t>(DESC_TEXT);
            // The identity was needed for reading only.
            desc.mask &= ~static_cast<uint32_t>(DESC_IDENTITY);
            if (!fig_set_object_info(fig, i, &desc))
                ++failures;
        }
        objdesc_free(&desc);
    }
    return failures == 0 ? 1 : 0;
}

// ---- Single attributes ---------------------------------------------------------------------

uint32_t style_attribute_parts(int32_t code)
{
    // Code 0 and codes out of range need no parts at all, not even the identity.
    return code >= 1 && code < STYLE_CODE_COUNT ? kCodes[code].parts | DESC_IDENTITY : 0;
}

// Tells whether the object takes the attribute, judging mostly by the descriptor. That descriptor
// must have been read with the parts of style_attribute_parts, or the fields tested here are not
// filled.
int style_attribute_applies(int32_t code, FigObject* obj, const ObjectDescriptor* d)
{
    if (!obj || !d)
        return 0;
    const uint32_t styles = static_cast<uint32_t>(d->style_attributes);
    switch (code) {
    case STYLE_CODE_POINT_SHAPE: return (styles & STYLE_ATTR_POINTSHAPE) != 0;
    case STYLE_CODE_PEN_SIZE: return (styles & STYLE_ATTR_PENSIZE) != 0;
    case STYLE_CODE_ARROW_SHAPE: return (styles & STYLE_ATTR_ARROWSHAPE) != 0;
    case STYLE_CODE_PEN_COLOR:
        // A text takes a colour only through its markup, so an empty or locked one does not; other
        // objects go by their attribute bits.
        return obj_is_text(obj) ? is_styled_text(d) : (styles & STYLE_ATTR_PENCOLOR) != 0;
    case STYLE_CODE_FILLED: return (styles & STYLE_ATTR_FILLED) != 0;
    case STYLE_CODE_FILL_COLOR: return (styles & STYLE_ATTR_FILLCOLOR) != 0;
    case STYLE_CODE_TIMER_RUNS: return d->number_timer != 0;
    case STYLE_CODE_ANIMATED:
    case STYLE_CODE_ANIMATION_VALUE: return d->animated != 0;
    case STYLE_CODE_SLIDER_RANGE:
    case STYLE_CODE_SLIDER_DISCRETE:
    case STYLE_CODE_SLIDER_TICKS: return d->slider_editable != 0;
    case STYLE_CODE_TOKEN_PARAMS: return d->props_present != 0;
    case STYLE_CODE_CONTAINER_PARAMS:
    case STYLE_CODE_CONTAINER_GRID: return d->container_present != 0;
    case STYLE_CODE_FONT_FACE:
    case STYLE_CODE_FONT_SIZE:
    case STYLE_CODE_BOLD:
    case STYLE_CODE_ITALIC:
    case STYLE_CODE_UNDERLINE:
    case STYLE_CODE_ALIGNMENT: return is_styled_text(d) || d->question_editable || d->cells_editable;
    case STYLE_CODE_RIGHT_TO_LEFT:
        // For markup the kind of text must also allow a direction; questions and tables take it as
        // they take the other style words.
        return (is_styled_text(d) && txt_takes_direction(obj)) || d->question_editable || d->cells_editable;
    case STYLE_CODE_CHART_RANGE:
    // Decided by the kind of object, since no descriptor field is consulted for charts.
    case STYLE_CODE_CHART_SETTING: return obj_is_dataview(obj);
    default: return 0;
    }
}

// Changes the descriptor alone; the object follows when the caller passes the descriptor to
// fig_set_object_info. Whether the attribute fits the object is not tested here, so
// style_attribute_applies comes first.
int style_attribute_store(ObjectDescriptor* d, const StyleAttribute* attr)
{
    if (!d || !attr)
        return 0;
    DrawStyle& s = d->style;
    switch (attr->code) {
    case STYLE_CODE_POINT_SHAPE: s.pointshape = attr->integer; return 1;
    case STYLE_CODE_PEN_SIZE: s.pensize = attr->integer; return 1;
    case STYLE_CODE_ARROW_SHAPE: s.arrowshape = attr->integer; return 1;
    case STYLE_CODE_FILLED: s.filled = attr->integer; return 1;
    case STYLE_CODE_FILL_COLOR: std::memcpy(s.fillcolor, attr->color, sizeof s.fillcolor); return 1;
    case STYLE_CODE_PEN_COLOR:
        // The pen colour is set for texts too, as it is what merge_text_color falls back on
        // without colour runs. The markup then gets a run of the same colour, which would
        // otherwise keep overriding it.
        std::memcpy(s.pencolor, attr->color, sizeof s.pencolor);
        return !is_styled_text(d) || store_text_color(d, attr->color);
    case STYLE_CODE_TIMER_RUNS: d->number_timer_frozen = attr->integer ? 0 : 1; return 1;
    case STYLE_CODE_ANIMATED: d->animation_running = attr->integer; return 1;
    case STYLE_CODE_ANIMATION_VALUE: d->animation_value = attr->reals[0]; return 1;
    case STYLE_CODE_SLIDER_RANGE:
        d->slider_min = attr->reals[0];
        d->slider_max = attr->reals[1];
        return 1;
    case STYLE_CODE_SLIDER_DISCRETE: d->slider_constraint = attr->integer; return 1;
    case STYLE_CODE_SLIDER_TICKS: d->slider_nticks = attr->integer; return 1;
    case STYLE_CODE_TOKEN_PARAMS: return str_assign(&d->properties, attr->text);
    case STYLE_CODE_CONTAINER_PARAMS: return str_assign(&d->container_params, attr->text);
    case STYLE_CODE_CONTAINER_GRID:
        d->container_grid_rows = attr->integers[0];
        d->container_grid_columns = attr->integers[1];
        return 1;
    case STYLE_CODE_FONT_FACE:
    case STYLE_CODE_FONT_SIZE:
    case STYLE_CODE_BOLD:
    case STYLE_CODE_ITALIC:
    case STYLE_CODE_UNDERLINE:
    case STYLE_CODE_ALIGNMENT:
    case STYLE_CODE_RIGHT_TO_LEFT: return store_font_style(d, attr);
    case STYLE_CODE_CHART_RANGE:
        d->dataview_min = attr->reals[0];
        d->dataview_max = attr->reals[1];
        return 1;
    case STYLE_CODE_CHART_SETTING: d->dataview_free = attr->integer; return 1;
    default: return 0;
    }
}

// ---- Document entry points -----------------------------------------------------------------

int doc_collect_selection_style(DocRecord* doc, int style_parts, int container_parts)
{
    // With another tool current the slots are left alone, as the defaults are read straight from
    // the document. The result is 1 either way.
    if (doc && doc->style_applier && pointer_tool_current(doc)) {
        // The document's figure may have changed since the applier was made, so it is set again
        // before each use.
        doc->style_applier->figure = doc->figure;
        style_applier_collect(doc->style_applier, style_parts, container_parts);
    }
    return 1;
}

int doc_get_style_attribute(DocRecord* doc, StyleAttribute* attr)
{
    if (!doc || !attr)
        return 0;
    // State 0 tells the caller that there is no value, even when the call itself returns 1.
    attr->state = 0;
    if (pointer_tool_current(doc)) {
        if (!doc->style_applier || !valid_code(attr->code))
            return 0;
        const StyleAttribute& slot = doc->style_applier->slots[attr->code];
        // Keeps out the placeholder slot, which has no kind of value.
        if (slot.value_kind < STYLE_VALUE_INTEGER || slot.value_kind > STYLE_VALUE_INTEGERS)
            return 0;
        // The whole slot is copied, including its text pointer. The text still belongs to the slot
        // and is gone after the next collect, so the caller must copy it to keep it.
        const int32_t code = attr->code;
        *attr = slot;
        attr->code = code;
        return 1;
    }
    const int32_t style_class = tool_style_class(doc->figure->current_tool);
    if (style_class < 0)
        return 0;
    // An attribute the class does not take is no error: the state stays 0 and the call succeeds.
    if (class_takes(style_class, attr->code))
        get_default(doc, style_class, attr);
    return 1;
}

// Changes the selection under the pointer tool and the current tool's defaults otherwise. Only the
// selection change can be wrapped for undo.
int doc_apply_style_attribute(DocRecord* doc, const StyleAttribute* attr, int with_undo)
{
    if (!doc || !attr)
        return 0;
    if (pointer_tool_current(doc)) {
        if (doc->style_applier) {
            doc->style_applier->figure = doc->figure;
            // The begin and end calls must stay paired around the whole loop, so that a change to
            // many objects forms one modification.
            if (with_undo)
                doc_begin_modification(doc, 1);
            style_applier_apply(doc->style_applier, attr);
            if (with_undo)
                doc_end_modification(doc);
        }
        // Set even when no applier exists, so the displayed values are refreshed after every
        // request.
        doc->dirty |= DIRTY_SELECTION_VALUES;
        return 1;
    }
    const int32_t style_class = tool_style_class(doc->figure->current_tool);
    if (style_class < 0)
        return 0;
    // An attribute that the class does not take changes nothing, yet the call still succeeds and
    // marks the values for refresh.
    if (class_takes(style_class, attr->code))
        set_default(doc, style_class, attr);
    doc->dirty |= DIRTY_SELECTION_VALUES;
    return 1;
}
