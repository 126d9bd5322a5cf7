/*
 * Builds the text of a hover hint from a catalogue template and the word for the object under the
 * pointer. hint_format looks up the template, has hint_object_word fill its "${0}" marker and then
 * puts the extra text in place of each "${varname}". The object's word is itself a catalogue text,
 * found under a key made of a prefix and a word; the word comes from the hint's type fields or,
 * when they choose none, from a table sorted by class code. Result text and typed keys live in two
 * process-wide buffers, so a result lasts until the next call and calls must not overlap.
 */
#include "document/hint_format.h"

#include <cstring>

#include "document/app_context.h"
#include "document/doc_record.h"
#include "kernel/figure.h"

namespace {

// Sorted by class code, then prefix: every class from 1 to 95 has its two
// rows.
const HintWordRow kHintWords[] = {
    {"a_new", "a_new_point", 1},
    {"this", "this_point", 1},
    {"a_new", "a_new_point", 2},
    {"this", "this_point", 2},
    {"a_new", "a_new_point", 3},
    {"this", "this_point", 3},
    {"a_new", "a_new_point", 4},
    {"this", "this_point", 4},
    {"a_new", "a_new_point", 5},
    {"this", "this_point", 5},
    {"a_new", "a_new_point", 6},
    {"this", "this_point", 6},
    {"a_new", "a_new_point", 7},
    {"this", "this_point", 7},
    {"a_new", "a_new_point", 8},
    {"this", "this_point", 8},
    {"a_new", "a_new_point", 9},
    {"this", "this_point", 9},
    {"a_new", "a_new_line", 10},
    {"this", "this_line", 10},
    {"a_new", "a_new_line", 11},
    {"this", "this_line", 11},
    {"a_new", "a_new_ray", 12},
    {"this", "this_ray", 12},
    {"a_new", "a_new_ray", 13},
    {"this", "this_ray", 13},
    {"a_new", "a_new_segment", 14},
    {"this", "this_segment", 14},
    {"a_new", "a_new_edge", 15},
    {"this", "this_edge", 15},
    {"a_new", "a_new_line", 16},
    {"this", "this_line", 16},
    {"a_new", "a_new_vector", 17},
    {"this", "this_vector", 17},
    {"a_new", "a_new_vector", 18},
    {"this", "this_vector", 18},
    {"a_new", "a_new_vector", 19},
    {"this", "this_vector", 19},
    {"a_new", "a_new_circle", 20},
    {"this", "this_circle", 20},
    {"a_new", "a_new_circle", 21},
    {"this", "this_circle", 21},
    {"a_new", "a_new_circle", 22},
    {"this", "this_circle", 22},
    {"a_new", "a_new_arc_of_circle", 23},
    {"this", "this_arc_of_circle", 23},
    {"a_new", "a_new_circle", 24},
    {"this", "this_circle", 24},
    {"a_new", "a_new_arc_of_circle", 25},
    {"this", "this_arc_of_circle", 25},
    {"a_new", "a_new_polygon", 26},
    {"this", "this_polygon", 26},
    {"a_new", "a_new_polygon", 27},
    {"this", "this_polygon", 27},
    {"a_new", "a_new_polygon", 28},
    {"this", "this_polygon", 28},
    {"a_new", "a_new_locus", 29},
    {"this", "this_locus", 29},
    {"a_new", "a_new_locus", 30},
    {"this", "this_locus", 30},
    {"a_new", "a_new_graph", 31},
    {"this", "this_graph", 31},
    {"a_new", "a_new_conic", 32},
    {"this", "this_conic", 32},
    {"a_new", "a_new_ellipse", 33},
    {"this", "this_ellipse", 33},
    {"a_new", "a_new_hyperbola", 34},
    {"this", "this_hyperbola", 34},
    {"a_new", "a_new_parabola", 35},
    {"this", "this_parabola", 35},
    {"a_new", "a_new_conic", 36},
    {"this", "this_conic", 36},
    {"a_new", "a_new_number", 37},
    {"this", "this_number", 37},
    {"a_new", "a_new_timer", 38},
    {"this", "this_timer", 38},
    {"a_new", "a_new_number", 39},
    {"this", "this_number", 39},
    {"a_new", "a_new_fraction", 40},
    {"this", "this_fraction", 40},
    {"a_new", "a_new_fraction", 41},
    {"this", "this_fraction", 41},
    {"a_new", "a_new_fraction", 42},
    {"this", "this_fraction", 42},
    {"a_new", "a_new_text", 43},
    {"this", "this_text", 43},
    {"a_new", "a_new_textnote", 44},
    {"this", "this_textnote", 44},
    {"a_new", "a_new_textzone", 45},
    {"this", "this_textzone", 45},
    {"a_new", "a_new_label", 46},
    {"this", "this_label", 46},
    {"a_new", "a_new_cell", 47},
    {"this", "this_cell", 47},
    {"a_new", "a_new_text", 48},
    {"this", "this_text", 48},
    {"a_new", "a_new_text", 49},
    {"this", "this_text", 49},
    {"a_new", "a_new_button", 50},
    {"this", "this_button", 50},
    {"a_new", "a_new_slider", 51},
    {"this", "this_slider", 51},
    {"a_new", "a_new_prism", 52},
    {"this", "this_prism", 52},
    {"a_new", "a_new_prism", 53},
    {"this", "this_prism", 53},
    {"a_new", "a_new_pyramid", 54},
    {"this", "this_pyramid", 54},
    {"a_new", "a_new_pyramid", 55},
    {"this", "this_pyramid", 55},
    {"a_new", "a_new_polyhedron", 56},
    {"this", "this_polyhedron", 56},
    {"a_new", "a_new_polyhedron", 57},
    {"this", "this_polyhedron", 57},
    {"a_new", "a_new_cylinder", 58},
    {"this", "this_cylinder", 58},
    {"a_new", "a_new_cylinder", 59},
    {"this", "this_cylinder", 59},
    {"a_new", "a_new_cone", 60},
    {"this", "this_cone", 60},
    {"a_new", "a_new_cone", 61},
    {"this", "this_cone", 61},
    {"a_new", "a_new_sphere", 62},
    {"this", "this_sphere", 62},
    {"a_new", "a_new_sphere", 63},
    {"this", "this_sphere", 63},
    {"a_new", "a_new_group", 64},
    {"this", "this_group", 64},
    {"a_new", "a_new_net", 65},
    {"this", "this_net", 65},
    {"a_new", "a_new_net", 66},
    {"this", "this_net", 66},
    {"a_new", "a_new_facet", 67},
    {"this", "this_facet", 67},
    {"a_new", "a_new_facet", 68},
    {"this", "this_facet", 68},
    {"a_new", "a_new_facet", 69},
    {"this", "this_facet", 69},
    {"a_new", "a_new_expression", 70},
    {"this", "this_expression", 70},
    {"a_new", "a_new_macro", 71},
    {"this", "this_macro", 71},
    {"a_new", "a_new_sequence", 72},
    {"this", "this_sequence", 72},
    {"a_new", "a_new_media", 73},
    {"this", "this_media", 73},
    {"a_new", "a_new_media", 74},
    {"this", "this_media", 74},
    {"a_new", "a_new_media", 75},
    {"this", "this_media", 75},
    {"a_new", "a_new_trace", 76},
    {"this", "this_trace", 76},
    {"a_new", "a_new_trace", 77},
    {"this", "this_trace", 77},
    {"a_new", "a_new_anglemark", 78},
    {"this", "this_anglemark", 78},
    {"a_new", "a_new_anglemark", 79},
    {"this", "this_anglemark", 79},
    {"a_new", "a_new_circle_sector", 80},
    {"this", "this_circle_sector", 80},
    {"a_new", "a_new_circle_sector", 81},
    {"this", "this_circle_sector", 81},
    {"a_new", "a_new_circle_sector", 82},
    {"this", "this_circle_sector", 82},
    {"a_new", "a_new_model3", 83},
    {"this", "this_model3", 83},
    {"a_new", "a_new_model3", 84},
    {"this", "this_model3", 84},
    {"a_new", "a_new_model3", 85},
    {"this", "this_model3", 85},
    {"a_new", "a_new_container", 86},
    {"this", "this_container", 86},
    {"a_new", "a_new_calculator", 87},
    {"this", "this_calculator", 87},
    {"a_new", "a_new_action", 88},
    {"this", "this_action", 88},
    {"a_new", "a_new_mcq", 89},
    {"this", "this_mcq", 89},
    {"a_new", "a_new_mcq", 90},
    {"this", "this_mcq", 90},
    {"a_new", "a_new_cellarray", 91},
    {"this", "this_cellarray", 91},
    {"a_new", "a_new_dataview", 92},
    {"this", "this_dataview", 92},
    {"a_new", "a_new_coordsystem", 93},
    {"this", "this_coordsystem", 93},
    {"a_new", "a_new_grid", 94},
    {"this", "this_grid", 94},
    {"a_new", "a_new_axis", 95},
    {"this", "this_axis", 95},
};

// Two rows for each of the 95 classes, 190 in all; it is the upper bound of the binary search.
constexpr int32_t kHintWordCount = int32_t(sizeof(kHintWords) / sizeof(kHintWords[0]));

// The one result buffer of the process: the hint is drawn once per repaint.
char g_result[kHintTextCapacity];
// Holds the key made last. make_key and the suffix step of hint_object_word overwrite it, so a
// pointer to it is good only until then.
char g_key[96];

// Appends what fits of the bytes, never splitting a UTF-8 character; false
// once something had to be left out.
struct Result {
    // Bytes written to g_result, without the terminator. The buffer is global, so one Result at a
    // time may be writing, and a new one starts again at the front.
    int32_t used = 0;
    bool whole = true;

