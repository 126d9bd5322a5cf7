/*
 * Converts recorded sequences of input steps to XML text and back with pugixml. Writing walks the
 * steps and gives each its orientation, its inputs and its figure text, leaving out many fields
 * that hold their default value. Reading walks the same tree and starts each input from matching
 * defaults, so that what was left out comes back. Attributes are matched through a sorted name
 * table in one pass, and helper functions map each field to its place in the SequenceStep. One
 * input with too many calculator identifiers makes the whole read fail and leaves the sequence
 * empty.
 */
#include "formats/seq_xml.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cstring>
#include <sstream>

#include <pugixml.hpp>

#include "formats/io_number.h"
#include "formats/io_values.h"

namespace {

// Sorted by code: the code is the index.
const char* const kTypeNames[] = {
    "none", "click", "move", "drop", "rotate", "resize", "destroy",
    "object_value", "object_height", "facet_angle", "text", "mcq_check", "calc",
};
// Follows the table, so a new name extends the accepted range by itself; it has to be added at the
// index equal to its SEQ_ code.
constexpr int32_t kTypeCount = int32_t(sizeof kTypeNames / sizeof kTypeNames[0]);

// Room for "%.16f" of the largest double.
constexpr size_t kNumberRoom = 400;

// Numbers in the forms stored sequences hold, independent of the C locale.
struct NumberText {
    char text[kNumberRoom];
};

NumberText format_double(double x, std::chars_format form, int precision)
{
    NumberText out;
    // One byte is kept back because std::to_chars writes no terminator. The longest case, the
    // largest double in fixed form with a sign, takes 1 + 309 + 1 + 16 = 327 characters, so the
    // conversion fits.
    std::to_chars_result r = std::to_chars(out.text, out.text + kNumberRoom - 1, x, form, precision);
    *r.ptr = '\0';
    return out;
}

// "%g": six significant digits.
NumberText format_short(double x)
{
    // For example, 1234567 becomes 1.23457e+06, so digits past the sixth are lost when the text is
    // read back.
    return format_double(x, std::chars_format::general, 6);
}

// "%.16f".
NumberText format_fixed16(double x)
{
    return format_double(x, std::chars_format::fixed, 16);
}

// "%.16g".
NumberText format_general16(double x)
{
    return format_double(x, std::chars_format::general, 16);
}

NumberText format_int(int32_t n)
{
    NumberText out;
    std::to_chars_result r = std::to_chars(out.text, out.text + kNumberRoom - 1, n);
    *r.ptr = '\0';
    return out;
}

// Appends without looking for an attribute of the same name, which is what lets write_input give
// one node two "id" attributes.
void put(pugi::xml_node node, const char* name, const char* value)
{
    node.append_attribute(name).set_value(value);
}

// Joins the identifiers with commas, so 3 and 7 become "3,7". An empty list writes no attribute,
// and the SEQ_CALC_IDS bound keeps the loop within the slots whatever the count says.
void put_ids(pugi::xml_node node, const char* name, int32_t count, const int32_t* ids)
{
    if (count <= 0)
        return;
    std::string joined;
    for (int32_t i = 0; i < count && i < SEQ_CALC_IDS; ++i) {
        if (i)
            joined += ',';
        joined += format_int(ids[i]).text;
    }
    put(node, name, joined.c_str());
}

// Writes one of three forms: the absolute point when no delta is set, the dx and dy pair when only
// these are, or dangle alone as soon as it is not zero. With dx 0.5 and dy 0 both are written, as
// "0.5" and "0".
void put_position(pugi::xml_node node, const SequenceStep& s)
{
    if (s.dx == 0 && s.dy == 0 && s.dangle == 0) {
        put(node, "x", format_short(s.x).text);
        put(node, "y", format_short(s.y).text);
    } else if (s.dangle == 0) {
        put(node, "dx", format_short(s.dx).text);
        put(node, "dy", format_short(s.dy).text);
    } else {
        put(node, "dangle", format_short(s.dangle).text);
    }
}

// The fields each type carries beyond the common ones.
void put_type_fields(pugi::xml_node node, const SequenceStep& s)
{
    switch (s.type) {
    case SEQ_OBJECT_VALUE:
        // Written only when set; the reader takes any other text, or no attribute, as not a
        // fraction. The denominator fields below depend on the same flag.
        if (s.fraction)
            put(node, "fraction", "true");
        put(node, "number_value", format_fixed16(s.number_value).text);
        if (!s.number_type.empty())
            put(node, "number_type", s.number_type.c_str());
        if (s.fraction) {
            put(node, "den_value", format_fixed16(s.den_value).text);
            if (!s.den_type.empty())
                put(node, "den_type", s.den_type.c_str());
        }
        break;
    case SEQ_MCQ_CHECK:
        put(node, "index", format_int(s.index).text);
        put(node, "state", s.state ? "1" : "0");
        break;
    case SEQ_RESIZE:
        put(node, "w", format_general16(s.w).text);
        put(node, "h", format_general16(s.h).text);
        // Left out when zero, unlike w and h, which a resize always carries.
        if (s.t != 0)
            put(node, "t", format_general16(s.t).text);
        break;
    case SEQ_OBJECT_HEIGHT:
        put(node, "z", format_short(s.z).text);
        break;
    case SEQ_ROTATE:
    case SEQ_FACET_ANGLE:
        put(node, "angle", format_fixed16(s.angle).text);
        break;
    default:
        break;
    }
    // A click carries a position only when it names no object, that is when its id is 0; a move
    // carries one in either case.
    if (s.type == SEQ_MOVE || (s.type == SEQ_CLICK && s.id == 0))
        put_position(node, s);
    // A drop needs its point only when it brings a calculator expression and its id_drop is
    // negative.
    if (s.type == SEQ_DROP && !s.calc_expr.empty() && s.id_drop < 0) {
        put(node, "x", format_short(s.x).text);
        put(node, "y", format_short(s.y).text);
    }
}

// Puts the common fields first and those of the type last. The tests for zero, empty or negative
// have to agree with the values read_input starts from, since an omitted attribute comes back as
// that starting value.
void write_input(pugi::xml_node inputs, const SequenceStep& s)
{
    pugi::xml_node node = inputs.append_child("input");
    put(node, "type", seq_step_type_name(s.type));
    if (s.id != 0)
        put(node, "id", format_int(s.id).text);
    if (s.id_aux != 0)
        put(node, "id_aux", format_int(s.id_aux).text);
    // Stored sequences carry the calculator as a second "id" beside the
    // object's own; the reader looks at every "id" for it.
    if (s.calc)
        put(node, "id", "calc");
    if (s.id_drop != 0)
        put(node, "id_drop", format_int(s.id_drop).text);
    put_ids(node, "id_calc_vars", s.calc_var_count, s.calc_vars);
    put_ids(node, "id_calc_auxs", s.calc_aux_count, s.calc_auxs);
    if (s.dz != 0)
        put(node, "dz", format_short(s.dz).text);
    if (!s.text_def.empty())
        put(node, "text_def", s.text_def.c_str());
    if (!s.key.empty())
        put(node, "key", s.key.c_str());
    if (!s.calc_expr.empty()) {
        put(node, "calc_expr", s.calc_expr.c_str());
        // Zero is a real precision and is written; a negative one is left out and comes back as
        // -1.
        if (s.calc_prec >= 0)
            put(node, "calc_prec", format_int(s.calc_prec).text);
    }
    if (s.modifiers != 0)
        put(node, "modifiers", format_int(s.modifiers).text);
    put_type_fields(node, s);
}

// ---- Reading ------------------------------------------------------------------------------

double read_double(pugi::xml_node node, const char* name, double missing)
{
    pugi::xml_attribute a = node.attribute(name);
    // Only an absent attribute gives the fallback. One that is present is parsed into a variable
    // that starts at 0.
    if (!a)
        return missing;
    double x = 0;
    io_parse_number(a.value(), &x, nullptr);
    return x;
}

// Fills the slots from a comma-separated list; false when the list holds
// more identifiers than the slots.
bool read_ids(const char* list, int32_t* count, int32_t* ids)
{
    *count = 0;
    if (!*list)
        return true;
    for (const char* part = list;; ++part) {
        // Tested before the parse, so that one identifier too many is refused and never stored
        // past the last slot.
        if (*count == SEQ_CALC_IDS)
            return false;
        io_parse_int(part, &ids[*count], nullptr);
        ++*count;
        // Moves to the next comma, which the loop step then skips: "3,7" stores 3, finds the
        // comma, stores 7, finds none and ends with a count of 2.
        part = std::strchr(part, ',');
        if (!part)
            return true;
    }
}

// The values double as bit positions in the seen mask of read_input. They run from 0 to 29, so
// they fit its 32 bits; more than 32 fields would need a wider mask.
enum InputField : int32_t {
    IN_ANGLE, IN_CALC_EXPR, IN_CALC_PREC, IN_DANGLE, IN_DEN_TYPE, IN_DEN_VALUE, IN_DX, IN_DY, IN_DZ,
    IN_FRACTION, IN_H, IN_ID, IN_ID_AUX, IN_CALC_AUXS, IN_CALC_VARS, IN_ID_DROP, IN_INDEX, IN_KEY,
    IN_MODIFIERS, IN_NUMBER_TYPE, IN_NUMBER_VALUE, IN_STATE, IN_T, IN_TEXT_DEF, IN_TEXT_DEF_ALT, IN_TYPE,
    IN_W, IN_X, IN_Y, IN_Z,
};

struct InputFieldName {
    const char* name;
    InputField field;
};

// Sorted by name (strcmp), for a binary search per attribute: an input is
// read in one pass over its attributes.
constexpr InputFieldName kInputFields[] = {
    {"angle", IN_ANGLE},         {"calc_expr", IN_CALC_EXPR},       {"calc_prec", IN_CALC_PREC},
    {"dangle", IN_DANGLE},       {"den_type", IN_DEN_TYPE},         {"den_value", IN_DEN_VALUE},
    {"dx", IN_DX},               {"dy", IN_DY},                     {"dz", IN_DZ},
    {"fraction", IN_FRACTION},   {"h", IN_H},                       {"id", IN_ID},
    {"id_aux", IN_ID_AUX},       {"id_calc_auxs", IN_CALC_AUXS},    {"id_calc_vars", IN_CALC_VARS},
    {"id_drop", IN_ID_DROP},     {"index", IN_INDEX},               {"key", IN_KEY},
    {"modifiers", IN_MODIFIERS}, {"number_type", IN_NUMBER_TYPE},   {"number_value", IN_NUMBER_VALUE},
    {"state", IN_STATE},         {"t", IN_T},                       {"textDef", IN_TEXT_DEF_ALT},
    {"text_def", IN_TEXT_DEF},   {"type", IN_TYPE},                 {"w", IN_W},
    {"x", IN_X},                 {"y", IN_Y},                       {"z", IN_Z},
};

// Finds the first table name not less than the given one and accepts it only when equal. The table
// has to stay in strcmp order, where "textDef" comes before "text_def" because "D" sorts below
// "_". Unknown names give -1.
int input_field(const char* name)
{
    const InputFieldName* first = std::begin(kInputFields);
    const InputFieldName* last = std::end(kInputFields);
    const InputFieldName* at = std::lower_bound(
        first, last, name, [](const InputFieldName& f, const char* n) { return std::strcmp(f.name, n) < 0; });
    return at != last && std::strcmp(at->name, name) == 0 ? at->field : -1;
}

// Like the two functions after it, returns the place in the step that a field is stored at, or
// null when the field is of another sort. read_input tries them in turn, so a new plain field
// needs only a case here and its table entry.
double* number_field(SequenceStep* s, int field)
{
    switch (field) {
    case IN_X: return &s->x;
    case IN_Y: return &s->y;
    case IN_Z: return &s->z;
    case IN_DX: return &s->dx;
    case IN_DY: return &s->dy;
    case IN_DZ: return &s->dz;
    case IN_ANGLE: return &s->angle;
    case IN_DANGLE: return &s->dangle;
    case IN_W: return &s->w;
    case IN_H: return &s->h;
    case IN_T: return &s->t;
    case IN_NUMBER_VALUE: return &s->number_value;
    case IN_DEN_VALUE: return &s->den_value;
    default: return nullptr;
    }
}

int32_t* integer_field(SequenceStep* s, int field)
{
    switch (field) {
    case IN_ID_AUX: return &s->id_aux;
    case IN_ID_DROP: return &s->id_drop;
    case IN_CALC_PREC: return &s->calc_prec;
    case IN_INDEX: return &s->index;
    case IN_MODIFIERS: return &s->modifiers;
    default: return nullptr;
    }
}

// The alternative spelling textDef is absent on purpose: read_input holds it back until the loop
// has ended.
std::string* text_field(SequenceStep* s, int field)
{
    switch (field) {
    case IN_NUMBER_TYPE: return &s->number_type;
    case IN_DEN_TYPE: return &s->den_type;
    case IN_TEXT_DEF: return &s->text_def;
    case IN_KEY: return &s->key;
    case IN_CALC_EXPR: return &s->calc_expr;
    default: return nullptr;
    }
}

// Fills one step from the attributes in whatever order they stand. False only when a calculator
// list holds more identifiers than there are slots.
bool read_input(pugi::xml_node node, SequenceStep* s)
{
    seq_step_init(s);
    // Replaces the -1 set by seq_step_init, because the writer leaves out an id of 0.
    s->id = 0;
    s->calc_prec = -1;
    uint32_t seen = 0;
    const char* text_def_alt = nullptr;
    for (pugi::xml_attribute a : node.attributes()) {
        const int field = input_field(a.name());
        const char* value = a.value();
        if (field < 0)
            continue;
        // The calculator rides on any "id"; every other field, the object's
        // id among them, is read from the first attribute of its name.
        if (field == IN_ID && std::strcmp(value, "calc") == 0)
            s->calc = 1;
        // Comes after the calculator test, since a second "id" would otherwise be skipped before
        // it was looked at: id="5" followed by id="calc" gives id 5 with calc set.
        if (seen & (1u << field))
            continue;
        seen |= 1u << field;
        if (double* number = number_field(s, field)) {
            io_parse_number(value, number, nullptr);
        } else if (int32_t* integer = integer_field(s, field)) {
            io_parse_int(value, integer, nullptr);
        } else if (std::string* text = text_field(s, field)) {
            *text = value;
        } else if (field == IN_ID) {
            io_parse_int(value, &s->id, nullptr);
        } else if (field == IN_CALC_VARS || field == IN_CALC_AUXS) {
            const bool vars = field == IN_CALC_VARS;
            if (!read_ids(value, vars ? &s->calc_var_count : &s->calc_aux_count, vars ? s->calc_vars : s->calc_auxs))
                return false;
        } else if (field == IN_FRACTION) {
            s->fraction = std::strcmp(value, "true") == 0;
        } else if (field == IN_STATE) {
            // The empty text needs its own test because std::strchr also finds the terminating
            // zero of its string. Only the first character counts, so "true" and "1" set the state
            // and "0" clears it.
            s->state = value[0] != '\0' && std::strchr("1TYty", value[0]) != nullptr;
        } else if (field == IN_TYPE) {
            // An unknown type name leaves the type that seq_step_init gave.
            seq_step_type_from_name(value, &s->type);
        } else if (field == IN_TEXT_DEF_ALT) {
            text_def_alt = value;
        }
    }
    // Applied after the loop so that textDef wins over text_def whichever comes first. The pointer
    // refers to text held by the document, which outlives this call.
    if (text_def_alt)
        s->text_def = text_def_alt;
    return true;
}

// Looks at direct children only and takes the first text or CDATA node, passing over comments and
// elements; empty when there is none.
std::string first_character_data(pugi::xml_node node)
{
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            return child.value();
    return std::string();
}

bool read_step(pugi::xml_node node, RecordedStep* step)
{
    if (pugi::xml_node o = node.child("orientation")) {
        step->has_orientation = 1;
        step->azimuth = read_double(o, "azimuth", 0);
        // Stands in only when the orientation element lacks this attribute; the writer stores both
        // angles.
        step->elevation = read_double(o, "elevation", 90);
    }
    if (pugi::xml_node inputs = node.child("inputs")) {
        // An input record is large (its calculator slots): grow the list once.
        size_t count = 0;
        for (pugi::xml_node input = inputs.child("input"); input; input = input.next_sibling("input"))
            ++count;
        step->inputs.reserve(count);
        for (pugi::xml_node input : inputs.children("input")) {
            // Each input is filled in place at the end of the list, which saves copying the large
            // record.
            step->inputs.emplace_back();
            if (!read_input(input, &step->inputs.back()))
                return false;
        }
    }
    if (pugi::xml_node figure = node.child("figure"))
        step->figure = first_character_data(figure);
    return true;
}

} // namespace

