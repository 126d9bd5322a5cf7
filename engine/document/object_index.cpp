// The object index of a figure and the document entry points that read and
// write the indexed objects by position.

#include "document/object_index.h"

#include "document/button_press.h"

#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_gestures.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/grid.h"
#include "kernel/object.h"
#include "kernel/object_descriptor.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/action_trigger.h"
#include "objects/object_describe.h"
#include "objects/text_layout.h"
#include "objects/text_reference.h"
#include "tools/tool_hover.h"
#include "tools/zorder.h"

namespace {

// ---- A growing list of objects --------------------------------------------------------------

// The index reserves room in steps of 16 entries.
constexpr int32_t kIndexStep = 16;

// Collects object pointers without owning the objects; the items block is what has to be freed or
// handed on. Once failed is set it stays set, so a caller can push in a loop and leave the check
// to adopt at the end.
struct ObjectArray {
    FigObject** items;
    int32_t count;
    int32_t capacity;
    bool failed;
};

void push(ObjectArray* array, FigObject* obj)
{
    if (array->failed)
        return;
    if (array->count == array->capacity) {
        // Room is added when the count meets the capacity: at 0, 16 and 32 objects the array grows
        // to 16, 32 and 48.
        int32_t grown = array->capacity + kIndexStep;
        void* larger = mem_realloc(sizeof(FigObject*) * static_cast<size_t>(grown), array->items);
        if (!larger) {
            // The old block stays in items, where adopt frees it.
            array->failed = true;
            return;
        }
        array->items = static_cast<FigObject**>(larger);
        array->capacity = grown;
    }
    array->items[array->count++] = obj;
}

// Frees the array of pointers, not the objects, which stay in the figure's list. The count must
// fall with it, since valid_position tests nothing else of the index.
void free_index(Figure* fig)
{
    mem_free_and_null(&fig->index_objects);
    fig->index_count = 0;
}

// Hands the array to the figure as its index (an empty one frees it): 1, or
// 0 with an empty index when the array could not be filled.
int adopt(Figure* fig, ObjectArray* array)
{
    // The old index goes first in every case, so a failed fill leaves an empty index and not the
    // previous one. Anything the caller still needs from the old array must be read before this
    // call.
    free_index(fig);
    if (array->failed || array->count == 0) {
        mem_free(array->items);
        return array->failed ? 0 : 1;
    }
    fig->index_objects = array->items;
    fig->index_count = array->count;
    return 1;
}

// Accepts a null figure, which has no valid position. With an empty index position 0 is refused
// too, since 0 < 0 fails.
bool valid_position(Figure* fig, int32_t position)
{
    return fig && position >= 0 && position < fig->index_count;
}

// ---- Filling --------------------------------------------------------------------------------

bool moved_behind(FigObject* obj)
{
    return obj_is_macro(obj) || obj_is_sequence(obj);
}

// The counter that tells at once that no object passes the filter, or null.
const int32_t* counter_of(Figure* fig, IndexFilter filter)
{
    if (filter == index_filter_selected)
        return &fig->count_selected;
    if (filter == index_filter_valued)
        return &fig->count_valued;
    if (filter == index_filter_designated)
        return &fig->count_designated;
    if (filter == index_filter_macro)
        return &fig->count_macros;
    // Null means that no counter is known for the filter, not that nothing matches; the caller
    // then has to walk the list, as for sequences or buttons.
    return nullptr;
}

// Keeps the list order within two groups: accepted macros and sequences wait in a second array and
// follow the others. A list of point P, macro M and point Q, all accepted, gives P, Q, M.
void collect_filtered(Figure* fig, IndexFilter filter, ObjectArray* out)
{
    ObjectArray behind = {};
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
        if (filter(fig, obj))
            push(moved_behind(obj) ? &behind : out, obj);
    }
    for (int32_t i = 0; i < behind.count; ++i)
        push(out, behind.items[i]);
    // The second array can run out of memory while the first one is fine. Without this line an
    // index lacking some macros would pass as complete.
    out->failed = out->failed || behind.failed;
    mem_free(behind.items);
}

FigObject* first_with_id(ObjectList* list, int32_t id)
{
    for (FigObject* obj = list->first; obj; obj = obj->next)
        if (obj->id == id)
            return obj;
    return nullptr;
}

// What the user sees of a coordinate system among the parents of an object.
void push_parent(ObjectArray* out, FigObject* obj, FigObject* parent)
{
    // Parent slots can be empty, so a null one adds nothing.
    if (!parent)
        return;
    if (!obj_is_coordsystem(parent)) {
        push(out, parent);
        return;
    }
    // For a part of the system, the system's own parents take its place, without empty slots and
    // ghosts. This can add several objects, or none.
    if (obj_is_coordsystem_part(obj)) {
        for (int32_t i = 0; i < parent->parent_count; ++i)
            if (parent->parents[i] && !(parent->parents[i]->state & STATE_GHOST))
                push(out, parent->parents[i]);
        return;
    }
    // Any other object gets the grid of the system, or the system itself when it has no grid.
    FigObject* grid = obj_find_grid(parent);
    push(out, grid ? grid : parent);
}

