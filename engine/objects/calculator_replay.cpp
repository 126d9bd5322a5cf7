// The key names that replay a calculation: the keys that turn one
// expression into another, the precision keys, and the names' codes.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/figure.h"
#include "kernel/object.h"
#include "kernel/util.h"
#include "objects/calculator_kind.h"

namespace {

// Names of codes 1 to 36, in code order.
const char* const kKeyNames[] = {
    "0",     "1",        "2",          "3",          "4",          "5",          "6",
    "7",     "8",        "9",          ".",          "DEGREE",     "PI",         "CLEAR",
    "DELETE", "=",       "/",          "*",          "-",          "+",          "^",
    "(",     ")",        "SQRT",       "SIN",        "COS",        "TAN",        "INVERT_FUNCS",
    "TITLE", "EXPRESSION", "RESULT_SYMBOL", "RESULT", "CLOSE",     "EXPRESSION_DISPLAY_MODE",
    "PRECISION_MINUS", "PRECISION_PLUS",
};
static_assert(sizeof kKeyNames / sizeof kKeyNames[0] == 36, "one name per code 1..36");

// A piece of expression text with the one or two keys that type it. A null key is left out, so a
// text with two nulls is consumed without any key.
struct Word {
    const char* text;
    const char* first;
    const char* second;
};

// Longest first, so that "arcsin(" wins over "sin(".
constexpr Word kWords[] = {
    {"arcsin(", "INVERT_FUNCS", "SIN"}, {"arccos(", "INVERT_FUNCS", "COS"}, {"arctan(", "INVERT_FUNCS", "TAN"},
    {"sqrt(", "SQRT", nullptr},         {"sin(", "SIN", nullptr},           {"cos(", "COS", nullptr},
    {"tan(", "TAN", nullptr},           {"\xC2\xB0", "DEGREE", nullptr},    {"\xC2\xB2", nullptr, nullptr},
    {"pi", "PI", nullptr},              {"#", "/", "/"},                    {":", "FRAC", nullptr},
};

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// At each place takes a word from the table, else a single-character key, else a variable, else
// skips one byte. "2*sin($b[7])" gives 2, *, SIN, VAR_2 and ")": the SIN key stands for its
// opening parenthesis too, and the id is not typed.
void type_text(const std::string& text, std::vector<std::string>* out)
{
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        bool matched = false;
        for (const Word& w : kWords) {
            const size_t n = std::strlen(w.text);
            if (text.compare(i, n, w.text) == 0) {
                if (w.first)
                    out->push_back(w.first);
                if (w.second)
                    out->push_back(w.second);
                i += n;
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if ((c >= '0' && c <= '9') || c == '.' || std::strchr("/*-+^()", c)) {
            out->push_back(std::string(1, c));
            ++i;
        } else if (c == '$' && i + 1 < text.size() && is_letter(text[i + 1])) {
            // Setting bit 0x20 turns an ASCII capital into the small letter, so "$B" and "$b" both
            // give VAR_2.
            out->push_back("VAR_" + std::to_string((text[i + 1] | 0x20) - 'a' + 1));
            i += 2;
            // An id put in by with_ids is passed over; a bracket that never closes takes the rest
            // of the text with it.
            if (i < text.size() && text[i] == '[') {
                const size_t close = text.find(']', i);
                i = close == std::string::npos ? text.size() : close + 1;
            }
        } else {
            ++i;
        }
    }
}

// The text with each "$" and letter followed by "[id]" of the object the
// list gives that letter (an id given when it has none); a letter beyond
// the list, or whose object is gone, stays as it is.
std::string with_ids(const std::string& text, Figure* fig, int32_t count, FigObject* const* objects)
{
    // The same letter can mean different objects in the two texts, since each has its own list.
    // With ids the texts compare by object: "$a" may become "$a[5]" in one and "$a[9]" in the
    // other.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] != '$' || i + 1 >= text.size() || !is_letter(text[i + 1]))
            continue;
        const int32_t index = (text[i + 1] | 0x20) - 'a';
        out += text[++i];
        FigObject* obj = index < count ? objects[index] : nullptr;
        // An object without an id is given one here, so asking for key names can change the
        // figure's objects.
        if (obj && (obj->id != 0 || obj_assign_id(fig->objects, obj)))
            out += "[" + std::to_string(obj->id) + "]";
    }
    return out;
}

int to_list(const std::vector<std::string>& names, StrList* out)
{
    // No names is a success with null items; only the returned 0 tells of a lack of memory.
    out->count = 0;
    out->items = nullptr;
    if (names.empty())
        return 1;
    out->items = static_cast<char**>(mem_alloc_zeroed(sizeof(char*) * names.size()));
    if (!out->items)
        return 0;
    for (const std::string& name : names) {
        char* copy = str_dup(name.c_str());
        if (!copy) {
            str_list_clear(out);
            return 0;
        }
        // The count rises only after a copy succeeded, so it matches the filled entries when a
        // failure clears the list.
        out->items[out->count++] = copy;
    }
    return 1;
}

}  // namespace

