// Containers (kinds 80 and 81): their record, membership of tokens, the
// layout of the tokens and the picking geometry of the rectangle.

#include "kernel/kinds/container.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/delete_selection.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/geometry/geo_vec.h"
#include "kernel/graph.h"
#include "kernel/keyvalue.h"
#include "kernel/kinds/point.h"
#include "kernel/object.h"
#include "kernel/object_descriptor.h"
#include "kernel/object_list.h"
#include "kernel/params.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "kernel/work_stack.h"

using namespace geo_vec;

namespace {

// An iconized container has a size of its own, while width and height keep the open size for
// later. Corners, hit tests and drawing take their size from here, so they follow the state
// together.
void size_in_use(const ContainerData* d, double* w, double* h)
{
    *w = d->iconized ? d->icon_width : d->width;
    *h = d->iconized ? d->icon_height : d->height;
}

// The position is the top left corner and y grows upwards. From there the order is bottom left,
// bottom right, top right: position (2, 5) with size 4 by 3 gives (2, 5), (2, 2), (6, 2), (6, 5).
// Neighbouring entries form the sides, which the loops over (i + 1) % 4 rely on.
void corners_of(const ContainerData* d, Vec2* c)
{
    double w, h;
    size_in_use(d, &w, &h);
    Vec2 p = d->position;
    c[0] = p;
    c[1] = {p.x, p.y - h};
    c[2] = {p.x + w, p.y - h};
    c[3] = {p.x + w, p.y};
}

// The buttons stand side by side along the top edge, starting at the left corner. With position
// (2, 5) and buttons of 0.25 by 0.25, button 1 covers x from 2.25 to 2.5 and y from 4.75 to 5.
void button_corners(const ContainerData* d, int32_t i, Vec2* c)
{
    double x0 = d->position.x + i * d->button_width;
    double x1 = d->position.x + (i + 1) * d->button_width;
    double y0 = d->position.y - d->button_height;
    double y1 = d->position.y;
    c[0] = {x0, y1};
    c[1] = {x0, y0};
    c[2] = {x1, y0};
    c[3] = {x1, y1};
}

bool in_corners(const Vec2* p, const Vec2* corners)
{
    int inside = 0;
    // A failed test counts as outside.
    return geo_point_in_polygon(p, corners, 4, 1, &inside) == 1 && inside;
}

int clip_side(const Vec2* a, const Vec2* b, const WorldRect* rect, GeoCrossings* piece)
{
    Vec2 lo = {rect->x_min, rect->y_min};
    Vec2 hi = {rect->x_max, rect->y_max};
    return geo_clip_line_to_rect(GEO_SEGMENT, a, &lo, b, &hi, piece);
}

// The number of objects in the list bounds every climb through holders, so
// that a chain damaged into a loop still ends.
int32_t climb_limit(const FigObject* obj)
{
    // An object without a list gives no count to go by, so a fixed bound of 1048576 steps takes
    // its place.
    return obj && obj->list ? obj->list->count + 1 : 1 << 20;
}

// Closes the gaps in place and keeps the order: taking A out of A, B, A, C leaves B, C. Neither
// the token's link nor the offsets are touched; the offsets go by member index, so the caller has
// to record them again.
bool remove_all(ContainerData* d, FigObject* token)
{
    bool found = false;
    int32_t kept = 0;
    for (int32_t i = 0; i < d->member_count; ++i) {
        if (d->members[i] == token)
            found = true;
        else
            d->members[kept++] = d->members[i];
    }
    d->member_count = kept;
    // An empty container holds a null array, not an allocated one of no length.
    if (kept == 0)
        mem_free_and_null(&d->members);
    return found;
}

// Members of a defined container are remembered relative to its position, those of an undefined
// one by their absolute place, since its position cannot serve as a reference.
int relative_flag(FigObject* container)
{
    return container->defined ? 1 : 0;
}

// The point of the segment centre → p where it first leaves the rectangle,
// as a parameter along centre → p; false when it does not leave it.
bool first_side_crossing(const Vec2* corners, Vec2 centre, Vec2 p, double* t_out)
{
    for (int i = 0; i < 4; ++i) {
        Vec2 a = corners[i], b = corners[(i + 1) % 4];
        Vec2 d1 = sub(p, centre), d2 = sub(b, a);
        double det = d1.x * d2.y - d1.y * d2.x;
        // A side parallel to the segment has no single crossing. This also skips all sides when p
        // coincides with the centre, and the function then answers false.
        if (std::fabs(det) < 1e-8)
            continue;
        // Solves centre + t * d1 = a + s * d2, where t runs along the segment and s along the
        // side. A crossing counts only when both lie in 0 to 1.
        Vec2 w = sub(a, centre);
        double t = (w.x * d2.y - w.y * d2.x) / det;
        double s = (w.x * d1.y - w.y * d1.x) / det;
        // Values that miss an end by rounding alone are pulled onto it, so a crossing exactly at a
        // corner or at p is not lost.
        if (t > 1.0 && t < 1.00000001)
            t = 1.0;
        if (t < 0.0 && t > -1e-8)
            t = 0.0;
        if (s > 1.0 && s < 1.00000001)
            s = 1.0;
        if (s < 0.0 && s > -1e-8)
            s = 0.0;
        if (t < 0.0 || t > 1.0 || s < 0.0 || s > 1.0)
            continue;
        *t_out = t;
        return true;
    }
    return false;
}

void move_token(FigObject* token, const Vec2& target, ContainerMoveFn callback, void* user_data)
{
    // A callback that answers 1 has taken over the move, for example to carry it out later. With
    // another answer, or without a callback, the token is moved at once.
    if (!callback || callback(token, &target, user_data) != 1)
        obj_move_point(token, &target, 0);
}

bool layout_token(FigObject* token)
{
    // The layout moves only free points: a token of another kind has its place set by its
    // construction. Undefined tokens are left alone as well.
    return token && token->kind == KIND_FREE_POINT && obj_is_defined(token) && obj_point_coords(token);
}

void arrange_on_grid(ContainerData* d, FigObject** taken, const Vec2* centres, int32_t cells,
                     ContainerMoveFn callback, void* user_data)
{
    // If this scratch memory cannot be had, the layout still runs, but tokens then go to the
    // nearest cell whether it is taken or not.
    Vec2* free_centres = static_cast<Vec2*>(mem_alloc_zeroed(sizeof(Vec2) * cells));
    int32_t* free_index = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * cells));
    for (int32_t m = 0; m < d->member_count; ++m) {
        FigObject* token = d->members[m];
        if (!layout_token(token))
            continue;
        Vec2 p = *obj_point_coords(token);
        int32_t cell = -1;
        if (free_centres && free_index) {
            int32_t n = 0;
            // The free cells are packed together for the search, and free_index leads back to the
            // real cell. With cell 1 of 4 taken it holds 0, 2, 3, so a nearest index of 1 means
            // cell 2. Tokens choose in member order, so an earlier one has first claim.
            for (int32_t c = 0; c < cells; ++c)
                if (!taken[c]) {
                    free_centres[n] = centres[c];
                    free_index[n++] = c;
                }
            int32_t k = container_nearest_cell(&p, n, free_centres);
            cell = k >= 0 ? free_index[k] : -1;
        }
        // When the grid is full, more tokens share the cell nearest to them.
        if (cell < 0)
            cell = container_nearest_cell(&p, cells, centres);
        if (cell < 0)
            cell = 0;
        // Marked even if the token does not have to move, so that the next ones avoid its cell.
        taken[cell] = token;
        double dist = 0.0;
        geo_distance(&p, &dist, &centres[cell]);
        // A token already within 0.001 of the centre stays, which keeps a repeated layout from
        // moving it again.
        if (dist > 0.001)
            move_token(token, centres[cell], callback, user_data);
    }
    mem_free(free_centres);
    mem_free(free_index);
}