// The visible objects under the point: mode 1, else mode 2. 0 when picking
// failed.
int pick_at(Figure* fig, double x, double y, int32_t* out_count, FigObject*** out_objects)
{
    Vec2 point = {x, y};
    PickQuery query = {};
    query.point = &point;
    query.respect_visibility = 1;
    query.mode = PICK_OUTLINES;
    if (!fig_pick_objects(fig, &query, out_count, out_objects, 0))
        return 0;
    // Interiors are tried only when the outline pass succeeded and found nothing, so an outline
    // under the point keeps the interiors there out of the result.
    if (*out_count > 0)
        return 1;
    query.mode = PICK_INTERIORS;
    return fig_pick_objects(fig, &query, out_count, out_objects, 0);
}

// ---- Main position --------------------------------------------------------------------------

bool is_number_or_expression(FigObject* obj)
{
    return obj_is_number(obj) || obj_is_expression(obj);
}

// The numbers a text shows: the number of its label, or the last number.
bool label_shows(FigObject* text, FigObject* number)
{
    FigObject* shown = nullptr;
    // A label number other than the wanted one does not settle the matter: the last number is
    // still fetched into the same variable and compared.
    if (obj_label_number(text, &shown) && shown == number)
        return true;
    return obj_label_last_number(text, &shown) && shown == number;
}

bool label_shows_a_number(FigObject* text)
{
    return obj_label_number(text, nullptr) || obj_label_last_number(text, nullptr);
}

// A fraction's members are the objects of its list that name it as their
// composite, in list order: numerator, text (the bar), denominator and, for
// a fraction zone, the zone text.
enum FractionMember : int32_t { NUMERATOR = 0, FRACTION_TEXT = 1, DENOMINATOR = 2, ZONE_TEXT = 3 };

FigObject* fraction_member(FigObject* fraction, int32_t which)
{
    if (!fraction || !fraction->list)
        return nullptr;
    int32_t seen = 0;
    // The order of the tests matters: seen is compared and raised only for real members, since &&
    // stops earlier for other objects. For which = 2 the members met at seen 0 and 1 are passed
    // over and the third is returned.
    for (FigObject* m = fraction->list->first; m; m = m->next)
        if (m->composite == fraction && m != fraction && seen++ == which)
            return m;
    return nullptr;
}

bool is_fraction_term_of(FigObject* fraction, FigObject* obj)
{
    // The null test is needed because fraction_member answers null for a missing member, which
    // would otherwise equal a null obj.
    return obj && (fraction_member(fraction, NUMERATOR) == obj || fraction_member(fraction, DENOMINATOR) == obj);
}

// The number a fraction term stands for: the term itself, or the number or
// expression its label shows.
FigObject* term_number(FigObject* term)
{
    FigObject* shown = nullptr;
    // The first source that answers wins: the term itself, then its label's number, last number
    // and expression. Null when none does.
    if (is_number_or_expression(term))
        return term;
    if (obj_label_number(term, &shown) || obj_label_last_number(term, &shown) || obj_label_expression(term, &shown))
        return shown;
    return nullptr;
}

// o0 stands for the other term of the fraction o2 than o1.
bool is_pair_partner(FigObject* o0, FigObject* o1, FigObject* o2)
{
    if (!is_number_or_expression(o0) || !obj_is_fraction(o2) || !is_fraction_term_of(o2, o1))
        return false;
    // o1 is known to be one of the two terms here, so if it is not the numerator it is the
    // denominator, and the other one is fetched.
    FigObject* other = fraction_member(o2, fraction_member(o2, NUMERATOR) == o1 ? DENOMINATOR : NUMERATOR);
    // The partner may be the other term itself or the number which that term shows.
    return other && (other == o0 || term_number(other) == o0);
}

// Looks at direct parents only; a parent's parent does not count.
bool depends_on(FigObject* obj, FigObject* parent)
{
    for (int32_t i = 0; i < obj->parent_count; ++i)
        if (obj->parents[i] == parent)
            return true;
    return false;
}

int32_t position_among(FigObject* const* items, int32_t count, FigObject* wanted)
{
    // The wanted member comes from fraction_member and may be missing; the answer is then -1
    // without a search.
    if (!wanted)
        return -1;
    for (int32_t i = 0; i < count; ++i)
        if (items[i] == wanted)
            return i;
    return -1;
}

