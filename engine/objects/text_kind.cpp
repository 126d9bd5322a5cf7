// The text family: where each kind keeps its box and markup, the
// constructors, the box operations and the typed accessors, and the row of
// operations the kernel dispatches to (a zone re-reading its number, a
// cell text its cell, the box's hit test and geometry).

#include "objects/text_kind.h"

#include <cmath>
#include <cstring>

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/construct_match.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/axis_text_kind.h"
#include "objects/glue_kind.h"
#include "objects/mcqgroup_kind.h"
#include "objects/rich_text.h"
#include "objects/table_kind.h"
#include "objects/text_layout.h"
#include "objects/text_values.h"

namespace {

// The kinds with fields of their own keep their TextData in a member named text, so their records
// are larger. A kind given its own record must be added here and in obj_text_data alike, or the
// record is allocated too small or read at the wrong place.
size_t text_record_size(int32_t kind)
{
    switch (kind) {
    case KIND_TEXT_ZONE: return sizeof(ZoneTextData);
    case KIND_LABEL: return sizeof(GlueTextData);
    case KIND_CELL_TEXT: return sizeof(CellTextData);
    case KIND_AXIS_TEXT: return sizeof(AxisTextData);
    default: return sizeof(TextData);
    }
}

// Creates a text of one kind with a record of that kind's size. A null list gives null, so the
// constructors can pass theirs on unchecked.
FigObject* new_text(ObjectList* list, int32_t kind, int32_t count, FigObject* const* parents)
{
    if (!list)
        return nullptr;
    return obj_new(obj_record_size(text_record_size(kind), kind), list, kind, count, parents);
}

// Gives a box its smallest size and marks it fixed. The mark also decides what happens when an
// edit leaves the text empty: txt_end_edit deletes only emptied texts whose box is not fixed.
void init_box(TextData* t)
{
    t->min_width = TEXT_MIN_BOX_WIDTH;
    t->min_height = TEXT_MIN_BOX_HEIGHT;
    t->fixed_box = 1;
}

// Forgets the number but keeps its decimals, which are a setting of the zone and must survive each
// new reading of the text.
void reset_zone_value(ZoneTextData* z)
{
    int32_t decimals = z->value.decimals;
    z->value = NumberValue{};
    z->value.status = NUMBER_UNDEFINED;
    z->value.decimals = decimals;
}

// Releases the markup and the tree, both owned by the record, and empties the box. The pointers
// are cleared so that the record holds nothing stale, while the minimum size and the flags stay as
// they were.
void free_text_data(TextData* t)
{
    mem_free(t->content);
    rtf_free(t->tree);
    t->content = nullptr;
    t->tree = nullptr;
    t->x = t->y = t->width = t->height = 0.0;
}

// The text of the same kind and distinguishing value over the same parents,
// whatever the list's reuse rule: a cell or a role has one text.
FigObject* find_text_of(FigObject* first, int32_t kind, int32_t count, FigObject* const* parents,
                        int32_t value)
{
    // The first parent's dependents are enough to search, since a text over these parents is among
    // them.
    for (int32_t i = 0; i < first->dependent_count; ++i) {
        FigObject* d = first->dependents[i];
        if (d->kind != kind || d->parent_count != count || !obj_parents_match(0, count, d->parents, parents))
            continue;
        // A cell's row and column are compared as one packed number: row 2, column 3 is 2 * 65536
        // + 3 = 131075. The caller must pack its value in the same way.
        if (kind == KIND_CELL_TEXT) {
            const CellTextData* c = obj_cell_text_data(d);
            if (c->row * 65536 + c->column == value)
                return d;
        } else if (static_cast<AxisTextData*>(obj_family_data(d))->role == value) {
            return d;
        }
    }
    return nullptr;
}

// The position is the lower left corner, with y growing upwards. Points on the border count as
// inside.
bool point_in_box(const TextData* t, Vec2 p)
{
    return p.x >= t->x && p.x <= t->x + t->width && p.y >= t->y && p.y <= t->y + t->height;
}

// The corners run from the lower left through lower right and upper right to the upper left. Edge
// i joins corner i to the next, so edge 0 is the bottom and edge 3 the left side; the indices
// text_hit_part reports rest on this order.
void box_corners(const TextData* t, Vec2* c)
{
    c[0] = {t->x, t->y};
    c[1] = {t->x + t->width, t->y};
    c[2] = {t->x + t->width, t->y + t->height};
    c[3] = {t->x, t->y + t->height};
}

bool rect_holds(const WorldRect* r, Vec2 p)
{
    return p.x >= r->x_min && p.x <= r->x_max && p.y >= r->y_min && p.y <= r->y_max;
}

// The piece of the segment a-b inside the rectangle (Liang-Barsky): false
// when none.
bool clip_to_rect(const WorldRect* r, Vec2 a, Vec2 b, Vec2* ca, Vec2* cb)
{
    // t0 and t1 bound the part of the segment still inside, as fractions of its length. For a
    // rectangle from 0 to 10 both ways and the segment (-5,5) to (15,5), the left side raises t0
    // to 5/20 = 0.25 and the right side lowers t1 to 15/20 = 0.75, which leaves (0,5) to (10,5).
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r->x_min, r->x_max - a.x, a.y - r->y_min, r->y_max - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side: it is either wholly beyond it or not limited by
        // it, and dividing by zero is avoided. A segment of no length passes here four times and
        // is kept if its point lies inside.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        double t = q[i] / p[i];
        // A negative p means the segment enters across this side, so it can only move the start;
        // otherwise it leaves and can only move the end.
        if (p[i] < 0.0)
            t0 = std::fmax(t0, t);
        else
            t1 = std::fmin(t1, t);
        if (t0 > t1)
            return false;
    }
    *ca = {a.x + t0 * dx, a.y + t0 * dy};
    *cb = {a.x + t1 * dx, a.y + t1 * dy};
    return true;
}