// Types nothing for equal texts, only the rest when the target continues the current text, DELETE
// keys when the target is its beginning, and otherwise CLEAR and the whole target. "12" to "12+3"
// gives + and 3, while "12" to "15" gives CLEAR, 1 and 5.
int calc_key_names(Figure* fig, const char* current, const char* target, StrList* out)
{
    if (!current || !target || !out)
        return 0;
    std::string from(current), to(target);
    if (fig && fig->replay_variable_count > 0 && (from.find('$') != std::string::npos || to.find('$') != std::string::npos)) {
        from = with_ids(from, fig, fig->replay_input_variable_count, fig->replay_input_variables);
        to = with_ids(to, fig, fig->replay_variable_count, fig->replay_variables);
    }
    std::vector<std::string> names;
    if (from == to) {
    } else if (to.compare(0, from.size(), from) == 0) {
        type_text(to.substr(from.size()), &names);
    } else if (from.compare(0, to.size(), to) == 0) {
        std::vector<std::string> longer, shorter;
        // The number of DELETE keys comes from typed keys, not characters: "2+sin(" is three keys
        // and "2+" two, so one DELETE.
        type_text(from, &longer);
        type_text(to, &shorter);
        for (size_t i = shorter.size(); i < longer.size(); ++i)
            names.push_back("DELETE");
    } else {
        // A current text of "0" needs no CLEAR: from "0" to "5" the only key is 5.
        if (from != "0")
            names.push_back("CLEAR");
        type_text(to, &names);
    }
    return to_list(names, out);
}

// Each list has 26 places, one per letter. The arguments are checked before anything is written,
// so a refusal keeps the old lists. Only the pointers are stored, and with_ids follows them later,
// so the objects must still exist then.
int calc_set_replay_variables(Figure* fig, int32_t input_count, FigObject* const* input, int32_t count,
                              FigObject* const* variables)
{
    if (!fig || input_count < 0 || input_count > 26 || count < 0 || count > 26 || (input_count && !input) ||
        (count && !variables))
        return 0;
    std::copy(input, input + input_count, fig->replay_input_variables);
    // The places behind the count become null, so no object of a longer, earlier list stays
    // behind.
    std::fill(fig->replay_input_variables + input_count, std::end(fig->replay_input_variables), nullptr);
    fig->replay_input_variable_count = input_count;
    std::copy(variables, variables + count, fig->replay_variables);
    std::fill(fig->replay_variables + count, std::end(fig->replay_variables), nullptr);
    fig->replay_variable_count = count;
    return 1;
}

int calc_precision_key_names(int32_t target, Figure* fig, StrList* out)
{
    if (!fig || !out)
        return 0;
    std::vector<std::string> names;
    // One key per step towards the target, with the figure's own precision left alone: from 2 to 5
    // gives three PRECISION_PLUS, and equal values give an empty list.
    for (int32_t d = fig->calculator_precision; d != target; d += d < target ? 1 : -1)
        names.push_back(d < target ? "PRECISION_PLUS" : "PRECISION_MINUS");
    return to_list(names, out);
}

const char* calc_key_name(int32_t code)
{
    return code >= 1 && code <= 36 ? kKeyNames[code - 1] : nullptr;
}

int32_t calc_key_code(const char* name)
{
    if (!name)
        return 0;
    // The fraction key types ":", so that a replayed fraction stays one.
    if (std::strcmp(name, "FRAC") == 0)
        return CALC_KEY_FRACTION;
    // Two more names for the same toggle, which the table lists under a different one.
    if (std::strcmp(name, "NUM") == 0 || std::strcmp(name, "ALG") == 0)
        return CALC_AREA_DISPLAY_MODE;
    // Names that match nothing give 0, which is no code. Variable names end there too;
    // calc_var_key_index reads those.
    for (int32_t code = 1; code <= 36; ++code)
        if (std::strcmp(name, kKeyNames[code - 1]) == 0)
            return code;
    return 0;
}

// Reads back the names type_text makes for variables: "VAR_3" gives 3. The result is 0 without the
// prefix or a digit; text behind the digits is ignored, and the number is not compared with the 26
// letters.
int32_t calc_var_key_index(const char* name)
{
    if (!name || std::strncmp(name, "VAR_", 4) != 0)
        return 0;
    int32_t n = 0;
    // The limit keeps the sum within 32 bits: n is at most 999999 before a step and so at most
    // 9999999 after it.
    for (const char* p = name + 4; *p >= '0' && *p <= '9' && n < 1000000; ++p)
        n = n * 10 + (*p - '0');
    return n;
}