bool is_solid_or_net(const FigObject* obj)
{
    return obj_is_polyhedron(obj) || obj_is_net(obj);
}

// Answers 0 or 1 for the object that the pair is mainly about, or -1 when neither stands out. A
// number or expression in first place wins before the second object is looked at.
int32_t main_of_two(FigObject* o0, FigObject* o1)
{
    if (is_number_or_expression(o0))
        return 0;
    if (obj_is_expression(o1))
        return 1;
    if (obj_is_number(o1)) {
        // With a number second, the first object decides: if its label shows that number the
        // answer is 1, if it is a text showing no number at all it is 0, and a text showing some
        // other number gives -1.
        if (label_shows(o0, o1))
            return 1;
        if (obj_is_text(o0) && !label_shows_a_number(o0))
            return 0;
        return -1;
    }
    bool button = obj_is_macro_button(o0) || obj_is_sequence_button(o0);
    // The button wins only over the macro or sequence that is its own first parent; next to an
    // unrelated one the answer is -1.
    if (button && obj_parent_at(o0, 0) == o1 && (obj_is_macro(o1) || obj_is_sequence(o1)))
        return 0;
    return -1;
}

// The patterns are tied to positions, so the order in which the index was filled matters. A cell
// text, the cell array it depends on and a number, in that order, give the array's position 1.
int32_t main_of_three(FigObject* o0, FigObject* o1, FigObject* o2)
{
    if (obj_is_number(o2) && obj_is_cellarray(o1) && obj_is_cell_text(o0) && depends_on(o0, o1))
        return 1;
    if (is_pair_partner(o0, o1, o2))
        return 1;
    // A bar text in first place wins when the second object is the numerator or denominator of the
    // same fraction.
    if (obj_is_fraction_bar_text(o0) && o0->composite && is_fraction_term_of(o0->composite, o1))
        return 0;
    return -1;
}

// Recognises index contents by their count and by the kinds at fixed places. Six objects ending in
// a fraction give the place of its bar text among the first five: with the bar at o[2] the answer
// is 2, with the bar absent it is -1.
int32_t main_position(FigObject* const* o, int32_t n)
{
    int32_t found = -1;
    if (n == 1)
        found = 0;
    else if (n == 2)
        found = main_of_two(o[0], o[1]);
    else if (n == 3)
        found = main_of_three(o[0], o[1], o[2]);
    else if (n == 6 && obj_is_fraction(o[5]))
        found = position_among(o, 5, fraction_member(o[5], FRACTION_TEXT));
    else if (n == 7 && obj_is_fraction_zone(o[6]))
        found = position_among(o, 6, fraction_member(o[6], ZONE_TEXT));
    // A polyhedron or net in first place overrides whatever was found above, and wins for counts
    // without a pattern too, such as 4. The test of n keeps o[0] from being read in an empty
    // index.
    if (n > 0 && is_solid_or_net(o[0]))
        return 0;
    return found;
}

// ---- Triggering -----------------------------------------------------------------------------

FigObject* first_action_of(FigObject* number)
{
    // Dependents are searched in their stored order, so when several actions depend on the number
    // the first one stands for it.
    for (int32_t i = 0; i < number->dependent_count; ++i)
        if (obj_is_action(number->dependents[i]))
            return number->dependents[i];
    return nullptr;
}

// Plane figures carry a script of their own; a macro's instances run none.
bool is_plain_geometric(const FigObject* obj)
{
    return obj_kind_has(obj, TRAIT_OWN_SCRIPT) && !obj_is_macro_instance(obj);
}

// Numbers are not accepted as such; fig_trigger_indexed_object has replaced them by their action
// before it asks.
bool runs_scripts(const FigObject* obj)
{
    return obj_is_button(obj) || obj_is_action(obj) || is_plain_geometric(obj);
}

// ---- Document helpers -----------------------------------------------------------------------

Figure* figure_of(DocRecord* doc)
{
    return doc ? doc->figure : nullptr;
}

// Reads the groups of the mask of the object at the position into a fresh
// descriptor, which the caller releases in every case.
int read_indexed(DocRecord* doc, int32_t position, uint32_t mask, ObjectDescriptor* desc)
{
    // Initialising before the read is what lets the caller release the descriptor after a failure.
    // A null document needs no test here: its null figure has no valid position and the read
    // answers 0.
    objdesc_init(desc, mask);
    return fig_get_object_info(figure_of(doc), position, desc);
}

char* copy_or_null(const char* text)
{
    return text ? str_dup(text) : nullptr;
}