void arrange_inside(FigObject* container, ContainerData* d, ContainerMoveFn callback, void* user_data)
{
    Vec2 c[4];
    corners_of(d, c);
    Vec2 centre = {(c[0].x + c[2].x) / 2.0, (c[0].y + c[2].y) / 2.0};
    for (int32_t m = 0; m < d->member_count; ++m) {
        FigObject* token = d->members[m];
        if (!layout_token(token))
            continue;
        Vec2 p = *obj_point_coords(token);
        // The hit test takes a rectangle, so the token's point is widened by 0.001 on each side.
        WorldRect box = {p.x - 0.001, p.y - 0.001, p.x + 0.001, p.y + 0.001};
        HitPart hit;
        obj_container_hit_part(&box, container, &hit);
        // The buttons are tested before the inside, so a token beneath one is reported as a button
        // hit although it lies within. A token on the outline is not accepted here and gets moved
        // inwards.
        if (hit.part == CONTAINER_HIT_INSIDE || (hit.part >= CONTAINER_HIT_BUTTON && hit.part <= CONTAINER_HIT_BUTTON + 2))
            continue;
        Vec2 target = centre;
        double t = 0.0;
        // The token is drawn back along its line to the centre. With the centre at (0, 0), the
        // right side at x = 4 and the token at (10, 0), t is 0.4, the crossing x is (4, 0) and the
        // target (1.2, 0). As t is at most 1, the target is no further out than three quarters of
        // the way to the side. Without a crossing the centre itself is used.
        if (first_side_crossing(c, centre, p, &t)) {
            Vec2 x = add(centre, scale(sub(p, centre), t));
            target = add(centre, scale(sub(x, centre), 0.75 * t));
        }
        move_token(token, target, callback, user_data);
    }
}

}  // namespace

// ---- Record ------------------------------------------------------------------------------