    bool append(const char* bytes, size_t length)
    {
        // One byte is held back for the terminator, so used never exceeds the capacity less one.
        size_t room = size_t(kHintTextCapacity - 1 - used);
        size_t taken = length <= room ? length : room;
        // bytes[taken] is the first byte left out. If it is a continuation byte (binary 10xxxxxx),
        // the cut falls inside a character and moves back. With room for 1 byte and the two bytes
        // C3 A9, taken starts at 1, A9 is a continuation byte, and taken becomes 0.
        while (taken < length && taken > 0 && (static_cast<unsigned char>(bytes[taken]) & 0xC0) == 0x80)
            --taken;
        std::memcpy(g_result + used, bytes, taken);
        used += int32_t(taken);
        g_result[used] = '\0';
        // Once false it stays false, but a later call would still copy what fits. Callers
        // therefore stop at the first false, or text from after a gap could follow the cut.
        whole = whole && taken == length;
        return whole;
    }
    bool append(const char* text) { return append(text, std::strlen(text)); }
};

// Null when there is no document or no resources, so callers treat a missing catalogue like a
// missing key.
const char* catalogue_text(DocRecord* doc, const char* key)
{
    return doc && doc->resources ? res_get_string(doc->resources, key) : nullptr;
}

// Values outside the list give null, which makes the caller fall back to the class table.
const char* pick_word(const char* const* words, int32_t count, int32_t value)
{
    return value >= 0 && value < count ? words[value] : nullptr;
}

// A regular polygon's word by its vertex count and step; any other pair is
// a plain regular polygon.
struct RegularWordRow {
    // The two steps of a row add up to n, because stepping s or n - s vertices draws the same
    // polygon in opposite directions. Steps 2 and 3 of five vertices both give the pentagram.
    int32_t n;
    int32_t step_a;
    int32_t step_b;
    const char* word;
};

const RegularWordRow kRegularWords[] = {
    {3, 1, 2, "equilateral_triangle"}, {4, 1, 3, "square"},  {5, 1, 4, "pentagon"},
    {5, 2, 3, "pentagram"},            {6, 1, 5, "hexagon"}, {8, 1, 7, "octagon"},
};
const char kRegularPolygonWord[] = "regular_polygon";

// In this and the following lists the position is the meaning: role 3 is "fraction". A new word
// goes at the end, and the count written in typed_word must grow with it.
const char* const kNumbers[] = {"number", "timer", "boolean", "fraction", "numerator", "denominator",
                                "mcq_answer", "calc_number", "coordinate", "eq_parameter", "eq_coefficient"};
const char* const kPoints[] = {"point", "coordsystem_origin"};
const char* const kLines[] = {"line", "ray", "segment"};
const char* const kConics[] = {"ellipse", "hyperbola", "parabola", "conic_one_line", "conic_two_lines"};
const char* const kSolids[] = {"regular_tetrahedron", "cube", "regular_octahedron", "regular_dodecahedron",
                               "regular_icosahedron"};
const char* const kAxisTexts[] = {"axis_xy", "axis_graduation", "axis_scale"};
const char* const kEquations[] = {"coordinates", "line_equation", "circle_equation"};
// The remaining words the type fields choose: polygons that are not
// regular, and the circle among the conics.
const char* const kOtherWords[] = {"triangle", "quadrilateral", "convex_polygon", "circle", kRegularPolygonWord};

// A list with its length, so that lists of different sizes can stand in one table.
struct WordList {
    const char* const* words;
    int32_t count;
};

// The length is deduced from the array, so this table needs no change when a word is added to a
// list.
template <int32_t N>
constexpr WordList word_list(const char* const (&words)[N])
{
    return {words, N};
}

// Used to enumerate the keys, not to choose a word. A word that typed_word can return but that is
// neither here nor in kRegularWords would be left out by hint_object_keys_each.
const WordList kTypedWordLists[] = {word_list(kNumbers),   word_list(kPoints),    word_list(kLines),
                                    word_list(kConics),    word_list(kSolids),    word_list(kAxisTexts),
                                    word_list(kEquations), word_list(kOtherWords)};

// Both the count and the step must match a row. Six vertices with step 1 or 5 give "hexagon",
// while step 2 finds no row and gives "regular_polygon".
const char* regular_polygon_word(int32_t n, int32_t s)
{
    for (const RegularWordRow& row : kRegularWords)
        if (row.n == n && (row.step_a == s || row.step_b == s))
            return row.word;
    return kRegularPolygonWord;
}

// Entry 2 marks a regular polygon and is tested first, so a regular triangle is not called just a
// triangle. With {4, 1, 1, 4, 1} the word is "square", with entry 2 at 0 it is "quadrilateral". A
// polygon of five or more vertices that is neither regular nor marked in entry 1 gives null.
const char* polygon_word(const int32_t* info)
{
    if (info[2])
        return regular_polygon_word(info[3], info[4]);
    if (info[0] == 3)
        return "triangle";
    if (info[0] == 4)
        return "quadrilateral";
    return info[1] ? "convex_polygon" : nullptr;
}

// The word the hint's type fields choose, null when they choose none (the
// class table decides then).
const char* typed_word(const HoverHint* hint)
{
    // The first field that is set decides, even if its value has no word: a numberRole of 11 gives
    // null and the later fields are not tried. Fields that start at 0 are unset when negative; the
    // polygon, conic and polyhedron fields are unset at 0.
    if (hint->numberRole >= 0)
        return pick_word(kNumbers, 11, hint->numberRole);
    if (hint->pointRole >= 0)
        return pick_word(kPoints, 2, hint->pointRole);
    if (hint->lineShape >= 0)
        return pick_word(kLines, 3, hint->lineShape);
    if (hint->polygonInfo[0] > 0)
        return polygon_word(hint->polygonInfo);
    // Conic kinds count from 1, so 1 gives "ellipse" and 5 "conic_two_lines". The value 101 lies
    // outside that list and needs its own test.
    if (hint->conicKind > 0)
        return hint->conicKind == 101 ? "circle" : pick_word(kConics, 5, hint->conicKind - 1);
    // Despite its name the field serves as a position counted from 1, not as a number of faces: 2
    // gives "cube".
    if (hint->polyhedronFaces > 0)
        return pick_word(kSolids, 5, hint->polyhedronFaces - 1);
    if (hint->axisTextKind >= 0)
        return pick_word(kAxisTexts, 3, hint->axisTextKind);
    if (hint->equationKind >= 0)
        return pick_word(kEquations, 3, hint->equationKind);
    return nullptr;
}

// "prefix_word" into the key buffer; false when it does not fit.
bool make_key(const char* prefix, const char* word)
{
    const size_t p = std::strlen(prefix), w = std::strlen(word);
    // The underscore and the terminator need a byte each, so prefix and word may have 94 bytes
    // together. On failure the buffer keeps its former key.
    if (p + 1 + w >= sizeof g_key)
        return false;
    std::memcpy(g_key, prefix, p);
    g_key[p] = '_';
    // One byte more than the word, which brings the terminator along.
    std::memcpy(g_key + p + 1, word, w + 1);
    return true;
}

// Every "${varname}" takes the extra text; what does not fit is cut.
void replace_varname(const char* extra)
{
    static const char kVarname[] = "${varname}";
    // Without an extra text the markers stay in the result as they are; an extra text that is
    // empty removes them.
    if (!extra || !std::strstr(g_result, kVarname))
        return;
    // The output goes back into g_result, so the text being read has to be moved out of the way
    // first.
    char source[kHintTextCapacity];
    std::memcpy(source, g_result, size_t(kHintTextCapacity));
    Result out;
    g_result[0] = '\0';
    const char* p = source;
    // The search goes on in the source behind the marker, so a marker inside the extra text is not
    // replaced again. With "A" as extra text, "Move ${varname} here" becomes "Move A here". The
    // size less one leaves out the terminator and skips the 10 characters of the marker.
    for (const char* mark; (mark = std::strstr(p, kVarname)) != nullptr; p = mark + sizeof kVarname - 1)
        if (!out.append(p, size_t(mark - p)) || !out.append(extra))
            return;
    out.append(p);
}

}  // namespace