// Only cell texts can be hidden; any other text counts as shown.
bool cell_shown(FigObject* obj)
{
    const CellTextData* c = obj_cell_text_data(obj);
    return !c || c->shown;
}

// Finds what the pick rectangle touches, from the most precise part to the least: a corner, then
// an edge, then the inside.
int text_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit)
{
    const TextData* t = obj_text_data(obj);
    if (!t || !cell_shown(obj))
        return 0;
    const Vec2 centre{(rect->x_min + rect->x_max) * 0.5, (rect->y_min + rect->y_max) * 0.5};
    // A cell text has no corners or edges to grab. The table decides which cell is hit, and the
    // text answers only for its own row and column.
    if (const CellTextData* c = obj_cell_text_data(obj)) {
        HitPart cell{};
        if (obj->parent_count != 1 || !table_hit_part(obj->parents[0], rect, &cell) ||
            cell.part != TABLE_HIT_CELL || cell.index1 != c->row || cell.index2 != c->column)
            return 0;
        *hit = {TEXT_HIT_INSIDE, 0, 0};
        return 1;
    }
    Vec2 c[4], a, b;
    box_corners(t, c);
    // Corners must be tried before edges, because a rectangle that holds a corner also meets the
    // two edges that join there.
    for (int32_t i = 0; i < 4; ++i)
        if (rect_holds(rect, c[i])) {
            *hit = {TEXT_HIT_CORNER, i, 0};
            return 1;
        }
    for (int32_t i = 0; i < 4; ++i)
        if (clip_to_rect(rect, c[i], c[(i + 1) % 4], &a, &b)) {
            *hit = {TEXT_HIT_EDGE, i, 0};
            return 1;
        }
    // Here no edge meets the rectangle, so it lies wholly inside the box or wholly outside, and
    // its centre tells which.
    if (!point_in_box(t, centre))
        return 0;
    *hit = {TEXT_HIT_INSIDE, 0, 0};
    return 1;
}

int text_meets_rect(FigObject* obj, const WorldRect* rect, int)
{
    const TextData* t = obj_text_data(obj);
    if (!t || !cell_shown(obj))
        return 0;
    Vec2 c[4], a, b;
    box_corners(t, c);
    const Vec2 r[4] = {{rect->x_min, rect->y_min}, {rect->x_max, rect->y_min}, {rect->x_max, rect->y_max},
                       {rect->x_min, rect->y_max}};
    // Both tests are needed: a rectangle lying wholly inside the box meets no edge and is found by
    // its corners, while a box lying wholly inside the rectangle is found by its edges.
    for (int i = 0; i < 4; ++i)
        if (point_in_box(t, r[i]) || clip_to_rect(rect, c[i], c[(i + 1) % 4], &a, &b))
            return 1;
    return 0;
}