ContainerData* obj_container_data(FigObject* obj)
{
    return obj_is_container(obj) ? static_cast<ContainerData*>(obj_family_data(obj)) : nullptr;
}

ContainerData* obj_container_data_dup(FigObject* obj)
{
    // Despite the name this is the object's own record, not a copy: writes change the container,
    // and the caller must not free it.
    return obj_container_data(obj);
}

int obj_init_container(FigObject* obj)
{
    ContainerData* d = obj_container_data(obj);
    if (!d)
        return 0;
    *d = ContainerData{};
    // The zeroing before this drops the old pointers without freeing them, so the function is
    // meant for a record that owns nothing yet. Width and height start at 0; the three buttons of
    // 0.25 fit into the icon's width of 1.
    d->icon_width = 1.0;
    d->icon_height = 1.0;
    d->button_width = 0.25;
    d->button_height = 0.25;
    return 1;
}

static int container_free_data(FigObject* obj)
{
    ContainerData* d = obj_container_data(obj);
    if (!d)
        return 0;
    // The tokens outlive the record, so their links to it are cleared. A token that already names
    // another container keeps that link.
    for (int32_t i = 0; i < d->member_count; ++i)
        if (d->members[i] && obj_token_container(d->members[i]) == obj)
            obj_set_token_container(d->members[i], nullptr);
    mem_free(d->members);
    mem_free(d->offsets);
    kv_free(&d->properties);
    *d = ContainerData{};
    return 1;
}

// ---- Membership --------------------------------------------------------------------------

bool obj_container_holds(FigObject* holder, FigObject* obj)
{
    if (!holder || !obj)
        return false;
    // Climbs from the object's container upwards, not from the object itself, so in an intact
    // chain an object does not hold itself.
    int32_t limit = climb_limit(obj);
    for (FigObject* c = obj_token_container(obj); c; c = obj_token_container(c)) {
        if (c == holder)
            return true;
        // A chain longer than the figure loops: treat it as holding, so
        // that nothing is added to it.
        if (--limit < 0)
            return true;
    }
    return false;
}

int obj_container_attach(FigObject* container, FigObject* token)
{
    ContainerData* d = obj_container_data(container);
    if (!token || !d || token == container)
        return 0;
    // A token already here succeeds without being added twice or having its layers set again.
    if (obj_token_container(token) == container)
        return 1;
    // A container that the token holds cannot go into the token. The
    // token's link lives in its rare fields, made before anything changes
    // so that setting it cannot fail once the member is added.
    if (obj_container_holds(token, container) || !obj_rare_make(token))
        return 0;
    // The array grows before the token leaves its former container, so running out of memory
    // leaves it where it was. The new pointer is stored at once because the reallocation may have
    // released the old block.
    FigObject** grown = static_cast<FigObject**>(mem_realloc(sizeof(FigObject*) * (d->member_count + 1), d->members));
    if (!grown)
        return 0;
    d->members = grown;
    if (FigObject* former = obj_token_container(token)) {
        // The former container loses a member and has to be brought up to date too.
        obj_mark_changed(former);
        obj_container_detach(token, former);
    }
    d->members[d->member_count++] = token;
    obj_set_token_container(token, container);
    // Runs after the member and its link are in place, so that the offsets array has one entry for
    // each member, the new one included.
    container_record_offsets(relative_flag(container), d);
    obj_container_share_layers(container);
    return 1;
}

int obj_container_detach(FigObject* token, FigObject* container)
{
    if (!token)
        return 0;
    ContainerData* d = obj_container_data(container);
    // Without a container record there is no list to edit, and the link is cleared whatever it
    // named.
    if (!d) {
        obj_set_token_container(token, nullptr);
        return 0;
    }
    remove_all(d, token);
    // The link is cleared only if it names this container, so a stale entry can be removed without
    // cutting the token off from its real holder. The answer is 1 even if the token was not in the
    // list.
    if (obj_token_container(token) == container)
        obj_set_token_container(token, nullptr);
    container_record_offsets(relative_flag(container), d);
    return 1;
}

int obj_container_share_layers(FigObject* container)
{
    ContainerData* d = obj_container_data(container);
    if (!d)
        return 0;
    // Walks the members and everything that depends on them with an explicit stack instead of
    // recursion. The seen set stops an object reached by several paths from being handled again.
    WorkStack<FigObject*> stack;
    PtrSet seen;
    for (int32_t i = 0; i < d->member_count; ++i)
        if (d->members[i] && seen.insert(d->members[i]) == 1 && !stack.push(d->members[i]))
            return 0;
    while (!stack.empty()) {
        FigObject* o = stack.pop();
        // The container can turn up among the dependents of its own tokens; clearing its layers
        // would destroy the very set that is being copied.
        if (o != container) {
            obj_clear_layers(o);
            obj_copy_layers(o, container);
        }
        // A failed push ends the walk early with 0; the objects handled up to then keep their new
        // layers.
        for (int32_t i = 0; i < o->dependent_count; ++i)
            if (seen.insert(o->dependents[i]) == 1 && !stack.push(o->dependents[i]))
                return 0;
    }
    return 1;
}