// The order of the table and of the search in one place: class code first, then prefix by bytes,
// which puts "a_new" before "this". The key is not compared, so a row to search for may leave it
// null.
int hint_word_compare(const HintWordRow* a, const HintWordRow* b)
{
    if (a->class_code != b->class_code)
        return a->class_code < b->class_code ? -1 : 1;
    return std::strcmp(a->prefix, b->prefix);
}

const HintWordRow* hint_word_table(int32_t* out_count)
{
    if (out_count)
        *out_count = kHintWordCount;
    return kHintWords;
}

// Reports the keys of the class table and then those that the type fields can form, with both
// prefixes. The same key can come more than once: "this_point" stands in the table for several
// classes and is formed again from kPoints. A visitor must copy a key it wants to keep, since the
// formed ones share g_key.
void hint_object_keys_each(void (*visit)(const char* key, void* user), void* user)
{
    if (!visit)
        return;
    for (int32_t i = 0; i < kHintWordCount; ++i)
        visit(kHintWords[i].key, user);
    static const char* const kPrefixes[] = {"this", "a_new"};
    for (const char* prefix : kPrefixes) {
        for (const WordList& list : kTypedWordLists)
            for (int32_t i = 0; i < list.count; ++i)
                if (make_key(prefix, list.words[i]))
                    visit(g_key, user);
        // The words for regular polygons are in their own table, so they need a second pass for
        // each prefix.
        for (const RegularWordRow& row : kRegularWords)
            if (make_key(prefix, row.word))
                visit(g_key, user);
    }
}