int text_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom)
{
    const TextData* t = obj_text_data(obj);
    if (!t || !cell_shown(obj))
        return 0;
    Vec2 c[4], a, b;
    box_corners(t, c);
    int32_t capacity = geom->point_count;
    // Only the visible pieces of the outline are added, so a box that surrounds the rectangle adds
    // none and still succeeds. An append that fails ends the whole call with 0.
    for (int i = 0; i < 4; ++i)
        if (clip_to_rect(rect, c[i], c[(i + 1) % 4], &a, &b) &&
            !obj_geometry_append_segment(geom, a, b, &capacity))
            return 0;
    // The values carry the whole box, unclipped, whatever part of the outline was visible.
    geom->values[0] = t->x;
    geom->values[1] = t->y;
    geom->values[2] = t->width;
    geom->values[3] = t->height;
    return 1;
}

int text_distance(FigObject* obj, Vec2 p, double* distance)
{
    const TextData* t = obj_text_data(obj);
    if (!t)
        return 0;
    // Each term is the gap between the point and the box along one axis, zero when the point lies
    // within that span. A box at (0,0), 10 wide and 4 high, seen from (13,8) gives gaps 3 and 4
    // and so a distance of 5; a point inside gives 0.
    const double dx = std::fmax(std::fmax(t->x - p.x, 0.0), p.x - (t->x + t->width));
    const double dy = std::fmax(std::fmax(t->y - p.y, 0.0), p.y - (t->y + t->height));
    *distance = std::sqrt(dx * dx + dy * dy);
    return 1;
}

// A zone re-reads its number from its text at every computation, unless it
// shows a value put into it.
int zone_recompute(FigObject* zone)
{
    ZoneTextData* z = obj_zone_data(zone);
    if (z->shows_value) {
        // Setting the text changes the zone, and a changed zone is computed
        // again before its size is read: only a text that differs is set,
        // or the two would call each other without end.
        char *text = nullptr, *shown = nullptr;
        // A plain text that cannot be read counts as different, so the value is written then too.
        if (txt_format_value(0, &z->value, &text) && text &&
            !(fig_cb_plain_text(zone->list, zone, &shown) && shown && std::strcmp(shown, text) == 0))
            fig_cb_set_text(zone->list, zone, text);
        mem_free(shown);
        mem_free(text);
        return 1;
    }
    // Cleared before reading, so that a text which is no number leaves the zone undefined instead
    // of with its previous value.
    z->is_number = 0;
    reset_zone_value(z);
    char* plain = nullptr;
    // When the plain text cannot be had, the markup itself is parsed, with missing markup read as
    // empty.
    if (!fig_cb_plain_text(zone->list, zone, &plain) || !plain) {
        mem_free(plain);
        plain = str_dup(z->text.content ? z->text.content : "");
    }
    NumberValue parsed{};
    if (plain && *plain && expr_text_is_valid(plain, &parsed)) {
        // The parsed record brings its own decimals, which must not replace the zone's.
        const int32_t decimals = z->value.decimals;
        z->value = parsed;
        z->value.decimals = decimals;
        // A text naming π counts in multiples of it: "pi" is 1π, not 3.14π.
        if (txt_is_pi_text(plain) && z->value.value_type != NUMBER_PI) {
            // Only a value not yet counted in multiples of π is divided, since one already marked
            // NUMBER_PI would otherwise be divided twice. A text read as 6.28... becomes 2 with
            // the type NUMBER_PI.
            z->value.value /= M_PI;
            z->value.value_type = NUMBER_PI;
        }
        z->is_number = 1;
    }
    mem_free(plain);
    return 1;
}