// ---- Stored values -------------------------------------------------------------------------

int obj_container_position_data(FigObject* obj, Vec2* out)
{
    ContainerData* d = obj_container_data(obj);
    if (out)
        *out = d ? d->position : Vec2{};
    return d && out ? 1 : 0;
}

int obj_container_size_data(FigObject* obj, double* out_width, double* out_height)
{
    ContainerData* d = obj_container_data(obj);
    // On failure each output that was given is still set to 0, so no stale value remains.
    if (!d || !out_width || !out_height) {
        if (out_width)
            *out_width = 0.0;
        if (out_height)
            *out_height = 0.0;
        return 0;
    }
    size_in_use(d, out_width, out_height);
    return 1;
}

int obj_container_rect_data(FigObject* obj, Vec2* out_corners)
{
    ContainerData* d = obj_container_data(obj);
    if (!out_corners)
        return 0;
    if (!d) {
        for (int i = 0; i < 4; ++i)
            out_corners[i] = Vec2{};
        return 0;
    }
    corners_of(d, out_corners);
    return 1;
}

int obj_container_button_data(FigObject* obj, Vec2* out_corners, int32_t index)
{
    ContainerData* d = obj_container_data(obj);
    if (!out_corners)
        return 0;
    // There are three buttons, 0 to 2; another index gives four zero corners and the answer 0.
    if (!d || index < 0 || index > 2) {
        for (int i = 0; i < 4; ++i)
            out_corners[i] = Vec2{};
        return 0;
    }
    button_corners(d, index, out_corners);
    return 1;
}

int obj_container_get_state(FigObject* obj, int32_t* out_closed, int32_t* out_iconized, int32_t* out_opaque)
{
    ContainerData* d = obj_container_data(obj);
    // All three outputs are required: if one is missing, the others are set to 0 and the answer is
    // 0.
    bool ok = d && out_closed && out_iconized && out_opaque;
    if (out_closed)
        *out_closed = ok ? d->closed : 0;
    if (out_iconized)
        *out_iconized = ok ? d->iconized : 0;
    if (out_opaque)
        *out_opaque = ok ? d->opaque : 0;
    return ok ? 1 : 0;
}

// Takes rows before columns, unlike the setter and obj_get_container_grid, which take columns
// first.
int obj_container_grid_data(FigObject* obj, int32_t* out_rows, int32_t* out_columns)
{
    ContainerData* d = obj_container_data(obj);
    bool ok = d && out_rows && out_columns;
    if (out_rows)
        *out_rows = ok ? d->grid_rows : 0;
    if (out_columns)
        *out_columns = ok ? d->grid_columns : 0;
    return ok ? 1 : 0;
}

int obj_set_container_size_data(FigObject* obj, double width, double height)
{
    ContainerData* d = obj_container_data(obj);
    // While iconized the container shows its icon size, so a new size is refused.
    if (!d || d->iconized)
        return 0;
    // The size cannot go below the icon's: with an icon 1 wide, a width of 0.5 is stored as 1. A
    // NaN fails the comparison and gives the icon size as well.
    d->width = width > d->icon_width ? width : d->icon_width;
    d->height = height > d->icon_height ? height : d->icon_height;
    return 1;
}

int obj_set_container_grid_data(FigObject* obj, int32_t columns, int32_t rows)
{
    ContainerData* d = obj_container_data(obj);
    if (!d || columns > CONTAINER_GRID_MAX_CELLS_PER_SIDE || rows > CONTAINER_GRID_MAX_CELLS_PER_SIDE)
        return 0;
    // A grid needs both sides, so 3 columns with 0 rows are stored as 0 and 0, which means no
    // grid. A side over the maximum is refused before this, whatever the other one is.
    bool none = columns <= 0 || rows <= 0;
    d->grid_columns = none ? 0 : columns;
    d->grid_rows = none ? 0 : rows;
    return 1;
}

int obj_set_container_position_data(const Vec2* point, ContainerData* data)
{
    if (!point || !data)
        return 0;
    data->position = *point;
    return 1;
}

int obj_set_container_state_data(FigObject* obj, int32_t closed, int32_t iconized, int32_t opaque)
{
    ContainerData* d = obj_container_data(obj);
    if (!d)
        return 0;
    // The flags are stored as given; container_apply_description is what reduces them to 0 or 1
    // before they get here.
    d->closed = closed;
    d->iconized = iconized;
    d->opaque = opaque;
    return 1;
}

int obj_container_properties_text(char** out, FigObject* obj)
{
    if (out)
        *out = nullptr;
    ContainerData* d = obj_container_data(obj);
    if (!d || !out)
        return 0;
    // A container without properties is a success with null text, not a failure.
    return d->properties ? kv_get_text(d->properties, out) : 1;
}