// A copy of one text of a group when the group's flag is set, else null.
char* read_text_if(DocRecord* doc, int32_t position, uint32_t mask, int32_t ObjectDescriptor::*flag,
                   char* ObjectDescriptor::*text)
{
    // The two member pointers name the flag and the text that belong together, such as has_script
    // and script. The copy is made before the descriptor is released. A null answer does not tell
    // a failed read from a clear flag, an absent text or a failed copy.
    ObjectDescriptor desc;
    char* copy = nullptr;
    if (read_indexed(doc, position, mask, &desc) && desc.*flag)
        copy = copy_or_null(desc.*text);
    objdesc_free(&desc);
    return copy;
}

// One state of the table: the descriptor pair that carries it.
struct StateBit {
    uint32_t bit;
    DescriptorStatePair ObjectDescriptor::*pair;
};

// Reading and writing of states both walk this table, so a row added here reaches both. Whether a
// change of the new state opens a modification is decided separately by kRecordedStates.
constexpr StateBit kStateBits[] = {
    {INDEXED_MASKED, &ObjectDescriptor::masked},
    {INDEXED_ANIMATED, &ObjectDescriptor::animated_state},
    {INDEXED_EDIT_LOCKED, &ObjectDescriptor::edit_locked_state},
    {INDEXED_MOVE_LOCKED, &ObjectDescriptor::move_locked},
    {INDEXED_HIGHLIGHTED, &ObjectDescriptor::highlighted},
    {INDEXED_SELECTED, &ObjectDescriptor::selected},
    {INDEXED_DESIGNATED, &ObjectDescriptor::designated},
};

// What a change of states tells the host: the figure and the states.
constexpr uint32_t kStatesDirty = DIRTY_CONTENT | DIRTY_SELECTION_VALUES;

// The states that an undo step records.
constexpr uint32_t kRecordedStates = INDEXED_MASKED | INDEXED_ANIMATED | INDEXED_EDIT_LOCKED | INDEXED_MOVE_LOCKED;

// Adds the id unless it is there already, so the list keeps the order of first appearance. False
// means that the array could not grow; the old block and count are then unchanged and still the
// caller's to free.
bool append_layer(int32_t** ids, int32_t* count, int32_t* capacity, int32_t id)
{
    for (int32_t i = 0; i < *count; ++i)
        if ((*ids)[i] == id)
            return true;
    if (*count == *capacity) {
        int32_t grown = *capacity + 8;
        void* larger = mem_realloc(sizeof(int32_t) * static_cast<size_t>(grown), *ids);
        if (!larger)
            return false;
        *ids = static_cast<int32_t*>(larger);
        *capacity = grown;
    }
    (*ids)[(*count)++] = id;
    return true;
}

}  // namespace

// ---- Filters --------------------------------------------------------------------------------

int index_filter_selected(Figure* /*fig*/, FigObject* obj)
{
    // Selected edges, answer texts and actions are left out, so the index can end up empty
    // although the figure's count of selected objects is above 0.
    return obj && (obj->state & STATE_SELECTED) && !obj_is_edge(obj) && !obj_is_answer_text(obj) &&
           !obj_is_action(obj);
}

int index_filter_macro(Figure* /*fig*/, FigObject* obj)
{
    return obj_is_macro(obj);
}

int index_filter_sequence(Figure* /*fig*/, FigObject* obj)
{
    return obj_is_sequence(obj);
}

int index_filter_button_or_media(Figure* /*fig*/, FigObject* obj)
{
    return obj_is_button(obj) || obj_is_media(obj);
}

int index_filter_animatable(Figure* fig, FigObject* obj)
{
    return obj_is_animatable(obj, fig) ? 1 : 0;
}

int index_filter_valued(Figure* /*fig*/, FigObject* obj)
{
    return obj && (obj->state & STATE_VALUED) ? 1 : 0;
}

int index_filter_designated(Figure* /*fig*/, FigObject* obj)
{
    return obj && (obj->state & STATE_DESIGNATED) ? 1 : 0;
}

// ---- Filling the index ----------------------------------------------------------------------

int fig_index_at_point(Figure* fig, double x, double y, int keep_selection)
{
    if (!fig)
        return 0;
    int32_t count = 0;
    FigObject** picked = nullptr;
    // Picking comes before any change, so a failure leaves both the index and the selection as
    // they were.
    if (!pick_at(fig, x, y, &count, &picked))
        return 0;
    bool selected_picked = false;
    for (int32_t i = 0; i < count; ++i)
        selected_picked = selected_picked || (picked[i]->state & STATE_SELECTED);
    // One selected object among those picked is enough to index the whole selection in place of
    // the picked objects, and the selection stays as it is.
    if (keep_selection && selected_picked) {
        mem_free(picked);
        return fig_index_selection(fig);
    }
    ObjectArray array = {};
    Vec2 point = {x, y};
    for (int32_t i = 0; i < count; ++i)
        push(&array, picked[i]);
    // Referenced objects are added in a loop of their own, so the picked ones keep the positions 0
    // to count - 1. Text T showing number N, picked with point P, gives T, P, N; T picked alone
    // gives T, N, the order main_of_two tests for.
    for (int32_t i = 0; i < count; ++i) {
        FigObject* shown = obj_is_text(picked[i]) ? txt_reference_at_point(&point, fig, picked[i]) : nullptr;
        if (shown)
            push(&array, shown);
    }
    mem_free(picked);
    fig_select_all(fig, 0, 0);
    // Also reached when nothing was picked: the index is then emptied and the answer is 1.
    return adopt(fig, &array);
}

