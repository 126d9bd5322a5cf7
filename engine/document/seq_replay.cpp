/*
 * Decides whether the figure already shows what a recorded input would do, and breaks compound
 * inputs into simple ones. The two work on the figure's SequenceState: deriving fills its
 * sub-inputs from a fraction value or a calculator drop, and resolving a "VAR_" key then reads its
 * current stage, input and sub-input indices to set the target object. Objects are found by
 * capture number, and most steps accept only live ones. Reading the first stage builds a separate
 * list that takes over data from the live objects.
 */
#include "document/seq_replay.h"

#include <cmath>
#include <cstring>

#include "document/seq_bind.h"
#include "formats/io_figure_text.h"
#include "formats/seq_xml.h"
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_rotation.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/fraction.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/util.h"
#include "objects/calculator_kind.h"
#include "objects/mcq_kind.h"
#include "objects/object_values.h"
#include "objects/slider_kind.h"
#include "tools/seq_capture.h"

namespace {

// The live object bound to the capture number, never a parsed one.
FigObject* seq_bound_object(Figure* fig, int32_t number)
{
    // The lookup can also answer with a parsed object; the flag tells the two apart, and a parsed
    // one counts here as no object at all.
    int parsed = 0;
    FigObject* obj = seq_find_object(fig, number, &parsed);
    return parsed ? nullptr : obj;
}

// State bits that seq_read_first_step takes from the live object; all other bits stay as the stage
// text gave them.
constexpr uint32_t kCopiedBits = STATE_MASKED | STATE_GHOST | 0x400u | 0x200u | 0x80u;

bool key_is(const char* key, const char* name)
{
    return key && std::strcmp(key, name) == 0;
}

bool is_var_key(const char* key)
{
    return key && std::strncmp(key, "VAR_", 4) == 0;
}

// The object of the input's number, only when it is bound to a live one.
FigObject* live_target(Figure* fig, const StepRecord* input, FigObject* target, int lookup)
{
    // The caller's target wins, then the object held by the input. Clearing lookup only rules out
    // the search by number, so input->object still counts.
    if (target)
        return target;
    if (input->object)
        return input->object;
    return lookup ? seq_bound_object(fig, input->id) : nullptr;
}

bool value_satisfied(Figure* fig, const StepRecord* input, FigObject* target, int lookup)
{
    // The two recorded terms are not compared here; derive_fraction turns them into separate
    // values, and each of those can be tested on its own.
    if (input->fraction)
        return lookup && seq_bound_object(fig, input->id) != nullptr;
    FigObject* obj = live_target(fig, input, target, lookup);
    NumberValue v{};
    if (!obj || !obj_get_number_value(obj, &v))
        return false;
    // The comparison is exact and includes the kind: a recorded 2 of type "pi" needs kind 5, so a
    // plain 2 of kind 0 does not satisfy it.
    return v.value == input->number_value && v.value_type == seq_type_text_kind(input->number_type);
}

bool mcq_satisfied(Figure* fig, const StepRecord* input, FigObject* target, int lookup)
{
    FigObject* question = live_target(fig, input, target, lookup);
    if (!question)
        return false;
    int32_t count = 0;
    const McqAnswer* answers = obj_get_mcq_answers(question, &count);
    // An answer that does not exist cannot be ticked, so the input counts as done. With 4 answers,
    // indices 0 to 3 are compared, while -1 and 4 end here.
    if (!answers || input->index < 0 || input->index >= count)
        return true;
    return (answers[input->index].checked != 0) == (input->state != 0);
}

StepRecord derived(const StepRecord* from, int32_t type)
{
    // Starting from zero keeps the source's own keys, values and numbers out of the sub-input;
    // only the modifiers carry over.
    StepRecord r{};
    r.type = type;
    r.modifiers = from->modifiers;
    return r;
}

bool append_sub(SequenceState* s, StepRecord* r)
{
    const int ok = seq_append_input(&s->sub_inputs, &s->sub_count, r);
    return ok != 0;
}

// One object_value input per fraction term that shows a free number.
int derive_fraction(Figure* fig, SequenceState* s, const StepRecord* input)
{
    // A fraction that is not bound is no failure: the result is 1 with no sub-inputs.
    FigObject* fraction = seq_bound_object(fig, input->id);
    if (!fraction)
        return 1;
    FigObject* terms[2] = {obj_get_fraction_numerator(fraction), obj_get_fraction_denominator(fraction)};
    for (int i = 0; i < 2; ++i) {
        FigObject* number = nullptr;
        // A term without a number behind its label is skipped. A recorded 3 over 4 gives the
        // values 3 then 4, or just the 4 when the numerator has no such number.
        if (!terms[i] || !obj_label_number(terms[i], &number))
            continue;
        StepRecord r = derived(input, SEQ_OBJECT_VALUE);
        r.object = number;
        r.number_value = i == 0 ? input->number_value : input->den_value;
        r.number_type = i == 0 ? input->number_type : input->den_type;
        if (!append_sub(s, &r))
            return 0;
    }
    return 1;
}

// The aux counter belongs to the caller, so it runs on from the precision keys to the expression
// keys: the third "VAR_" key overall takes calc_auxs[2]. Once the list is used up, further keys
// keep id_aux 0.
int append_keys(SequenceState* s, const StepRecord* input, const StrList& names, int32_t* aux)
{
    for (int32_t i = 0; i < names.count; ++i) {
        StepRecord r = derived(input, SEQ_CALC);
        r.calc = 1;
        r.key = names.items[i];
        if (is_var_key(r.key) && *aux < input->calc_aux_count)
            r.id_aux = input->calc_auxs[(*aux)++];
        if (!append_sub(s, &r))
            return 0;
    }
    return 1;
}

// The keys that turn what the calculator shows into the recorded expression.
int derive_calculator_keys(Figure* fig, SequenceState* s, const StepRecord* input)
{
    FigObject* calculator = fig->calculator_object;
    if (!calculator)
        return 1;
    char* current = nullptr;
    obj_get_calculator_text(calculator, &current);
    StrList precision{}, keys{};
    int ok = 1;
    int32_t aux = 0;
    // Precision keys go in ahead of the expression keys. When no names can be had for them, ok
    // stays 1 and the expression is still derived.
    if (fig->calculator_mode >= 1 && input->calc_prec >= 0 && calc_precision_key_names(input->calc_prec, fig, &precision))
        ok = append_keys(s, input, precision, &aux);
    if (ok && calc_key_names(fig, current ? current : "", input->calc_expr ? input->calc_expr : "", &keys))
        ok = append_keys(s, input, keys, &aux);
    // Success and a failed append both come through here, so the lists and the calculator's text
    // are released either way.
    str_list_clear(&precision);
    str_list_clear(&keys);
    mem_free(current);
    return ok;
}

const StepRecord* current_recorded_input(const SequenceState* s)
{
    // Both indices are checked because the player's position may lie outside the stages or past
    // the last input of a stage.
    if (s->stage_index < 0 || s->stage_index >= s->stage_count)
        return nullptr;
    const StageRecord& stage = s->stages[s->stage_index];
    return s->input_index >= 0 && s->input_index < stage.count ? &stage.inputs[s->input_index] : nullptr;
}

// The fraction whose numerator and denominator are the labels of a and b.
FigObject* fraction_of_terms(FigObject* a, FigObject* b)
{
    FigObject *la = nullptr, *lb = nullptr;
    if (!a || !b || !obj_number_label(a, &la) || !obj_number_label(b, &lb))
        return nullptr;
    FigObject* fraction = obj_owning_fraction(la);
    if (!fraction || fraction != obj_owning_fraction(lb))
        return nullptr;
    // Order matters: a has to be the numerator and b the denominator. For 3/4, the pair (4, 3) is
    // refused even though both belong to the same fraction.
    if (obj_get_fraction_numerator(fraction) != la || obj_get_fraction_denominator(fraction) != lb)
        return nullptr;
    FigObject* text = obj_get_fraction_text(fraction);
    return text ? text : obj_get_fraction_zone_text(fraction);
}

// The variable object of "VAR_n" in the recorded input, or null.
FigObject* variable_object(Figure* fig, const StepRecord* recorded, const char* key)
{
    const int32_t n = calc_var_key_index(key);
    // The list holds at most SEQ_STEP_IDS entries and ends at its count:
    // any n outside 1..count names nothing.
    if (!recorded || n < 1 || n > recorded->calc_var_count || n > int32_t(SEQ_STEP_IDS))
        return nullptr;
    // Keys count from 1 and the array from 0, so "VAR_2" reads calc_vars[1]. Unlike
    // seq_bound_object, this lookup also accepts a parsed object.
    return seq_find_object(fig, recorded->calc_vars[n - 1], nullptr);
}

}  // namespace