int obj_set_container_properties(FigObject* obj, const char* text)
{
    ContainerData* d = obj_container_data(obj);
    if (!d)
        return 0;
    return kv_replace_text(&d->properties, text);
}

// A missing property, text that does not start with a number and a number out of range all give 0,
// so a caller cannot tell them from a stored 0.
int32_t container_property_int(const ContainerData* data, const char* name)
{
    if (!data || !data->properties || !name || !*name)
        return 0;
    char* value = nullptr;
    if (!kv_get(data->properties, name, &value) || !value)
        return 0;
    const char* p = value;
    // std::from_chars accepts neither leading blanks nor a plus sign, so they are skipped by hand.
    // It stops at the first character that does not fit: " +12abc" gives 12.
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '+')
        ++p;
    int32_t n = 0;
    std::from_chars_result r = std::from_chars(p, p + std::strlen(p), n);
    // Freed only after the conversion, because p points into this text.
    mem_free(value);
    return r.ec == std::errc() ? n : 0;
}

// ---- Layout --------------------------------------------------------------------------------

int32_t container_nearest_cell(const Vec2* point, int32_t count, const Vec2* centres)
{
    if (!point || !centres || count <= 0)
        return -1;
    int32_t best = -1;
    double best_distance = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        double dist = 0.0;
        geo_distance(point, &dist, &centres[i]);
        // The strict comparison keeps the earlier cell when two are equally near.
        if (best < 0 || dist < best_distance) {
            best = i;
            best_distance = dist;
        }
    }
    return best;
}

int container_record_offsets(int relative, ContainerData* data)
{
    if (!data)
        return 0;
    mem_free_and_null(&data->offsets);
    // Without members the offsets stay null, which container_move_members takes as nothing to
    // move. A failed allocation leaves the same state but answers 0.
    if (data->member_count <= 0)
        return 1;
    data->offsets = static_cast<ContainerOffset*>(mem_alloc_zeroed(sizeof(ContainerOffset) * data->member_count));
    if (!data->offsets)
        return 0;
    for (int32_t i = 0; i < data->member_count; ++i) {
        // A member without coordinates keeps a zeroed entry, so the indices still match those of
        // the members.
        const Vec2* p = obj_point_coords(data->members[i]);
        if (!p)
            continue;
        ContainerOffset& o = data->offsets[i];
        // With the container at (2, 5) and a token at (3, 4) the relative offset is (1, -1); once
        // the container moves to (10, 5), container_move_members sends the token to (11, 4). An
        // absolute entry would hold (3, 4) and keep the token there.
        o.relative = relative ? 1 : 0;
        o.dx = relative ? p->x - data->position.x : p->x;
        o.dy = relative ? p->y - data->position.y : p->y;
    }
    return 1;
}

int container_move_members(ContainerData* data)
{
    if (!data)
        return 0;
    if (!data->offsets)
        return 1;
    // Moving a token re-records the offsets; work from a copy of them.
    int32_t count = data->member_count;
    ContainerOffset* offsets = static_cast<ContainerOffset*>(mem_dup(data->offsets, sizeof(ContainerOffset) * count));
    FigObject** members = static_cast<FigObject**>(mem_dup(data->members, sizeof(FigObject*) * count));
    if (!offsets || !members) {
        mem_free(offsets);
        mem_free(members);
        return 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!obj_point_coords(members[i]))
            continue;
        Vec2 target = {offsets[i].dx, offsets[i].dy};
        if (offsets[i].relative)
            target = add(target, data->position);
        // A token already exactly at its target is not moved, so recomputing a container that
        // stayed in place leaves its tokens alone.
        const Vec2* now = obj_point_coords(members[i]);
        if (now->x != target.x || now->y != target.y)
            obj_move_point(members[i], &target, 0);
    }
    mem_free(offsets);
    mem_free(members);
    return 1;
}

int obj_container_arrange(FigObject* container, ContainerMoveFn callback, void* user_data)
{
    ContainerData* d = obj_container_data(container);
    if (!d)
        return 0;
    if (d->member_count <= 0)
        return 1;
    int32_t iconized = d->iconized;
    // Tokens are laid out for the open size, so the icon state is lifted for a while.
    // arrange_inside and the hit test read the size in use, which would otherwise be the icon's.
    d->iconized = 0;
    int32_t rows = d->grid_rows, columns = d->grid_columns;
    int32_t cells = rows > 0 && columns > 0 ? rows * columns : 0;
    Vec2* centres = cells ? static_cast<Vec2*>(mem_alloc_zeroed(sizeof(Vec2) * cells)) : nullptr;
    FigObject** taken = cells ? static_cast<FigObject**>(mem_alloc_zeroed(sizeof(FigObject*) * cells)) : nullptr;
    // Without a grid, or without memory for one, the tokens are only brought inside the rectangle.
    if (centres && taken) {
        // Cells are numbered row by row from the top left. For position (0, 4), size 6 by 4, 2
        // rows and 3 columns, row 1 column 0 is index 3 with its centre at (1, 1).
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c)
                centres[r * columns + c] = {d->position.x + (c + 0.5) * d->width / columns,
                                            d->position.y - (r + 0.5) * d->height / rows};
        arrange_on_grid(d, taken, centres, cells, callback, user_data);
    } else {
        arrange_inside(container, d, callback, user_data);
    }
    mem_free(centres);
    mem_free(taken);
    // The state must be put back on the way out, whichever layout ran. The offsets are then taken
    // from the new places, so the next recomputation does not pull the tokens back.
    d->iconized = iconized;
    container_record_offsets(relative_flag(container), d);
    return 1;
}

