#include "objects/text_edit.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/accessors.h"
#include "kernel/drag_queries.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/fraction.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/setters.h"
#include "kernel/text_host.h"
#include "kernel/util.h"
#include "objects/expression_kind.h"
#include "objects/fraction_edit.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "objects/text_reference.h"
#include "objects/text_services.h"
#include "objects/text_values.h"

namespace {

const TextEditHost* host_of(Figure* fig)
{
    return fig ? fig->text_host : nullptr;
}

// The resize record with what it needs to find its text again.
struct ResizeRecord {
    TextEditResize record;
    Figure* fig;
    FigObject* obj;
};

void free_resize(TextEditResize* resize)
{
    mem_free(resize);
}

// The smallest side an editor may give its text, pixels.
constexpr double kSmallestEditorSide = 2.0;

// The editor's content changed size: the text's box follows, keeping its
// top edge, and its right edge when it reads right to left.
void editor_resized(TextEditResize* resize, double width, double height)
{
    ResizeRecord* r = resize ? static_cast<ResizeRecord*>(resize->user_data) : nullptr;
    Figure* fig = r ? r->fig : nullptr;
    TextData* t = fig && fig->edit_text == r->obj ? obj_text_data(r->obj) : nullptr;
    if (!t || !obj_text_edit_allowed(-1, r->obj, fig) || !std::isfinite(width) || !std::isfinite(height))
        return;
    const double scale = fig->zoom * fig->px_per_unit_x;
    if (!(scale > 0))
        return;
    const double w0 = t->width, h0 = t->height;
    t->width = std::fmax(kSmallestEditorSide, width) / scale;
    t->height = std::fmax(kSmallestEditorSide, height) / scale;
    if (txt_is_right_to_left(fig, r->obj))
        t->x += w0 - t->width;
    t->y += h0 - t->height;
}

// The only free number a label shows, which typing into the label sets.
FigObject* labelled_free_number(FigObject* label)
{
    if (!obj_is_label(label) || label->parent_count != 1 || !obj_is_free_number(label->parents[0]))
        return nullptr;
    return label->parents[0];
}

int32_t slot_of(const FigObject* holder, const FigObject* target)
{
    for (int32_t i = 0; i < obj_reference_count(holder); ++i)
        if (obj_references(holder)[i].target == target)
            return obj_references(holder)[i].slot;
    return 0;
}

// A value typed into the label of a free number becomes the number's value,
// and the label shows it again through one placeholder.
bool take_typed_value(FigObject* label, TextTree* typed)
{
    FigObject* number = labelled_free_number(label);
    const int32_t slot = number ? slot_of(label, number) : 0;
    if (!slot)
        return false;
    NumberValue value{};
    if (!expr_text_is_valid(typed->text, &value))
        value.status = NUMBER_UNDEFINED;
    else if (txt_is_pi_text(typed->text) && value.value_type != NUMBER_PI)
        value.value_type = NUMBER_PI, value.value /= M_PI;
    NumberValue record{};
    obj_get_number_value(number, &record);
    value.decimals = record.decimals;
    obj_set_number_record(number, &value);
    const int32_t length = txt_char_count(typed);
    rtf_replace_range(typed, 0, length, "-");
    rtf_remove_runs(typed, rtf_tags[RTF_REF]);
    return rtf_add_reference(typed, 0, slot) != nullptr;
}

// The numbers the text showed that nothing else uses: each free, shown by
// this text alone, with neither parents nor dependents.
void delete_unused_numbers(Figure* fig, FigObject** shown, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        FigObject* n = shown[i];
        if (n && !obj_kind_has(n, TRAIT_OWN_VALUE_WIDGET) && obj_referrer_count(n) == 0 && n->parent_count == 0 &&
            n->dependent_count == 0)
            fig_delete_object(&n, fig);
    }
}

// Whether the object is still in the figure: each deletion may have taken
// others with it.
bool still_listed(Figure* fig, const FigObject* obj)
{
    for (FigObject* o = fig->objects->first; o; o = o->next)
        if (o == obj)
            return true;
    return false;
}

// An emptied term takes its fraction with it: the fraction, its members and
// the numbers its terms label, so that no fraction is left without a term.
void delete_fraction_of(Figure* fig, FigObject* term)
{
    FigObject* fraction = obj_get_fraction(term);
    int32_t count = 0;
    FigObject** members = nullptr;
    if (!obj_copy_members(fraction, &count, &members))
        return;
    std::vector<FigObject*> going = {fraction};
    for (int32_t i = 0; i < count; ++i) {
        FigObject* number = nullptr;
        going.push_back(members[i]);
        if (obj_label_number(members[i], &number) && !obj_kind_has(number, TRAIT_OWN_VALUE_WIDGET))
            going.push_back(number);
    }
    mem_free(members);
    for (FigObject* obj : going)
        if (still_listed(fig, obj))
            fig_delete_object(&obj, fig);
}