int32_t seq_type_text_kind(const char* text)
{
    // These numbers are compared with the value_type of live numbers, so they have to stay equal
    // to the kinds that seq_number_input writes as "bool" and "pi".
    if (key_is(text, "bool"))
        return 3;
    if (key_is(text, "pi"))
        return 5;
    return 0;
}

bool seq_input_satisfied(Figure* fig, const StepRecord* input, FigObject* target, int lookup)
{
    if (!fig || !input)
        return false;
    switch (input->type) {
    case SEQ_NONE:
        return true;
    case SEQ_MOVE: {
        Vec2 at{};
        FigObject* calculator = fig->calculator_object;
        // Only a calculator move can count as done. Each coordinate is tested separately: 2.0004
        // against a recorded 2 passes, since 0.0004 is below 0.001.
        return input->calc && calculator && obj_get_calculator_position(calculator, &at) &&
               std::fabs(at.x - input->x) < 0.001 && std::fabs(at.y - input->y) < 0.001;
    }
    case SEQ_ROTATE: {
        FigObject* obj = live_target(fig, input, target, lookup);
        double angle = 0;
        // Angles get no tolerance, unlike the calculator's position: the smallest difference makes
        // the rotation replay.
        return obj && fig_rotation_angle(fig, obj, &angle) && angle == input->angle;
    }
    case SEQ_OBJECT_VALUE:
        return value_satisfied(fig, input, target, lookup);
    case SEQ_MCQ_CHECK:
        return mcq_satisfied(fig, input, target, lookup);
    case SEQ_CALC:
        // Only the two mode keys can be done already; any other key has to be pressed each time.
        return (key_is(input->key, "NUM") && fig->calculator_mode == 1) ||
               (key_is(input->key, "ALG") && fig->calculator_mode == 0);
    default:
        return false;
    }
}