int fig_index_at_view_point(Figure* fig, double view_x, double view_y, int keep_selection)
{
    Vec2 at = {};
    // A view point without a ground point answers 0 and keeps the previous index.
    if (!fig_pointer_to_ground(fig, view_x, view_y, &at))
        return 0;
    return fig_index_at_point(fig, at.x, at.y, keep_selection);
}

int fig_index_filtered(Figure* fig, IndexFilter filter)
{
    if (!fig)
        return 0;
    // Dropped before the filter is checked, so a null filter answers 0 and still empties the
    // index.
    free_index(fig);
    if (!filter || !fig->objects)
        return 0;
    const int32_t* counter = counter_of(fig, filter);
    // The index is already empty here, and finding nothing counts as success; the walk through the
    // list is spared.
    if (counter && *counter == 0)
        return 1;
    ObjectArray array = {};
    collect_filtered(fig, filter, &array);
    return adopt(fig, &array);
}

int fig_index_selection(Figure* fig)
{
    return fig_index_filtered(fig, index_filter_selected);
}

int fig_index_by_ids(Figure* fig, int32_t count, const int32_t* ids)
{
    if (!fig)
        return 0;
    free_index(fig);
    if (count <= 0 || !ids || !fig->objects)
        return 0;
    ObjectArray array = {};
    // The index follows the order of ids, not of the list. Unknown ids are skipped and a repeated
    // id is indexed again: 7, 3, 99, 7 without an object 99 gives the objects 7, 3, 7.
    for (int32_t i = 0; i < count; ++i) {
        FigObject* obj = first_with_id(fig->objects, ids[i]);
        if (obj)
            push(&array, obj);
    }
    return adopt(fig, &array);
}

int fig_index_object_parts(Figure* fig, int32_t position)
{
    if (!valid_position(fig, position))
        return 0;
    // The object must be fetched now, because adopt frees the array that position refers to.
    // Afterwards the object is at position 0 with its parents behind it, and positions from the
    // old index no longer apply.
    FigObject* obj = fig->index_objects[position];
    ObjectArray array = {};
    push(&array, obj);
    for (int32_t i = 0; i < obj->parent_count; ++i)
        push_parent(&array, obj, obj->parents[i]);
    return adopt(fig, &array);
}

int fig_index_buttons_and_actions(Figure* fig)
{
    if (!fig)
        return 0;
    free_index(fig);
    if (!fig->objects)
        return 0;
    ObjectArray array = {};
    // Plain list order, without moving any object behind the others as collect_filtered does.
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (obj_is_button(obj) || obj_is_action(obj))
            push(&array, obj);
    return adopt(fig, &array);
}

int fig_index_count(Figure* fig, int32_t* out)
{
    // Cleared before the figure is checked, so a null figure still leaves a count of 0.
    if (out)
        *out = 0;
    if (!fig || !out)
        return 0;
    *out = fig->index_count;
    return 1;
}

int fig_index_clear(Figure* fig)
{
    if (!fig)
        return 0;
    free_index(fig);
    return 1;
}

int fig_index_remove(Figure* fig, FigObject* obj)
{
    if (!fig || !obj)
        return 0;
    // Closes the gaps in place and drops every occurrence, since fig_index_by_ids can list an
    // object twice: A, B, A without A becomes B with a count of 1. Writing never overtakes
    // reading, as kept cannot exceed i. Objects behind a removed one move to lower positions.
    int32_t kept = 0;
    for (int32_t i = 0; i < fig->index_count; ++i)
        if (fig->index_objects[i] != obj)
            fig->index_objects[kept++] = fig->index_objects[i];
    // Nothing was dropped, so the object was not in the index: 0.
    if (kept == fig->index_count)
        return 0;
    fig->index_count = kept;
    // An emptied index gives up its array, the same state that adopt leaves for an empty result.
    if (kept == 0)
        free_index(fig);
    return 1;
}

FigObject* fig_indexed_object(Figure* fig, int32_t position)
{
    return valid_position(fig, position) ? fig->index_objects[position] : nullptr;
}