// ---- Picking geometry ----------------------------------------------------------------------

int obj_container_distance(FigObject* obj, double* out_distance, const Vec2* point)
{
    if (out_distance)
        *out_distance = 0.0;
    ContainerData* d = obj_container_data(obj);
    if (!d || !out_distance || !point)
        return 0;
    Vec2 c[4];
    corners_of(d, c);
    return geo_polygon_project_point(4, c, point, nullptr, nullptr, out_distance) == 1 ? 1 : 0;
}

int obj_container_hit_part(const WorldRect* rect, FigObject* obj, HitPart* hit)
{
    if (hit)
        *hit = HitPart{};
    ContainerData* d = obj_container_data(obj);
    if (!d || !rect || !hit)
        return 0;
    Vec2 centre = {(rect->x_min + rect->x_max) / 2.0, (rect->y_min + rect->y_max) / 2.0};
    // The buttons come first because they lie inside the rectangle and touch its top edge; tested
    // later, they would be reported as side or inside. Buttons and inside are judged by the centre
    // of the pick box, the outline by the whole box.
    for (int32_t i = 0; i < 3; ++i) {
        Vec2 b[4];
        button_corners(d, i, b);
        if (in_corners(&centre, b)) {
            hit->part = CONTAINER_HIT_BUTTON + i;
            return 1;
        }
    }
    Vec2 lo = {rect->x_min, rect->y_min};
    Vec2 hi = {rect->x_max, rect->y_max};
    Vec2 c[4];
    corners_of(d, c);
    int32_t index = 0;
    // The answer 1 means a corner, another nonzero one a side; index tells which of the four it
    // is.
    if (int caught = geo_quad_outline_in_box(c, &lo, &hi, &index)) {
        hit->part = caught == 1 ? CONTAINER_HIT_CORNER : CONTAINER_HIT_SIDE;
        hit->index1 = index;
        return 1;
    }
    if (in_corners(&centre, c)) {
        hit->part = CONTAINER_HIT_INSIDE;
        return 1;
    }
    return 0;
}

// Only the four sides count: a rectangle lying wholly inside the container does not meet it.
int obj_container_meets_rect(FigObject* obj, GeoCrossings* clip, const WorldRect* rect)
{
    ContainerData* d = obj_container_data(obj);
    if (!d || !rect)
        return 0;
    Vec2 c[4];
    corners_of(d, c);
    int met = 0;
    for (int i = 0; i < 4; ++i) {
        GeoCrossings piece{};
        int r = clip_side(&c[i], &c[(i + 1) % 4], rect, clip ? &piece : nullptr);
        if (r < 0)
            return 0;
        if (r != 1)
            continue;
        // Without an output for the clipped piece the first side met settles the answer.
        if (!clip)
            return 1;
        met = 1;
        // Only a piece with two end points is handed out, and a later side replaces an earlier
        // one. If the sides are merely touched, the answer can be 1 with clip left as it was.
        if (piece.count == 2)
            *clip = piece;
    }
    return met;
}

int obj_container_meets_quad(FigObject* obj, const Vec2* quad)
{
    ContainerData* d = obj_container_data(obj);
    if (!d || !quad)
        return 0;
    Vec2 c[4];
    corners_of(d, c);
    return geo_polygon_meets_quad(quad, 4, c);
}

int obj_compute_container_1pt(FigObject* obj)
{
    ContainerData* d = obj_container_data(obj);
    const Vec2* p = obj_point_coords(obj_parent_at(obj, 0));
    if (!d || !p)
        return 0;
    // The parent point becomes the top left corner. It has to be stored before the members are
    // moved, because their relative offsets are added to it.
    d->position = *p;
    return container_move_members(d);
}

// ---- The container family's row --------------------------------------------------------------

static int container_compute(FigObject* obj)
{
    if (obj->kind == KIND_ATTACHED_CONTAINER)
        return obj_compute_container_1pt(obj);
    // A free container keeps its stored position, so only its tokens have to follow. It counts as
    // computed even if moving them failed.
    container_move_members(obj_container_data(obj));
    return 1;
}