// Missing markup and empty markup count as the same, so a cell without markup does not look
// changed at each computation.
bool same_markup(const char* a, const char* b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// A cell text shows its table's cell: the cell's markup in the part of the
// cell that the table's size leaves visible.
int cell_text_recompute(FigObject* cell)
{
    CellTextData* c = obj_cell_text_data(cell);
    // Hidden until the end is reached, so that each early return leaves the text undrawn and
    // unhittable.
    c->shown = 0;
    TableCellRect r{};
    FigObject* table = cell->parent_count == 1 ? cell->parents[0] : nullptr;
    // Without a table, or with a row and column the table cannot place, the text drops its content
    // and box and counts as undefined.
    if (!obj_is_cellarray(table) || !table_cell_rect(table, c->row, c->column, &r)) {
        free_text_data(&c->text);
        return 0;
    }
    const char* markup = table_get_cell(table, c->row, c->column);
    // Setting the markup throws away the tree and the layout, so it is done only when the cell's
    // markup has really changed.
    if (!same_markup(c->text.content, markup) && !txt_set_markup(cell, markup))
        return 0;
    // The visible part is given as two opposite corners, lower left first, and is turned into a
    // position and a size.
    c->text.x = r.visible[0];
    c->text.y = r.visible[1];
    c->text.width = r.visible[2] - r.visible[0];
    c->text.height = r.visible[3] - r.visible[1];
    // A sliver of 0.1 or less in either direction is not shown: a visible part 30 wide and 0.05
    // high hides the text.
    c->shown = c->text.width > 0.1 && c->text.height > 0.1 ? 1 : 0;
    return 1;
}

// Sends each kind that depends on something else to its own computation. The other texts hold all
// they need in their record, so there is nothing to compute and they succeed.
int text_compute(FigObject* obj)
{
    if (obj_is_text_zone(obj))
        return zone_recompute(obj);
    if (obj_is_cell_text(obj))
        return cell_text_recompute(obj);
    if (obj_is_label(obj))
        return glue_recompute(obj);
    if (obj_is_axis_text(obj))
        return axis_text_recompute(obj);
    return 1;
}

int text_free(FigObject* obj)
{
    TextData* t = obj_text_data(obj);
    if (!t)
        return 0;
    free_text_data(t);
    // A zone also forgets its number, so that no value outlives the text it was read from.
    if (ZoneTextData* z = obj_zone_data(obj)) {
        z->is_number = 0;
        z->value = NumberValue{};
    }
    return 1;
}

int text_copy_data(FigObject* dst, const FigObject* src)
{
    TextData* to = obj_text_data(dst);
    const TextData* from = obj_text_data(const_cast<FigObject*>(src));
    if (!to || !from)
        return 0;
    // The markup is duplicated before anything in the destination is freed, so a failed copy
    // leaves the destination as it was.
    char* content = nullptr;
    if (!str_dup_to(from->content, &content))
        return 0;
    TextTree* tree = txt_tree_clone(from->tree);
    free_text_data(to);
    *to = *from;
    // The assignment above also copied the source's pointers. They must be replaced by the
    // destination's own copies, or both records would free the same memory.
    to->content = content;
    to->tree = tree;
    // The size is set again through txt_set_size so that the copied minimum applies. A cell text
    // is left out because its table decides its size.
    if (!obj_is_cell_text(dst))
        txt_set_size(dst, from->width, from->height);
    return 1;
}

int text_copy_extras(FigObject* dst, FigObject* src, int, int number_mode, int)
{
    // The plain copy covers only the part common to all texts; a zone's number and modes follow
    // here, and only when the caller asks for them with number_mode. For texts that are not zones
    // there is nothing to add, which is still a success.
    ZoneTextData* to = obj_zone_data(dst);
    const ZoneTextData* from = obj_zone_data(src);
    if (to && from && number_mode) {
        to->numeric_mode = from->numeric_mode;
        to->is_number = from->is_number;
        to->shows_value = from->shows_value;
        to->value = from->value;
    }
    return 1;
}

bool label_parent_accepted(FigObject* first, int32_t count)
{
    // Composites are judged before the family switch: a question group may carry a label alone,
    // any other composite only together with at least one more parent.
    if (obj_is_composite(first))
        return obj_is_mcq_group(first) || count >= 2;
    // A text zone is refused as a label's first parent whatever its family says, so this test has
    // to come before the switch.
    if (obj_is_text_zone(first))
        return false;
    switch (obj_family(first)) {
    case FAM_POINT: case FAM_LINE: case FAM_VECTOR: case FAM_CIRCLE: case FAM_ANGLEMARK: case FAM_SECTOR:
    case FAM_POLYGON: case FAM_CONIC: case FAM_LOCUS: case FAM_GRAPH: case FAM_NUMBER: case FAM_SLIDER:
    case FAM_EXPRESSION: case FAM_CONTAINER: case FAM_PRISM: case FAM_POLYHEDRON: case FAM_ROUNDSOLID:
    case FAM_FACET: case FAM_NET: case FAM_MODEL3D: case FAM_MCQ: case FAM_CELLARRAY: case FAM_DATAVIEW:
    case FAM_BUTTON:
        return true;
    default: return false;
    }
}

// A stored text getter: the text record or a failure with the outputs
// cleared.
template <class... Out>
const TextData* stored_text(FigObject* obj, Out*... outs)
{
    // Reads the record as it stands, without computing the text. One null output among several is
    // enough to fail.
    const TextData* t = obj_text_data(obj);
    if (!t || (... || !outs)) {
        acc_fail(outs...);
        return nullptr;
    }
    return t;
}

// The same once the text is brought up to date and defined.
template <class... Out>
const TextData* current_text(FigObject* obj, Out*... outs)
{
    // acc_current comes last, so nothing is computed for an object that is no text or for a call
    // that lacks an output.
    const TextData* t = obj_text_data(obj);
    if (!t || (... || !outs) || !acc_current(obj)) {
        acc_fail(outs...);
        return nullptr;
    }
    return t;
}

}  // namespace