// ---- Reading and writing indexed objects ----------------------------------------------------

int fig_get_object_info(Figure* fig, int32_t position, ObjectDescriptor* desc)
{
    if (!desc)
        return 0;
    // The reset precedes the position check, so it happens for an invalid position as well.
    objdesc_reset(desc, 1);
    FigObject* obj = fig_indexed_object(fig, position);
    return obj ? fig_describe_object(fig, obj, desc) : 0;
}

int fig_set_object_info(Figure* fig, int32_t position, const ObjectDescriptor* desc)
{
    FigObject* obj = fig_indexed_object(fig, position);
    if (!obj || !desc)
        return 0;
    const int applied = fig_apply_description(fig, desc, obj);
    // A written text shows its new content at its new size at once.
    if (applied && (desc->mask & DESC_TEXT) && obj_is_text(obj))
        txt_update_layout(obj, fig, 1);
    return applied;
}

int fig_select_indexed(Figure* fig, int32_t position)
{
    FigObject* obj = fig_indexed_object(fig, position);
    if (!obj)
        return 0;
    fig_select_object(fig, obj, 1);
    // Reads the state back from the object, so the answer is 0 when the selection did not take
    // effect.
    return obj_is_selected(fig, obj) ? 1 : 0;
}

int fig_index_double_click(Figure* fig, int variant)
{
    if (!fig)
        return 0;
    // The first object that takes the double click ends the search, in index order; the changed
    // hook then runs once, and not at all when no object takes it.
    for (int32_t i = 0; i < fig->index_count; ++i) {
        if (fig_double_click(fig, fig->index_objects[i], variant)) {
            if (fig->event_hooks.changed)
                fig->event_hooks.changed(fig);
            return 1;
        }
    }
    return 0;
}

int32_t fig_index_main_position(Figure* fig)
{
    return fig ? main_position(fig->index_objects, fig->index_count) : -1;
}

int fig_trigger_indexed_object(int32_t position, Figure* fig, const char* event)
{
    FigObject* obj = fig_indexed_object(fig, position);
    if (!obj || !event || !*event)
        return 0;
    // The condition also replaces obj: from here on a number is represented by its first action,
    // and a number without one ends the call.
    if (obj_is_number(obj) && !(obj = first_action_of(obj)))
        return 0;
    if (!runs_scripts(obj))
        return 0;
    // The answer depends on this call alone. The button presses below follow whether or not a
    // script ran, and do not alter it.
    int ran = act_trigger_object(event, obj);
    // Macro and sequence buttons go on as a click on them would: the
    // instantiation tool at the pointer, or the sequence player.
    if (obj_is_macro_button(obj))
        fig_press_macro_button(fig->pointer.x, fig->pointer.y, obj, fig);
    else if (obj_is_sequence_button(obj))
        fig_press_sequence_button(fig, obj);
    tool_refresh_hover(fig, -1);
    return ran ? 1 : 0;
}

// ---- Document entry points ------------------------------------------------------------------

int32_t doc_index_objects_at(DocRecord* doc, double view_x, double view_y)
{
    Figure* fig = figure_of(doc);
    // A null figure fails in the callee, so fig is not read then. 0 stands for a failure as well
    // as for nothing found, and after a failed pick the old index is still in place.
    return fig_index_at_view_point(fig, view_x, view_y, 1) ? fig->index_count : 0;
}

int32_t doc_index_selected_objects(DocRecord* doc)
{
    Figure* fig = figure_of(doc);
    return fig_index_selection(fig) ? fig->index_count : 0;
}

int32_t doc_index_objects_by_ids(DocRecord* doc, int32_t count, const int32_t* ids)
{
    Figure* fig = figure_of(doc);
    return fig_index_by_ids(fig, count, ids) ? fig->index_count : 0;
}

int32_t doc_index_object_parts(DocRecord* doc, int32_t position)
{
    Figure* fig = figure_of(doc);
    return fig_index_object_parts(fig, position) ? fig->index_count : 0;
}

int32_t doc_index_main_position(DocRecord* doc)
{
    Figure* fig = figure_of(doc);
    return fig ? fig_index_main_position(fig) : -1;
}

int doc_get_indexed_object_states(DocRecord* doc, int32_t position, uint32_t* out_can, uint32_t* out_is)
{
    // Both results are cleared before the arguments are checked, so a caller that passes only one
    // of them still gets 0 in it.
    if (out_can)
        *out_can = 0;
    if (out_is)
        *out_is = 0;
    if (!out_can || !out_is)
        return 0;
    ObjectDescriptor desc;
    int done = read_indexed(doc, position, DESC_STATES, &desc);
    if (done) {
        // Gathers two independent masks: a state that is on but cannot be changed shows its bit in
        // out_is and not in out_can.
        for (const StateBit& s : kStateBits) {
            if ((desc.*s.pair).can)
                *out_can |= s.bit;
            if ((desc.*s.pair).is)
                *out_is |= s.bit;
        }
    }
    objdesc_free(&desc);
    return done;
}