static int container_emit(FigObject* obj, const WorldRect* /*rect*/, ObjGeometry* geom)
{
    ContainerData* d = obj_container_data(obj);
    if (!d)
        return 0;
    Vec2 c[4];
    corners_of(d, c);
    // The corners go in first; the values then add the top left corner and the width and height in
    // use, so an iconized container reports its icon size.
    if (!obj_geometry_take_corners(geom, c))
        return 0;
    geom->values[0] = d->position.x;
    geom->values[1] = d->position.y;
    size_in_use(d, &geom->values[2], &geom->values[3]);
    return 1;
}

static int container_meets_rect_op(FigObject* obj, const WorldRect* rect, int /*axis_margin*/)
{
    return obj_container_meets_rect(obj, nullptr, rect);
}

static int container_meets_quad_op(FigObject* obj, const Vec2* quad, int /*axis_margin*/)
{
    return obj_container_meets_quad(obj, quad);
}

static int container_hit_part_op(FigObject* obj, const WorldRect* rect, HitPart* hit)
{
    return obj_container_hit_part(rect, obj, hit);
}

static int container_distance_op(FigObject* obj, Vec2 point, double* distance)
{
    return obj_container_distance(obj, distance, &point);
}

static int container_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t /*subtype*/)
{
    // A free container takes no parents at all; the attached one takes exactly one, a point.
    if (kind == KIND_CONTAINER)
        return count == 0 ? 1 : 0;
    return count == 1 && parents && obj_is_point(parents[0]) ? 1 : 0;
}

// A token moved on its own keeps its new place relative to the container.
static void container_follow_member(FigObject* holder, FigObject* /*member*/)
{
    container_record_offsets(relative_flag(holder), obj_container_data(holder));
}

static void container_rearrange(FigObject* holder)
{
    // Without a callback the tokens are moved directly.
    obj_container_arrange(holder, nullptr, nullptr);
}

static int container_remove_member(FigObject* holder, FigObject* member)
{
    ContainerData* d = obj_container_data(holder);
    // An object that is not a member leaves the offsets as they are. Unlike obj_container_detach,
    // this does not clear the member's own link.
    if (!d || !remove_all(d, member))
        return 0;
    container_record_offsets(relative_flag(holder), d);
    return 1;
}

// The copy of a container lays its own tokens out: nothing to take over.
static int container_copy_data(FigObject* /*dst*/, const FigObject* /*src*/)
{
    return 1;
}

// A deleted container takes what it holds.
static int32_t container_delete_rule(FigObject* container, DeleteScan* scan, int32_t fate)
{
    ContainerData* data = obj_container_data(container);
    // The held tokens are handed to the scan, while the container's own fate is passed back
    // unchanged.
    for (int32_t i = 0; data && i < data->member_count; ++i)
        delete_scan_take(scan, data->members[i]);
    return fate;
}

// The tokens a container holds, counted from the tokens' side.
static int32_t container_token_count(Figure* fig, FigObject* container)
{
    int32_t count = 0;
    for (FigObject* o = fig->objects ? fig->objects->first : nullptr; o; o = o->next)
        count += obj_token_container(o) == container;
    return count;
}

static int container_describe(Figure* fig, FigObject* obj, ObjectDescriptor* d)
{
    if (d->mask & DESC_CONTAINER_PARAMS) {
        d->container_present = 1;
        // Emptiness is reported along with the parameters because container_apply_params changes
        // them only while the container is empty.
        d->container_empty = container_token_count(fig, obj) == 0;
        if (!obj_get_params_text(obj, &d->container_params))
            return 0;
    }
    if (d->mask & DESC_CONTAINER_STATE) {
        d->container_token_count = container_token_count(fig, obj);
        if (!obj_get_container_state(obj, &d->container_closed, &d->container_iconized, &d->container_opaque))
            return 0;
    }
    if ((d->mask & DESC_CONTAINER_GRID) &&
        !obj_get_container_grid(obj, &d->container_grid_columns, &d->container_grid_rows))
        return 0;
    return 1;
}

// The accepted tokens and their limit may change only while none is held.
static int container_apply_params(Figure* fig, FigObject* obj, const ObjectDescriptor* d, int* changed)
{
    // A container holding tokens answers 1 without setting changed, so the rest of the description
    // is still applied.
    if (container_token_count(fig, obj) > 0)
        return 1;
    char* current = nullptr;
    if (!obj_get_params_text(obj, &current))
        return 0;
    // Missing text and empty text count as equal, so going from one to the other is no change.
    bool same = str_equal(current ? current : "", d->container_params ? d->container_params : "");
    mem_free(current);
    if (same)
        return 1;
    if (!obj_set_params(d->container_params, obj))
        return 0;
    *changed = 1;
    return 1;
}