// ---- Records ------------------------------------------------------------------------------------

TextData* obj_text_data(FigObject* obj)
{
    // The cases mirror text_record_size: each kind with a larger record hands out the TextData
    // inside it, so code common to all texts can ignore the kind.
    if (!obj_is_text(obj))
        return nullptr;
    void* data = obj_family_data(obj);
    switch (obj->kind) {
    case KIND_TEXT_ZONE: return &static_cast<ZoneTextData*>(data)->text;
    case KIND_LABEL: return &static_cast<GlueTextData*>(data)->text;
    case KIND_CELL_TEXT: return &static_cast<CellTextData*>(data)->text;
    case KIND_AXIS_TEXT: return &static_cast<AxisTextData*>(data)->text;
    default: return static_cast<TextData*>(data);
    }
}

// Null for any other kind, so callers use the result both as the record and as the test for a
// zone. The label and cell versions below work alike.
ZoneTextData* obj_zone_data(FigObject* obj)
{
    return obj_is_text_zone(obj) ? static_cast<ZoneTextData*>(obj_kind_data(obj)) : nullptr;
}

GlueTextData* obj_glue_data(FigObject* obj)
{
    return obj_is_label(obj) ? static_cast<GlueTextData*>(obj_kind_data(obj)) : nullptr;
}

CellTextData* obj_cell_text_data(FigObject* obj)
{
    return obj_is_cell_text(obj) ? static_cast<CellTextData*>(obj_kind_data(obj)) : nullptr;
}

// ---- Constructors ---------------------------------------------------------------------------

FigObject* obj_create_freetext(ObjectList* list)
{
    // No minimum size and no fixed box are set, so a free text goes away when an edit leaves it
    // empty.
    return new_text(list, KIND_FREE_TEXT, 0, nullptr);
}

FigObject* obj_create_freetext_note(ObjectList* list)
{
    FigObject* note = new_text(list, KIND_TEXT_NOTE, 0, nullptr);
    if (note)
        init_box(obj_text_data(note));
    return note;
}

FigObject* obj_create_freetext_zone(ObjectList* list)
{
    FigObject* zone = new_text(list, KIND_TEXT_ZONE, 0, nullptr);
    // A new zone holds no number until its text is read, and shows two decimals unless told
    // otherwise.
    if (ZoneTextData* z = obj_zone_data(zone)) {
        init_box(&z->text);
        z->value.status = NUMBER_UNDEFINED;
        z->value.decimals = 2;
    }
    return zone;
}

FigObject* obj_create_gluetext(ObjectList* list, int32_t count, FigObject* const* parents)
{
    if (!list || count < 1 || !parents || !txt_parents_valid(parents, count, KIND_LABEL, 0))
        return nullptr;
    // The same parents may already have a label, and the list's reuse rule decides whether it is
    // handed back instead of a second one.
    if (FigObject* found = obj_find_reusable(list, count, parents, KIND_LABEL, 0, nullptr))
        return found;
    FigObject* label = new_text(list, KIND_LABEL, count, parents);
    glue_init(label);
    return label;
}

FigObject* obj_create_celltext(ObjectList* list, FigObject* table, int32_t row, int32_t column)
{
    // The limits keep the packed row and column unique and within 32 bits: the largest, 32767 *
    // 65536 + 65535, is exactly 2147483647.
    if (!list || !obj_is_cellarray(table) || row < 0 || column < 0 || row > 32767 || column > 65535)
        return nullptr;
    if (FigObject* found = find_text_of(table, KIND_CELL_TEXT, 1, &table, row * 65536 + column))
        return found;
    FigObject* cell = new_text(list, KIND_CELL_TEXT, 1, &table);
    if (CellTextData* c = obj_cell_text_data(cell)) {
        c->row = row;
        c->column = column;
        c->text.fixed_box = 1;
        // The text takes its table's layers, so that both are shown together.
        obj_copy_layers(cell, table);
    }
    return cell;
}

FigObject* obj_create_dynamicmcq_text(ObjectList* list)
{
    return new_text(list, KIND_ANSWER_TEXT, 0, nullptr);
}