int doc_set_indexed_object_states(DocRecord* doc, int32_t position, uint32_t mask, uint32_t values)
{
    if (!figure_of(doc))
        return 0;
    // An empty mask succeeds without looking at the position, opens no modification and raises no
    // dirty bit.
    if (mask == 0)
        return 1;
    ObjectDescriptor desc;
    // The present states are read first because the whole group is written back: states outside
    // the mask keep the values read here.
    int done = read_indexed(doc, position, DESC_STATES, &desc);
    if (done) {
        for (const StateBit& s : kStateBits)
            if (mask & s.bit)
                (desc.*s.pair).is = (values & s.bit) ? 1 : 0;
        // One recorded state in the mask is enough to open a modification. A change of highlight,
        // selection or designation alone is applied without one.
        bool recorded = (mask & kRecordedStates) != 0;
        if (recorded)
            doc_begin_modification(doc, 1);
        done = fig_set_object_info(doc->figure, position, &desc);
        if (recorded)
            doc_end_modification(doc);
        // Raised even when the write failed; a failed read does not get here.
        doc->dirty |= kStatesDirty;
    }
    objdesc_free(&desc);
    return done;
}

int doc_get_indexed_object_name(DocRecord* doc, int32_t position, int32_t* out_has_name, char** out_name)
{
    if (out_has_name)
        *out_has_name = 0;
    if (out_name)
        *out_name = nullptr;
    if (!out_has_name || !out_name)
        return 0;
    ObjectDescriptor desc;
    int done = read_indexed(doc, position, DESC_NAME, &desc);
    // An object without a name is a success with 0 and null. Only a name that could not be copied
    // turns the answer into 0.
    if (done && desc.name) {
        *out_name = str_dup(desc.name);
        done = *out_name != nullptr;
        *out_has_name = done ? 1 : 0;
    }
    objdesc_free(&desc);
    return done;
}

int doc_set_indexed_object_name(DocRecord* doc, int32_t position, const char* name)
{
    if (!fig_indexed_object(figure_of(doc), position))
        return 0;
    ObjectDescriptor desc;
    objdesc_init(&desc, DESC_NAME);
    desc.has_name = 1;
    desc.name = copy_or_null(name);
    int done = 0;
    // A null name is a valid request and is written as such. A null copy of a given name means
    // that memory ran out, and then no modification is opened.
    if (!name || desc.name) {
        doc_begin_modification(doc, 0);
        done = fig_set_object_info(doc->figure, position, &desc);
        doc_end_modification(doc);
    }
    objdesc_free(&desc);
    return done;
}

int32_t doc_get_indexed_object_kind(DocRecord* doc, int32_t position)
{
    ObjectDescriptor desc;
    int32_t code = read_indexed(doc, position, DESC_IDENTITY, &desc) ? desc.class_code : 0;
    objdesc_free(&desc);
    return code;
}

int doc_get_indexed_object_ids(DocRecord* doc, int32_t position, int32_t* out_id, int32_t* out_related_id)
{
    if (out_id)
        *out_id = 0;
    if (out_related_id)
        *out_related_id = 0;
    if (!out_id || !out_related_id)
        return 0;
    ObjectDescriptor desc;
    int done = read_indexed(doc, position, DESC_IDENTIFIERS, &desc);
    if (done) {
        *out_id = desc.object_id;
        *out_related_id = desc.related_id;
    }
    objdesc_free(&desc);
    return done;
}

char* doc_get_indexed_object_actions(DocRecord* doc, int32_t position)
{
    return read_text_if(doc, position, DESC_SCRIPT, &ObjectDescriptor::has_script, &ObjectDescriptor::script);
}

char* doc_get_indexed_relation_key(DocRecord* doc, int32_t position)
{
    ObjectDescriptor desc;
    // This group has no flag to test, so an absent key is recognised by its null pointer.
    char* copy = read_indexed(doc, position, DESC_RELATION_KEY, &desc) ? copy_or_null(desc.relation_key) : nullptr;
    objdesc_free(&desc);
    return copy;
}

char* doc_get_indexed_button_content(DocRecord* doc, int32_t position)
{
    return read_text_if(doc, position, DESC_BUTTON_ICON, &ObjectDescriptor::button_editable,
                        &ObjectDescriptor::button_text);
}