void seq_step_init(SequenceStep* step)
{
    if (!step)
        return;
    *step = SequenceStep();
    // Differs from the id of 0 that marks an input naming no object, so a caller that wants that
    // has to set it, as read_input does.
    step->id = -1;
}

// Copies the whole step, texts and calculator slots included, and does nothing when either pointer
// is null.
void seq_step_copy(const SequenceStep* source, SequenceStep* target)
{
    if (source && target)
        *target = *source;
}

const char* seq_step_type_name(int32_t type)
{
    // A code outside the table is named "none", so the index never leaves the array and the writer
    // always has a type to store.
    return type >= 0 && type < kTypeCount ? kTypeNames[type] : kTypeNames[SEQ_NONE];
}

int seq_step_type_from_name(const char* name, int32_t* out)
{
    if (!name || !out)
        return 0;
    // The index of the match is the type code. Without a match *out keeps its value, on which
    // read_input relies.
    for (int32_t i = 0; i < kTypeCount; ++i) {
        if (std::strcmp(kTypeNames[i], name) == 0) {
            *out = i;
            return 1;
        }
    }
    return 0;
}

std::string seq_write_xml(const RecordedSequence* sequence)
{
    if (!sequence || sequence->empty())
        return std::string();
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("sequence");
    for (const RecordedStep& step : *sequence) {
        pugi::xml_node node = root.append_child("step");
        if (step.has_orientation) {
            pugi::xml_node o = node.append_child("orientation");
            put(o, "azimuth", format_short(step.azimuth).text);
            put(o, "elevation", format_short(step.elevation).text);
        }
        if (!step.inputs.empty()) {
            pugi::xml_node inputs = node.append_child("inputs");
            for (const SequenceStep& input : step.inputs)
                write_input(inputs, input);
        }
        if (!step.figure.empty())
            node.append_child("figure").append_child(pugi::node_pcdata).set_value(step.figure.c_str());
    }
    std::ostringstream out;
    // Raw output adds no indentation or line breaks, so the text holds nothing beyond what the
    // steps supplied.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

int seq_read_xml(RecordedSequence* sequence, const char* text)
{
    if (!sequence)
        return 0;
    // Cleared before any other check, so a failed read leaves an empty sequence and not the old
    // steps.
    sequence->clear();
    if (!text)
        return 0;
    // An empty sequence is written as an empty text.
    if (!*text)
        return 1;
    pugi::xml_document doc;
    // Line ends stay as written: a step's figure text keeps its "\r\n".
    if (!doc.load_string(text, pugi::parse_default & ~pugi::parse_eol))
        return 0;
    // When no element of this name exists, pugixml gives an empty node without children, so the
    // loop does not run and the result is 1 with no steps.
    pugi::xml_node root = doc.child("sequence");
    for (pugi::xml_node node : root.children("step")) {
        sequence->emplace_back();
        // One refused step discards those already read, so a caller never sees part of a sequence.
        if (!read_step(node, &sequence->back())) {
            sequence->clear();
            return 0;
        }
    }
    return 1;
}