FigObject* obj_create_axistext(ObjectList* list, FigObject* axis, FigObject* grid, int32_t role)
{
    FigObject* parents[2] = {axis, grid};
    // This check must come before the search, which reads the axis's dependents and so needs an
    // axis that is not null.
    if (!list || !txt_parents_valid(parents, 2, KIND_AXIS_TEXT, 0))
        return nullptr;
    if (FigObject* found = find_text_of(axis, KIND_AXIS_TEXT, 2, parents, role))
        return found;
    FigObject* text = new_text(list, KIND_AXIS_TEXT, 2, parents);
    if (text && role >= 0)
        static_cast<AxisTextData*>(obj_kind_data(text))->role = role;
    return text;
}

// The bar has no parents: it is tied to its fraction by membership in the composite, which
// text_relation_key looks up.
FigObject* obj_create_fractionbar(ObjectList* list)
{
    return new_text(list, KIND_FRACTION_TEXT, 0, nullptr);
}

// ---- Box operations ----------------------------------------------------------------------------

int txt_set_position(FigObject* text, const Vec2* point)
{
    TextData* t = obj_text_data(text);
    if (!t || !acc_finite(point))
        return 0;
    // The table decides where a cell text stands, so the request is accepted but changes nothing.
    if (obj_is_cell_text(text))
        return 1;
    // A label is moved through its own rules instead of by writing x and y directly.
    if (obj_is_label(text))
        return glue_move_to(text, point);
    t->x = point->x;
    t->y = point->y;
    return 1;
}

// Places the box beside a point, on the side the offset leads to. fx and fy say which spot of the
// box lands on point plus offset, as fractions of its width and height; without an offset the box
// is centred on the point.
int txt_set_position_aligned(FigObject* text, const Vec2* offset, const Vec2* point)
{
    const TextData* t = obj_text_data(text);
    if (!t || !acc_finite(offset) || !acc_finite(point))
        return 0;
    const double ox = offset->x, oy = offset->y;
    double fx = 0.5, fy = 0.5;
    if (ox != 0.0 || oy != 0.0) {
        // Dividing by the larger component keeps the ratio between -1 and 1, so the fraction stays
        // within the box, and the divisor is not zero. Offset (5,10) gives fx = (1 - 0.5) / 2 =
        // 0.25 and fy = 0: a box 40 wide and 10 high at point (100,100) starts at (95,110), above
        // the point and leaning right.
        if (std::fabs(oy) >= std::fabs(ox)) {
            fx = oy < 0 ? (ox / oy + 1) / 2 : (1 - ox / oy) / 2;
            fy = oy < 0 ? 1 : 0;
        } else {
            fx = ox < 0 ? 1 : 0;
            fy = ox < 0 ? (oy / ox + 1) / 2 : (1 - oy / ox) / 2;
        }
    }
    const Vec2 anchor{point->x + ox - t->width * fx, point->y + oy - t->height * fy};
    return txt_set_position(text, &anchor);
}

int txt_set_size(FigObject* text, double width, double height)
{
    TextData* t = obj_text_data(text);
    if (!t || !acc_size_ok(width, height))
        return 0;
    // A minimum of zero means none, so such a text takes the size as given; otherwise a smaller
    // request is raised to the minimum.
    t->width = t->min_width > 0 && width < t->min_width ? t->min_width : width;
    t->height = t->min_height > 0 && height < t->min_height ? t->min_height : height;
    return 1;
}

int txt_set_box_size(FigObject* text, double min_width, double min_height)
{
    TextData* t = obj_text_data(text);
    if (!t || !std::isfinite(min_width) || !std::isfinite(min_height))
        return 0;
    t->min_width = std::fmax(min_width, TEXT_MIN_BOX_WIDTH);
    t->min_height = std::fmax(min_height, TEXT_MIN_BOX_HEIGHT);
    // The present size is applied again, so a box below the new minimum grows to it and a larger
    // one keeps its size.
    return txt_set_size(text, t->width, t->height);
}

int txt_set_markup(FigObject* text, const char* markup)
{
    TextData* t = obj_text_data(text);
    if (!t || !str_assign(&t->content, markup))
        return 0;
    // The tree was built from the old markup, so it is dropped and the layout marked as not done.
    // The object is not marked as changed here; setters such as obj_set_text_content do that
    // themselves.
    rtf_free(t->tree);
    t->tree = nullptr;
    t->laid_out = 0;
    return 1;
}

int txt_is_fixed(FigObject* text)
{
    if (obj_is_cell_text(text))
        return 1;
    // A label is fixed as long as it has not been detached from its parents.
    const GlueTextData* g = obj_glue_data(text);
    return g && !g->detached ? 1 : 0;
}