int doc_set_indexed_object_actions(DocRecord* doc, int32_t position, const char* script, const char* icon_text,
                                   int32_t button_state)
{
    ObjectDescriptor desc;
    // An object without a script slot is refused here, so this function cannot give it one.
    int done = read_indexed(doc, position, DESC_IDENTITY | DESC_SCRIPT | DESC_BUTTON_TYPE, &desc) && desc.has_script;
    if (done) {
        bool button = desc.class_code == 50;
        // Three groups were read but the mask now names just what is to be written. The script is
        // always in it; the icon text and the button state join below when the object is a button
        // and the caller gave them.
        desc.mask = DESC_SCRIPT;
        done = str_assign(&desc.script, script);
        if (done && button && icon_text) {
            desc.mask |= DESC_BUTTON_ICON;
            done = str_assign(&desc.button_text, icon_text);
        }
        // A negative state means leave it alone, while 0 is a real value to write.
        if (button && button_state >= 0 && desc.has_button_state) {
            desc.mask |= DESC_BUTTON_TYPE;
            desc.button_state = button_state;
        }
        // A text that could not be copied stops the call before a modification is opened, so the
        // object stays unchanged.
        if (done) {
            doc_begin_modification(doc, 1);
            done = fig_set_object_info(doc->figure, position, &desc);
            doc_end_modification(doc);
        }
    }
    objdesc_free(&desc);
    return done;
}

int doc_trigger_indexed_object(DocRecord* doc, int32_t position, const char* event)
{
    Figure* fig = figure_of(doc);
    if (!fig)
        return 0;
    // Opened before the script runs, so that what the script changes falls within this
    // modification.
    doc_begin_modification(doc, 1);
    int ran = fig_trigger_indexed_object(position, fig, event);
    // This and the steps after it also follow a trigger that answered 0, such as one with an
    // invalid position or an empty event.
    fig_select_all(fig, 0, 0);
    fig->locks_suspended = 0;
    doc->dirty |= DIRTY_CONTENT | DIRTY_SELECTION;
    doc_end_modification(doc);
    return ran;
}

int doc_select_indexed_object(DocRecord* doc, int32_t position)
{
    Figure* fig = figure_of(doc);
    if (!fig)
        return 0;
    int selected = fig_select_indexed(fig, position);
    // Raised whatever the answer, even for an invalid position.
    doc->dirty |= DIRTY_SELECTION;
    return selected;
}

char* doc_get_indexed_mcq_config(DocRecord* doc, int32_t position)
{
    return read_text_if(doc, position, DESC_QUESTION_SETUP, &ObjectDescriptor::quiz_editable,
                        &ObjectDescriptor::quiz_config);
}

int doc_set_indexed_mcq_config(DocRecord* doc, int32_t position, const char* text)
{
    ObjectDescriptor desc;
    // The chain stops at the first failure, so the text is replaced only in a descriptor that was
    // read and is editable, and the modification opens only once the new text is in place.
    int done = read_indexed(doc, position, DESC_QUESTION_SETUP, &desc) && desc.quiz_editable &&
               str_assign(&desc.quiz_config, text);
    if (done) {
        doc_begin_modification(doc, 0);
        done = fig_set_object_info(doc->figure, position, &desc);
        doc_end_modification(doc);
    }
    objdesc_free(&desc);
    return done;
}

int doc_collect_index_layers(DocRecord* doc, int32_t* out_count, int32_t** out_ids)
{
    if (out_count)
        *out_count = 0;
    if (out_ids)
        *out_ids = nullptr;
    Figure* fig = figure_of(doc);
    if (!fig || !out_count || !out_ids)
        return 0;
    // Built in locals and handed over only when complete, so a failure halfway leaves the caller
    // with 0 and null.
    int32_t* ids = nullptr;
    int32_t count = 0, capacity = 0;
    // Layers come out in the order first met: an object on layers 2 and 5 followed by one on 5 and
    // 1 gives 2, 5, 1.
    for (int32_t i = 0; i < fig->index_count; ++i) {
        FigObject* obj = fig->index_objects[i];
        for (int32_t l = 0; l < obj->details->layer_count; ++l) {
            if (!append_layer(&ids, &count, &capacity, obj->details->layers[l])) {
                mem_free(ids);
                return 0;
            }
        }
    }
    *out_count = count;
    *out_ids = ids;
    // Objects without layers and an empty index are successes with a count of 0 and a null array.
    // A non-null array passes to the caller.
    return 1;
}

int fig_indexed_object_layers(int32_t* out_count, Figure* fig, int32_t position, int32_t** out_ids)
{
    // An invalid position or null figure is passed on as a null object, so the answer for it is
    // that of obj_copy_layer_ids.
    return obj_copy_layer_ids(fig_indexed_object(fig, position), out_count, out_ids);
}