static int container_apply_description(Figure* fig, FigObject* obj, const ObjectDescriptor* d, int* changed)
{
    // The parts are applied in turn, and a failure stops there without undoing the earlier ones.
    if ((d->mask & DESC_CONTAINER_PARAMS) && !container_apply_params(fig, obj, d, changed))
        return 0;
    if (d->mask & DESC_CONTAINER_STATE) {
        if (!obj_set_container_state(obj, d->container_closed ? 1 : 0, d->container_iconized ? 1 : 0,
                                     d->container_opaque ? 1 : 0))
            return 0;
        *changed = 1;
    }
    if (d->mask & DESC_CONTAINER_GRID) {
        // Both sides must be at least 1, otherwise the grid is removed by storing 0 and 0.
        bool both = d->container_grid_columns >= 1 && d->container_grid_rows >= 1;
        if (!obj_set_container_grid(obj, both ? d->container_grid_columns : 0, both ? d->container_grid_rows : 0))
            return 0;
        *changed = 1;
    }
    return 1;
}

constexpr FamilyOps container_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = container_compute;
    ops.emit = container_emit;
    ops.meets_rect = container_meets_rect_op;
    ops.meets_quad = container_meets_quad_op;
    ops.hit_part = container_hit_part_op;
    ops.distance = container_distance_op;
    ops.parents_valid = container_parents_valid;
    ops.copy_data = container_copy_data;
    ops.free_data = container_free_data;
    ops.follow_member = container_follow_member;
    ops.rearrange = container_rearrange;
    ops.remove_member = container_remove_member;
    ops.delete_rule = container_delete_rule;
    ops.describe = container_describe;
    ops.apply_description = container_apply_description;
    return ops;
}();

// ---- Typed accessors ----------------------------------------------------------------------

int obj_get_container_position(FigObject* obj, Vec2* out)
{
    if (!acc_current(obj))
        return acc_fail(out);
    return obj_container_position_data(obj, out);
}

int obj_get_container_size(FigObject* obj, double* out_width, double* out_height)
{
    if (!acc_current(obj))
        return acc_fail(out_width, out_height);
    return obj_container_size_data(obj, out_width, out_height);
}

int obj_get_container_rect(FigObject* obj, Vec2* out_quad)
{
    if (!acc_current(obj))
        return acc_fail_quad(out_quad);
    return obj_container_rect_data(obj, out_quad);
}

// Shared by the three accessors below, which differ only in the button index.
static int container_button(FigObject* obj, Vec2* out_quad, int32_t index)
{
    if (!acc_current(obj))
        return acc_fail_quad(out_quad);
    return obj_container_button_data(obj, out_quad, index);
}

int obj_get_container_button_quad(FigObject* obj, Vec2* out_quad)
{
    return container_button(obj, out_quad, 0);
}

int obj_get_container_second_button_quad(FigObject* obj, Vec2* out_quad)
{
    return container_button(obj, out_quad, 1);
}

int obj_get_container_third_button_quad(FigObject* obj, Vec2* out_quad)
{
    return container_button(obj, out_quad, 2);
}

int obj_get_container_state(FigObject* obj, int32_t* out_closed, int32_t* out_iconized, int32_t* out_opaque)
{
    if (!acc_current(obj))
        return acc_fail(out_closed, out_iconized, out_opaque);
    return obj_container_get_state(obj, out_closed, out_iconized, out_opaque);
}

int obj_get_container_grid(FigObject* obj, int32_t* out_columns, int32_t* out_rows)
{
    if (!acc_current(obj))
        return acc_fail(out_columns, out_rows);
    // The two outputs are swapped on purpose, since the data function takes rows first.
    return obj_container_grid_data(obj, out_rows, out_columns);
}

// A setter's answer: when the data took the change, the container is
// marked changed so that its layout and dependents follow.
static int container_changed_if(FigObject* obj, int taken)
{
    if (!taken)
        return 0;
    // Reached whenever the data accepted the values, even if they equal the old ones.
    obj_mark_changed(obj);
    return 1;
}

int obj_set_container_position(FigObject* obj, const Vec2* position)
{
    // An attached container is refused because its position comes from its parent point and would
    // be overwritten at the next computation.
    if (!obj_is_free_container(obj) || !acc_finite(position))
        return 0;
    return container_changed_if(obj, obj_set_container_position_data(position, obj_container_data(obj)));
}

int obj_set_container_size(FigObject* obj, double width, double height)
{
    // A refused size, as for an iconized container, marks nothing as changed.
    return container_changed_if(obj, obj_set_container_size_data(obj, width, height));
}

int obj_set_container_state(FigObject* obj, int32_t closed, int32_t iconized, int32_t opaque)
{
    return container_changed_if(obj, obj_set_container_state_data(obj, closed, iconized, opaque));
}

int obj_set_container_grid(FigObject* obj, int32_t columns, int32_t rows)
{
    return container_changed_if(obj, obj_set_container_grid_data(obj, columns, rows));
}