bool seq_input_in_place(Figure* fig, int32_t type, int32_t number, uint8_t calc)
{
    if (!fig)
        return false;
    switch (type) {
    case SEQ_DESTROY:
    case SEQ_TEXT:
    case SEQ_MCQ_CHECK:
    case SEQ_CALC:
        return true;
    case SEQ_MOVE:
        return number == 0 && !calc;
    case SEQ_OBJECT_VALUE: {
        double value = 0;
        return !obj_get_slider_value(seq_find_object(fig, number, nullptr), &value);
    }
    default:
        return false;
    }
}

bool seq_input_is_click(Figure*, int32_t type, const char* key)
{
    // A "VAR_" key is left out because it stands for an object in the figure, which
    // seq_resolve_var_key has to find. A null key is not a "VAR_" key and so counts as a click.
    return type == SEQ_CLICK || type == SEQ_DESTROY || type == SEQ_MCQ_CHECK || (type == SEQ_CALC && !is_var_key(key));
}

int seq_derive_inputs(Figure* fig, const StepRecord* input)
{
    SequenceState* s = fig ? fig->sequence : nullptr;
    if (!s || !input)
        return 0;
    // Existing sub-inputs are kept without checking which input they came from, so they have to be
    // emptied before the next input is derived.
    if (s->sub_count > 0)
        return 1;
    if (input->type == SEQ_OBJECT_VALUE && input->fraction)
        return derive_fraction(fig, s, input);
    if (input->type == SEQ_DROP && input->calc)
        return derive_calculator_keys(fig, s, input);
    return 1;
}