// Null for a class code outside the table. Any nonzero a_new chooses the "a_new" row.
const char* hint_word_lookup(int32_t class_code, int a_new)
{
    const HintWordRow wanted = {a_new ? "a_new" : "this", nullptr, class_code};
    int32_t low = 0, high = kHintWordCount;
    // The row, if there is one, lies from low up to but not including high. For class 48 and
    // "this" the first middle is 190 / 2 = 95, which is that very row; other searches halve the
    // range until it is empty.
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        const int order = hint_word_compare(&kHintWords[middle], &wanted);
        if (order == 0)
            return kHintWords[middle].key;
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return nullptr;
}

// Null when the word or its key cannot be formed or the catalogue lacks it. A typed word that the
// catalogue does not know does not fall back to the class table.
const char* hint_object_word(const char* suffix, const HoverHint* hint, DocRecord* doc)
{
    if (!hint || !doc)
        return nullptr;
    const char* prefix = hint->value ? "a_new" : "this";
    // The type fields come first because they can say more than the class: class 26 is just a
    // polygon in the table, while the fields may make it a square.
    const char* word = typed_word(hint);
    const char* key = nullptr;
    if (word) {
        if (!make_key(prefix, word))
            return nullptr;
        key = g_key;
    } else {
        key = hint_word_lookup(hint->objectClass, hint->value != 0);
        if (!key)
            return nullptr;
    }
    // A suffix asks for a variant of the word. For "this_segment" and the suffix "x" the catalogue
    // is asked for "this_segment:x" first and for "this_segment" if that is missing.
    if (suffix && *suffix) {
        const size_t length = std::strlen(key);
        // key may point into g_key, which is about to be rewritten, and the plain key is still
        // needed if the variant is not found.
        char plain[sizeof g_key];
        if (length >= sizeof plain)
            return nullptr;
        std::memcpy(plain, key, length + 1);
        const size_t s = std::strlen(suffix);
        // A suffix too long for the buffer is no failure: the variant is passed over and the plain
        // key is used.
        if (length + 1 + s < sizeof g_key) {
            std::memcpy(g_key, plain, length);
            g_key[length] = ':';
            std::memcpy(g_key + length + 1, suffix, s + 1);
            if (const char* text = catalogue_text(doc, g_key))
                return text;
        }
        return catalogue_text(doc, plain);
    }
    return catalogue_text(doc, key);
}