int txt_takes_direction(const FigObject* text)
{
    return obj_is_text(text) && !obj_kind_either(text, KIND_LABEL, KIND_FRACTION_TEXT) ? 1 : 0;
}

int zone_set_value(FigObject* zone, const NumberValue* value)
{
    ZoneTextData* z = obj_zone_data(zone);
    if (!z || !value)
        return 0;
    // Puts a value in from outside and keeps the zone's decimals. With shows_value set,
    // zone_recompute writes this value into the text instead of parsing the text.
    const int32_t decimals = z->value.decimals;
    z->value = *value;
    z->value.decimals = decimals;
    z->is_number = 1;
    z->shows_value = 1;
    return 1;
}

const NumberValue* obj_zone_number(FigObject* zone)
{
    const ZoneTextData* z = obj_zone_data(zone);
    // The zone must be computed before is_number is read, so the order of the tests matters. The
    // result points into the zone's own record: the caller must not free it, and a later
    // computation may change it.
    return z && acc_current(zone) && z->is_number ? &z->value : nullptr;
}

int txt_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t)
{
    if (count < 0 || (count > 0 && !parents))
        return 0;
    for (int32_t i = 0; i < count; ++i)
        if (!parents[i])
            return 0;
    switch (kind) {
    // Only the first parent's kind is checked for a label; the others just have to be present.
    case KIND_LABEL: return count >= 1 && label_parent_accepted(parents[0], count) ? 1 : 0;
    case KIND_CELL_TEXT: return count == 1 && obj_is_cellarray(parents[0]) ? 1 : 0;
    case KIND_AXIS_TEXT: return count == 2 && (obj_is_axis(parents[0]) || obj_is_grid(parents[1])) ? 1 : 0;
    case KIND_MACRO_TEXT: return obj_macro_instance_parents_fit(parents, count);
    // The remaining kinds stand alone and accept no parents.
    default: return count == 0 ? 1 : 0;
    }
}

// ---- Typed accessors declared by the kernel ------------------------------------------------

int obj_get_text_position(FigObject* obj, Vec2* out)
{
    const TextData* t = current_text(obj, out);
    if (!t)
        return 0;
    *out = {t->x, t->y};
    return 1;
}

int obj_get_text_size(FigObject* obj, double* out_width, double* out_height)
{
    const TextData* t = current_text(obj, out_width, out_height);
    if (!t)
        return 0;
    *out_width = t->width;
    *out_height = t->height;
    return 1;
}

int obj_get_text_box_size(FigObject* obj, double* out_width, double* out_height)
{
    // Gives the minimum size, not the present one, which obj_get_text_size returns.
    const TextData* t = current_text(obj, out_width, out_height);
    if (!t)
        return 0;
    *out_width = t->min_width;
    *out_height = t->min_height;
    return 1;
}

int obj_get_text_content(FigObject* obj, char** out)
{
    const TextData* t = stored_text(obj, out);
    // The caller gets a copy of the stored markup, and the text is not computed for it.
    return t ? acc_copy_text(t->content, out) : 0;
}

const char* obj_peek_text_content(FigObject* obj)
{
    const TextData* t = obj_text_data(obj);
    // Borrowed from the record and possibly null; the caller must not free it or keep it past the
    // next change of the markup.
    return t ? t->content : nullptr;
}

int obj_get_cell_text_location(FigObject* obj, int32_t* out_first, int32_t* out_second)
{
    const CellTextData* c = obj_cell_text_data(obj);
    // The column comes out first and the row second, the reverse of the order in
    // obj_create_celltext.
    if (!c || !out_first || !out_second)
        return acc_fail(out_first, out_second);
    *out_first = c->column;
    *out_second = c->row;
    return 1;
}

int obj_text_is_fixed(FigObject* obj)
{
    return txt_is_fixed(obj);
}

int obj_text_zone_is_number(FigObject* obj)
{
    const ZoneTextData* z = obj_zone_data(obj);
    // Tells whether the text at present reads as a number, which needs a computation, whereas the
    // numeric mode below is a stored setting.
    return z && acc_current(obj) && z->is_number ? 1 : 0;
}

int obj_text_zone_is_numeric(FigObject* obj)
{
    const ZoneTextData* z = obj_zone_data(obj);
    return z && z->numeric_mode ? 1 : 0;
}