bool seq_resolve_var_key(Figure* fig, const char* key)
{
    SequenceState* s = fig ? fig->sequence : nullptr;
    if (!s)
        return false;
    const StepRecord* recorded = current_recorded_input(s);
    FigObject* target = variable_object(fig, recorded, key);
    if (!target)
        return false;
    s->target_object = target;
    // sub_index must still be at the "VAR_" key itself, as the two entries after it are examined.
    // With sub_index 0, that takes a sub_count of at least 3.
    const int32_t next = s->sub_index + 1;
    if (next + 1 < s->sub_count) {
        StepRecord& frac = s->sub_inputs[next];
        StepRecord& other = s->sub_inputs[next + 1];
        if (frac.type == SEQ_CALC && key_is(frac.key, "FRAC") && other.type == SEQ_CALC) {
            if (FigObject* whole = fraction_of_terms(target, variable_object(fig, recorded, other.key))) {
                s->target_object = whole;
                // The entries are blanked rather than removed, so the indices of later sub-inputs
                // hold; seq_input_satisfied reports SEQ_NONE as done.
                frac.type = SEQ_NONE;
                other.type = SEQ_NONE;
            }
        }
    }
    return true;
}

ObjectList* seq_read_first_step(Figure* fig)
{
    SequenceState* s = fig ? fig->sequence : nullptr;
    if (!s || s->stage_count < 1 || !s->stages[0].text)
        return nullptr;
    const char* text = s->stages[0].text;
    ObjectList* list = obj_list_new();
    if (!list || !io_read_figure_list(text, int32_t(std::strlen(text)), list, fig, 0)) {
        obj_list_free(&list);
        return nullptr;
    }
    for (FigObject* o = list->first; o; o = o->next) {
        // Serials start at 1, so a lower one cannot be matched to a live object, and the whole
        // list is given up.
        if (o->details->text_number < 1) {
            obj_list_free(&list);
            return nullptr;
        }
        FigObject* live = seq_bound_object(fig, o->details->text_number);
        // An object with no live counterpart stays in the list just as the text describes it.
        if (!live)
            continue;
        // Kind data is laid out per kind: copying across kinds would write
        // one kind's record over another's.
        obj_recompute(live);
        if (live->kind != o->kind || !obj_copy_data_by_kind(o, live)) {
            obj_list_free(&list);
            return nullptr;
        }
        // The copied bits are replaced, not merged: 0x400 in the text and 0x200 on the live object
        // leave 0x200.
        o->state = (o->state & ~kCopiedBits) | (live->state & kCopiedBits);
    }
    // The list now belongs to the caller.
    return list;
}

int seq_number_input(StepRecord* out, FigObject* number)
{
    if (!out)
        return 0;
    seq_step_record_clear(out);
    const NumberValue* value = number ? obj_number_value(number) : nullptr;
    if (!value)
        return 0;
    out->type = SEQ_OBJECT_VALUE;
    out->number_value = value->value;
    out->object = number;
    // A plain number leaves number_type null, which seq_type_text_kind reads back as 0.
    const char* type = value->value_type == NUMBER_BOOLEAN ? "bool" : value->value_type == NUMBER_PI ? "pi" : nullptr;
    if (type && !(out->number_type = str_dup(type))) {
        // Clearing again keeps a half-filled record from passing for a plain number when the type
        // text could not be copied.
        seq_step_record_clear(out);
        return 0;
    }
    return 1;
}