// The texts into which a reference may go: free texts, notes, zones, cell
// texts and answers, and labels of one object.
bool takes_references(FigObject* text)
{
    return obj_is_free_text(text) || obj_is_text_note(text) || obj_is_text_zone(text) || obj_is_cell_text(text) ||
           obj_is_answer_text(text) || (obj_is_label(text) && text->parent_count == 1);
}

bool has_value(FigObject* obj)
{
    NumberValue value{};
    return obj_is_expression(obj) || obj_get_number_value(obj, &value) == 1;
}

// The numbers a dropped fraction bar or unit text stands for: the first
// references of its fraction's numerator and denominator.
bool fraction_terms(FigObject* obj, FigObject** terms)
{
    if (!obj_is_fraction_bar(obj) && !obj_is_fraction_unit_text(obj))
        return false;
    FigObject* fraction = obj_get_fraction(obj);
    terms[0] = obj_reference_at(0, obj_get_fraction_numerator(fraction));
    terms[1] = obj_reference_at(0, obj_get_fraction_denominator(fraction));
    return terms[0] && terms[1];
}

void insert_plain(const TextEditHost* host, const char* text)
{
    TextTree* piece = rtf_new();
    if (piece && rtf_set_text(piece, text))
        host->insert(host->user, piece);
    rtf_free(piece);
}

}  // namespace

int txt_insert_reference(Figure* fig, FigObject* obj)
{
    FigObject* edited = fig ? fig->edit_text : nullptr;
    const TextEditHost* host = host_of(fig);
    FigObject* terms[2] = {};
    const bool fraction = fraction_terms(obj, terms) && !obj_is_text_zone(edited);
    if (!edited || !obj || !host || !host->insert || !takes_references(edited) || (!fraction && !has_value(obj)))
        return 0;
    // A fraction goes in as its two terms' values around a slash.
    FigObject* const* shown = fraction ? terms : &obj;
    const int32_t count = fraction ? 2 : 1;
    int32_t slots[2] = {};
    for (int32_t i = 0; i < count; ++i) {
        const int added = obj_add_reference(shown[i], edited, &slots[i]);
        if (added != REF_ADDED && added != REF_EXISTS)
            return 0;
    }
    // A number dropped among words stands apart from them.
    const bool spaced = (fig->edit_flags & TEXT_EDIT_DROPPED) &&
                        (obj_is_free_text(edited) || obj_is_text_note(edited)) &&
                        !txt_markup_is_empty(obj_peek_text_content(edited));
    int32_t anchor = 0, cursor = 0, no_space_after = 0;
    if (spaced && host->selection)
        host->selection(host->user, &anchor, &cursor, &no_space_after);
    if (spaced && cursor > 0)
        insert_plain(host, " ");
    TextTree* piece = rtf_new();
    bool ok = piece && rtf_set_text(piece, fraction ? "-/-" : "-") && rtf_add_reference(piece, 0, slots[0]) &&
              (!fraction || rtf_add_reference(piece, 2, slots[1]));
    if (ok) {
        txt_refresh_reference_values(edited, piece);
        host->insert(host->user, piece);
    }
    rtf_free(piece);
    if (ok && spaced && !no_space_after)
        insert_plain(host, " ");
    return ok ? 1 : 0;
}

static int begin_edit(Figure* fig, FigObject* obj, const Vec2* point);

int txt_begin_edit(Figure* fig, FigObject* obj, const Vec2* point)
{
    const int opened = begin_edit(fig, obj, point);
    if (fig)
        fig->text_switch = 0;
    return opened;
}

static int begin_edit(Figure* fig, FigObject* obj, const Vec2* point)
{
    txt_end_edit(fig);
    TextData* t = obj_text_data(obj);
    const bool unlocked = fig && (fig->edit_flags & TEXT_EDIT_DROPPED_NO_POINT);
    if (!fig || !t || ((obj->state & STATE_EDIT_LOCK) && !unlocked))
        return 0;
    const TextEditHost* host = host_of(fig);
    TextTree* tree = txt_get_tree(fig, obj);
    if (!tree || !host || !host->open_editor)
        return 0;
    obj->state &= ~STATE_SELECTED;
    if (!str_assign(&fig->edit_owned_text, t->content ? t->content : ""))
        return 0;
    fig->edit_text = obj;
    if (fig->event_hooks.text_edit_began)
        fig->event_hooks.text_edit_began(fig);
    double box[4];
    txt_screen_box(fig, obj, box);
    (void)point;
    txt_refresh_reference_values(obj, tree);
    TextTree* shown = labelled_free_number(obj) ? rtf_clone_resolved(tree) : rtf_clone(tree);
    if (shown && labelled_free_number(obj))
        rtf_remove_runs(shown, rtf_tags[RTF_REF]);
    ResizeRecord* record = static_cast<ResizeRecord*>(mem_alloc_zeroed(sizeof(ResizeRecord)));
    TextEditResize* resize = record ? &record->record : nullptr;
    int opened = 0;
    if (shown && resize) {
        record->fig = fig;
        record->obj = obj;
        std::memcpy(resize->box, box, sizeof box);
        resize->fixed_box = t->fixed_box;
        resize->user_data = record;
        resize->free_fn = free_resize;
        resize->resized = editor_resized;
        txt_fill_layout(obj, shown, fig, nullptr);
        opened = host->open_editor(host->user, shown, box, resize);
        txt_free_layout(shown);
    }
    if (!opened)
        mem_free(resize);
    rtf_free(shown);
    if (!opened) {
        fig->edit_text = nullptr;
        str_free(&fig->edit_owned_text);
    }
    return opened;
}