const char* hint_format(const HoverHint* hint, DocRecord* doc)
{
    // Emptied before the arguments are tested, so even a call that returns null wipes the result
    // of the call before.
    g_result[0] = '\0';
    if (!hint || !hint->key || !doc || !doc->resources)
        return nullptr;
    const char* text = catalogue_text(doc, hint->key);
    if (!text)
        return nullptr;
    Result out;
    // Only the first such marker is replaced; a second one would stay in the text.
    if (const char* mark = std::strstr(text, "${0")) {
        const char* close = std::strchr(mark, '}');
        if (!close)
            return nullptr;
        // The search stops at the closing brace, so a colon later in the sentence is not taken for
        // the start of a suffix.
        const char* colon = static_cast<const char*>(std::memchr(mark, ':', size_t(close - mark)));
        char suffix[64] = "";
        if (colon) {
            // The bytes between colon and brace: "${0:gen}" gives 3. Without a colon the suffix
            // stays empty, and hint_object_word then looks up the plain key.
            const size_t length = size_t(close - colon - 1);
            if (length >= sizeof suffix)
                return nullptr;
            std::memcpy(suffix, colon + 1, length);
            suffix[length] = '\0';
        }
        const char* word = hint_object_word(suffix, hint, doc);
        if (!word)
            return nullptr;
        // The chain stops at the first part that does not fit whole, so the rest is not joined on
        // behind a gap. A shortened hint is still returned.
        out.append(text, size_t(mark - text)) && out.append(word) && out.append(close + 1);
    } else {
        out.append(text);
    }
    // Done after the object's word is in, so a "${varname}" that came with that word is replaced
    // too.
    replace_varname(hint->extraText);
    return g_result;
}