int obj_cell_text_flag(FigObject* obj)
{
    const CellTextData* c = obj_cell_text_data(obj);
    return c && c->shown ? 1 : 0;
}

int obj_set_text_position(FigObject* obj, const Vec2* position)
{
    return txt_set_position(obj, position) ? acc_changed(obj) : 0;
}

int obj_set_text_size(FigObject* obj, double width, double height)
{
    // A cell text's size comes from its table, so the request is ignored; the text is only marked
    // as changed and then takes the cell's size again.
    if (obj_is_cell_text(obj))
        return acc_changed(obj);
    return txt_set_size(obj, width, height) ? acc_changed(obj) : 0;
}

int obj_set_text_box_size(FigObject* obj, double width, double height)
{
    return txt_set_box_size(obj, width, height) ? acc_changed(obj) : 0;
}

// A cell text's edit goes into its table's cell, which the cell text then
// reads back.
int obj_set_text_content(FigObject* obj, const char* markup)
{
    if (const CellTextData* c = obj_cell_text_data(obj)) {
        // The table is written first: if it refuses, the cell text keeps its old markup and the
        // two do not drift apart.
        FigObject* table = obj->parent_count == 1 ? obj->parents[0] : nullptr;
        if (!obj_is_cellarray(table) || !table_set_cell(table, c->row, c->column, markup))
            return 0;
        acc_changed(table);
    }
    return txt_set_markup(obj, markup) ? acc_changed(obj) : 0;
}

int obj_set_text_zone_numeric(FigObject* obj, int on)
{
    if (!obj_is_text(obj))
        return 0;
    // On a text that is not a zone there is no mode to set, but the call still marks it as changed
    // and returns that result.
    if (ZoneTextData* z = obj_zone_data(obj))
        z->numeric_mode = on ? 1 : 0;
    return acc_changed(obj);
}

int obj_set_text_zone_number_record(FigObject* obj, const NumberValue* record)
{
    return zone_set_value(obj, record) ? acc_changed(obj) : 0;
}

// An answer of a question, the labels of a grid and the bar of a fraction
// name what they belong to; any other answer or axis text is a free text,
// and a bar outside a fraction has no key.
constexpr const char* kTextRelationKeys[] = {
    "relation_mcq_answer",
    "relation_text_axis_xy",
    "relation_text_axis_scale",
    "relation_text_axis_graduation",
    "relation_fraction_free",
    "relation_fraction_zone_free",
    nullptr,
};

static const char* axis_text_relation_key(FigObject* obj)
{
    int32_t role = axis_text_role(obj);
    if (role == AXIS_TEXT_FIRST_NAME || role == AXIS_TEXT_SECOND_NAME)
        return kTextRelationKeys[1];
    if (role == AXIS_TEXT_SCALE)
        return kTextRelationKeys[2];
    // Graduations are the roles from AXIS_TEXT_ORIGIN up to but not including AXIS_TEXT_SCALE, so
    // this test rests on the order of those constants.
    return role >= AXIS_TEXT_ORIGIN && role < AXIS_TEXT_SCALE ? kTextRelationKeys[3] : nullptr;
}

// The keys are picked from the table by position, so moving an entry there means changing the
// indices here and in axis_text_relation_key.
static const char* text_relation_key(FigObject* obj)
{
    switch (obj->kind) {
    case KIND_ANSWER_TEXT: return mcq_is_answer(obj, nullptr) ? kTextRelationKeys[0] : nullptr;
    case KIND_AXIS_TEXT: return axis_text_relation_key(obj);
    case KIND_FRACTION_TEXT: {
        FigObject* fraction = obj_get_composite(obj);
        if (fraction && fraction->kind == KIND_FRACTION)
            return kTextRelationKeys[4];
        return fraction && fraction->kind == KIND_FRACTION_ZONE ? kTextRelationKeys[5] : nullptr;
    }
    default: return nullptr;
    }
}

// One row serves all text kinds, so the functions in it tell the kinds apart themselves.
// Operations not set here stay null, and extern is needed because a constexpr object would
// otherwise be visible in this file only.
extern constexpr FamilyOps text_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = text_compute;
    ops.emit = text_emit;
    ops.meets_rect = text_meets_rect;
    ops.hit_part = text_hit_part;
    ops.distance = text_distance;
    ops.parents_valid = txt_parents_valid;
    ops.copy_data = text_copy_data;
    ops.free_data = text_free;
    ops.copy_extras = text_copy_extras;
    ops.relation_key = text_relation_key;
    ops.relation_keys = kTextRelationKeys;
    return ops;
}();