// The first edit applied in a new fraction makes the free texts that
// showed its number show the fraction.
static void consume_fraction_flags(Figure* fig, FigObject* edited)
{
    FigObject* made = fig->new_fraction ? obj_owning_fraction(edited) : nullptr;
    fig->new_fraction = 0;
    fig->part_switch = 0;
    if (made)
        frac_retarget_text_references(made, fig, 0);
}

int txt_apply_edit(Figure* fig)
{
    FigObject* obj = fig ? fig->edit_text : nullptr;
    const TextEditHost* host = host_of(fig);
    if (!obj)
        return fig ? 1 : 0;
    if (!host || !host->commit)
        return 1;
    TextTree* typed = rtf_new();
    if (!typed)
        return 0;
    host->commit(host->user, typed);
    const bool has_text = typed->text && *typed->text;
    FigObject* expression = obj->parent_count == 1 && obj_is_expression(obj->parents[0]) ? obj->parents[0] : nullptr;
    if (has_text && expression) {
        // The label of an expression is its formula: π is its symbol.
        const char* word = typed->text;
        if (std::strcmp(word, "pi") == 0 || std::strcmp(word, "Pi") == 0 || std::strcmp(word, "PI") == 0)
            rtf_replace_range(typed, 0, txt_char_count(typed), "\xCF\x80");
        obj_set_expression_text(expression, typed->text);
    } else if (has_text) {
        take_typed_value(obj, typed);
    }
    const int stored = txt_store_tree(fig, obj, typed);
    rtf_free(typed);
    consume_fraction_flags(fig, obj);
    return stored;
}

int txt_end_edit(Figure* fig)
{
    if (!fig)
        return 0;
    fig_clear_transient_marks(fig);
    FigObject* obj = fig->edit_text;
    if (!obj)
        return 1;
    const TextEditHost* host = host_of(fig);
    if (host && host->close_editor)
        host->close_editor(host->user, 1);
    char* saved = fig->edit_owned_text;
    fig->edit_owned_text = nullptr;
    fig->edit_text = nullptr;
    const TextData* t = obj_text_data(obj);
    const bool emptied = t && txt_markup_is_empty(t->content);
    int32_t shown_count = obj_reference_count(obj);
    FigObject** shown = nullptr;
    if (emptied && !t->fixed_box && shown_count > 0) {
        shown = static_cast<FigObject**>(mem_alloc_zeroed(sizeof(FigObject*) * static_cast<size_t>(shown_count)));
        for (int32_t i = 0; shown && i < shown_count; ++i)
            shown[i] = obj_references(obj)[i].target;
    }
    if (emptied && (fig->tool_options & TEXT_OPTION_RESTORE_EMPTIED) && saved && !txt_markup_is_empty(saved)) {
        obj_set_text_content(obj, saved);
        txt_mark_dirty(fig, obj);
    } else if (emptied && !t->fixed_box && obj_is_fraction_term(obj)) {
        delete_fraction_of(fig, obj);
    } else if (emptied && !t->fixed_box) {
        fig_delete_object(&obj, fig);
        delete_unused_numbers(fig, shown, shown ? shown_count : 0);
    }
    mem_free(shown);
    mem_free(saved);
    // The edit is over: the document closes the step it kept open for it.
    if (fig->event_hooks.text_edit_ended)
        fig->event_hooks.text_edit_ended(fig, 1);
    return 1;
}

bool txt_edited_zone_is_single_reference(Figure* fig)
{
    FigObject* zone = fig ? fig->edit_text : nullptr;
    const TextEditHost* host = host_of(fig);
    if (!obj_is_text_zone(zone) || !host || !host->commit)
        return false;
    TextTree* typed = rtf_new();
    if (!typed)
        return false;
    host->commit(host->user, typed);
    RunList* refs = rtf_find_runs(typed, rtf_tags[RTF_REF]);
    const bool single = refs && refs->count == 1;
    rtf_free_run_list(refs);
    rtf_free(typed);
    return single;
}
