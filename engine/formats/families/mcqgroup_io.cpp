// Creation records of question groups: the member serials (the question,
// then the answers), then the choice text: "unique" or "multiple", ",rtl"
// for a right-to-left group, ",correct=" and ",checked=" with the answer
// numbers (from 1) that are correct and ticked.
#include <charconv>
#include <cstring>

#include "formats/io_figure.h"
#include "formats/io_family_table.h"
#include "formats/io_values.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/composite.h"
#include "kernel/text_buf.h"
#include "kernel/util.h"
#include "objects/mcqgroup_kind.h"

namespace {

// The number of members varies from group to group, so -1 takes the place of a value count. out is
// filled even when the kind does not match.
bool group_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    *out = {0, -1};
    return kind == KIND_MCQ_GROUP;
}

// Creates the group from the list alone; group_link_members then attaches the members and applies
// the choice text.
FigObject* group_construct(const CreationInput* in, RecordFields*)
{
    return in->kind == KIND_MCQ_GROUP ? obj_create_dynamic_mcq(in->list) : nullptr;
}

// Looks past spaces for an opening quote without moving the cursor. This is how group_link_members
// tells the choice text from another serial; a finished record, with a null cursor, gives false.
bool string_next(const RecordFields* f)
{
    const char* p = f->cursor;
    while (p && *p == ' ')
        ++p;
    return p && *p == '"';
}

// Calls apply(n) for each number of the list after word, up to the first
// item that is none.
template <class Apply>
void each_number_after(const char* text, const char* word, Apply apply)
{
    const char* p = std::strstr(text, word);
    if (!p)
        return;
    p += std::strlen(word);
    for (;;) {
        int32_t n = 0;
        const char* stop = nullptr;
        // In "correct=1,3,checked=2" the search for "correct=" yields 1 and 3. The next item is a
        // word, not a number, so the list ends there and the ticked answers are left to their own
        // search.
        if (!io_parse_int(p, &n, &stop))
            return;
        apply(n);
        if (*stop != ',')
            return;
        p = stop + 1;
    }
}

// Applies the settings that the text names; a word that is absent leaves that setting as it was.
// Member 0 is the question, so a group of 4 members has answers 1 to 3, and numbers outside that
// range are ignored.
void apply_choice(FigObject* group, const char* text)
{
    const int32_t members = obj_get_member_count(group);
    if (std::strstr(text, "unique"))
        mcq_group_set_type(group, MCQ_ONE_ANSWER);
    if (std::strstr(text, "multiple"))
        mcq_group_set_type(group, MCQ_SEVERAL_ANSWERS);
    if (std::strstr(text, "rtl"))
        obj_set_mcq_flag(group, 1);
    each_number_after(text, "correct=", [&](int32_t n) {
        if (n > 0 && n < members)
            mcq_group_set_correct(group, n, 1);
    });
    // Ticking counts answers from 0, while the text and the correct flags count from 1:
    // "checked=3" toggles index 2.
    each_number_after(text, "checked=", [&](int32_t n) {
        int32_t changed = 0;
        if (n >= 1 && n < members)
            mcq_group_toggle_answer(group, n - 1, &changed);
    });
}

// Works in three steps: link the serials up to the quote, add a response for each answer, then
// apply the choice text. The text comes last because it refers to answers by number and checks
// them against the member count.
bool group_link_members(FigureReadContext* context, FigObject* obj, RecordFields* f)
{
    while (f->cursor && !string_next(f)) {
        int32_t serial = 0;
        if (!io_field_serial(f, &serial))
            return false;
        FigObject* member = io_resolve_serial(&context->cache, context->list, serial);
        // A serial that resolves to nothing, or to the group itself, refuses the whole record.
        if (!member || member == obj || !obj_link_member(obj, member))
            return false;
    }
    // Starts at 1 to pass over the question: 4 members get 3 responses.
    for (int32_t i = 1; i < obj_get_member_count(obj); ++i)
        if (!mcq_add_response(obj, 0, 0.0))
            return false;
    char* choice = nullptr;
    // The choice text may be absent: a null cursor after the last serial skips the read.
    if (f->cursor && !io_field_string(f, false, &choice))
        return false;
    apply_choice(obj, choice ? choice : "");
    mem_free(choice);
    return true;
}

// Writes the numbers of the answers for which flag is set. The word goes before the first one and
// a comma before the others, so answers 1 and 3 give ",correct=1,3"; when no answer is set,
// nothing is written, not even the word.
bool put_list(TextBuf* out, const char* word, FigObject* group, int (*flag)(FigObject*, int32_t))
{
    const int32_t answers = obj_get_member_count(group) - 1;
    bool first = true;
    for (int32_t i = 1; i <= answers; ++i) {
        if (!flag(group, i))
            continue;
        // to_chars adds no terminator. The zeroed array, with its last byte kept out of reach,
        // supplies it.
        char digits[16] = {};
        std::to_chars(digits, digits + sizeof digits - 1, i);
        if (!buf_append(first ? word : ",", out) || !buf_append(digits, out))
            return false;
        first = false;
    }
    return true;
}

// Writes the serials, then a text such as "multiple,rtl,correct=1,3,checked=2". The test of g
// comes first in the chain because later terms read through it. The last argument is false here
// and in the read of group_link_members, and the two have to agree.
bool group_write_values(TextBuf* record, FigObject* obj)
{
    const McqGroupData* g = obj_mcq_group_data(obj);
    int32_t count = 0;
    FigObject** members = obj_get_members(obj, &count);
    TextBuf choice = {};
    const bool ok = g && io_put_serials(record, members, count) &&
                    buf_append(g->type == MCQ_SEVERAL_ANSWERS ? "multiple" : "unique", &choice) &&
                    (!g->right_to_left || buf_append(",rtl", &choice)) &&
                    put_list(&choice, ",correct=", obj, mcq_is_response_correct) &&
                    put_list(&choice, ",checked=", obj, mcq_is_response_checked) &&
                    io_put_string_value(record, choice.data, false);
    buf_free(&choice);
    return ok;
}

uint32_t group_write_rules(const FigObject*)
{
    return IO_WRITE_FREE;
}

}  // namespace

extern constexpr FormatFamilyOps mcqgroup_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = group_shape;
    ops.construct = group_construct;
    ops.link_members = group_link_members;
    ops.write_values = group_write_values;
    ops.write_rules = group_write_rules;
    return ops;
}();
