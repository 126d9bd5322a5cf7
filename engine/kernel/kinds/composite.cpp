// The member record of composites, membership, and counting what
// composites and containers hold.

#include "kernel/kinds/composite.h"

#include <charconv>
#include <cstring>

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/graph.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/keyvalue.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/group.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "kernel/work_stack.h"

namespace {

// The number of objects in the list bounds every climb through owners, so
// that a chain damaged into a loop still ends.
int32_t climb_limit(const FigObject* obj)
{
    return obj && obj->list ? obj->list->count + 1 : 1 << 20;
}

// Compares by pointer. A count of zero or less runs no step, so the member array may then be null.
bool lists(const CompositeData* d, const FigObject* obj)
{
    for (int32_t i = 0; i < d->member_count; ++i)
        if (d->members[i] == obj)
            return true;
    return false;
}

}  // namespace

CompositeData* obj_get_composite_data(FigObject* obj)
{
    return obj_is_composite(obj) ? static_cast<CompositeData*>(obj_family_data(obj)) : nullptr;
}

int32_t obj_get_member_count(FigObject* composite)
{
    CompositeData* d = obj_get_composite_data(composite);
    // A negative count reads as 0, so callers can loop on the result without their own check.
    return d && d->member_count > 0 ? d->member_count : 0;
}

FigObject** obj_get_members(FigObject* composite, int32_t* out_count)
{
    int32_t n = obj_get_member_count(composite);
    if (out_count)
        *out_count = n;
    // The array returned is the composite's own, not a copy. Linking or unlinking a member may
    // move or free it, so a caller that changes membership while walking should take
    // obj_copy_members instead.
    return n > 0 ? obj_get_composite_data(composite)->members : nullptr;
}

int obj_copy_members(FigObject* composite, int32_t* out_count, FigObject*** out_array)
{
    if (out_count)
        *out_count = 0;
    if (out_array)
        *out_array = nullptr;
    CompositeData* d = obj_get_composite_data(composite);
    if (!d || !out_count || !out_array)
        return 0;
    int32_t n = obj_get_member_count(composite);
    // An empty composite is a success with a null array and count 0; only the return value tells
    // it from a failure.
    if (n == 0)
        return 1;
    // Only the pointers are duplicated, not the objects. The copy belongs to the caller and stays
    // intact while members are linked or unlinked.
    FigObject** copy = static_cast<FigObject**>(mem_dup(d->members, sizeof(FigObject*) * n));
    if (!copy)
        return 0;
    *out_array = copy;
    *out_count = n;
    return 1;
}

// Membership is recorded twice, in the object's back pointer and in the composite's list. The
// owner is reported only when both agree, so a one-sided link reads as no owner.
FigObject* obj_get_composite(FigObject* obj)
{
    if (!obj)
        return nullptr;
    CompositeData* d = obj_get_composite_data(obj->composite);
    return d && lists(d, obj) ? obj->composite : nullptr;
}

int obj_is_member_of(FigObject* composite, FigObject* obj)
{
    CompositeData* d = obj_get_composite_data(composite);
    return d && obj && obj->composite == composite && lists(d, obj) ? 1 : 0;
}

// Climbs confirmed owners until one has no owner itself: for A in B in C the answer is C. An
// object outside every composite gives null, never the object itself.
FigObject* obj_get_outermost_owner(FigObject* obj)
{
    FigObject* outer = nullptr;
    int32_t limit = climb_limit(obj);
    for (FigObject* o = obj; o && limit-- > 0;) {
        FigObject* owner = obj_get_composite(o);
        if (!owner)
            break;
        outer = owner;
        o = owner;
    }
    return outer;
}

// Follows the raw back pointers rather than obj_get_composite, so a link that the owner's list
// does not confirm still counts as holding. The climb starts above the object, at its owner.
bool obj_composite_holds(FigObject* owner, FigObject* obj)
{
    if (!owner || !obj)
        return false;
    int32_t limit = climb_limit(obj);
    for (FigObject* c = obj->composite; c; c = c->composite) {
        if (c == owner)
            return true;
        // A chain longer than the figure loops: treat it as holding, so
        // that nothing is added to it.
        if (--limit < 0)
            return true;
    }
    return false;
}

int obj_link_member(FigObject* composite, FigObject* obj)
{
    CompositeData* d = obj_get_composite_data(composite);
    if (!composite || !obj || composite == obj || !d)
        return 0;
    // Linking a present member again succeeds without adding a second entry.
    if (obj_get_composite(obj) == composite)
        return 1;
    // A composite among the object's own members (at any depth) cannot
    // take the object in: computing, counting or climbing would go round.
    if (obj_composite_holds(obj, composite))
        return 0;
    // An object has at most one composite, so it leaves the old one first. This also clears a back
    // pointer that names this same composite without a list entry.
    if (obj->composite)
        obj_unlink_member(obj, obj->composite);
    // Count and array are read after the unlinking, which may have freed this record's empty
    // array.
    int32_t n = d->member_count > 0 ? d->member_count : 0;
    // The result goes to a separate pointer, so on failure the record still holds its old array
    // and count.
    FigObject** grown = static_cast<FigObject**>(mem_realloc(sizeof(FigObject*) * (n + 1), d->members));
    if (!grown)
        return 0;
    grown[n] = obj;
    d->members = grown;
    d->member_count = n + 1;
    obj->composite = composite;
    obj_note_graph_edit(obj);
    return 1;
}

// The object comes first here, the reverse of obj_link_member. With no valid composite the back
// pointer is still cleared, but the result is 0.
int obj_unlink_member(FigObject* obj, FigObject* composite)
{
    if (!obj)
        return 0;
    CompositeData* d = obj_get_composite_data(composite);
    if (!d) {
        obj->composite = nullptr;
        obj_note_graph_edit(obj);
        return 0;
    }
    // Compacts in place: members keep their order and every entry of the object goes, so A, B, C
    // without B becomes A, C with kept 2. The array is not shrunk.
    int32_t kept = 0;
    for (int32_t i = 0; i < d->member_count; ++i)
        if (d->members[i] != obj)
            d->members[kept++] = d->members[i];
    d->member_count = kept;
    // An empty composite keeps no array, so the next link starts from null.
    if (kept == 0)
        mem_free_and_null(&d->members);
    // The back pointer may already name another composite, and that link must survive.
    if (obj->composite == composite)
        obj->composite = nullptr;
    obj_note_graph_edit(obj);
    return 1;
}

// Releases what the record holds and resets it, but does not free the record itself. The members
// live on, and their back pointers are cleared so that none names a composite that is gone.
int obj_free_composite_data(CompositeData* record)
{
    if (!record)
        return 1;
    mem_free(record->outline);
    polygon_set_free(&record->polygon_set);
    for (int32_t i = 0; i < record->member_count; ++i)
        if (record->members[i]) {
            record->members[i]->composite = nullptr;
            obj_note_graph_edit(record->members[i]);
        }
    mem_free(record->members);
    *record = CompositeData{};
    return 1;
}

// ---- Clipping -------------------------------------------------------------------------------

int composite_clip_segments(const WorldRect* rect, int32_t count, const CompositeSegment* pieces,
                            SegmentList* list)
{
    // No pieces need no array. A null list is allowed and asks only whether something is visible.
    if (!rect || (count > 0 && !pieces)) {
        geo_segment_list_free(list);
        return 0;
    }
    Vec2 lo = {rect->x_min, rect->y_min};
    Vec2 hi = {rect->x_max, rect->y_max};
    bool appended = false;
    for (int32_t i = 0; i < count; ++i) {
        const CompositeSegment& s = pieces[i];
        Vec2 first = s.a, second = s.b;
        int r;
        // A piece of zero length has no direction to clip along, so it is tested as a point and
        // kept with both ends equal.
        if (s.a.x == s.b.x && s.a.y == s.b.y) {
            r = geo_point_in_box(&s.a, &lo, &hi) == 1 ? 1 : 0;
        } else {
            GeoCrossings piece{};
            r = geo_clip_line_to_rect(GEO_SEGMENT, &s.a, &lo, &s.b, &hi, list ? &piece : nullptr);
            if (r == 1 && list) {
                first = piece.points[0];
                // A single crossing means the piece only touches the rectangle; it is kept as a
                // segment of zero length.
                second = piece.count > 1 ? piece.points[1] : piece.points[0];
            }
        }
        if (r == 0)
            continue;
        // Without a list the first visible piece settles the answer.
        if (r > 0 && !list)
            return 1;
        // A failed clip or append discards the pieces gathered so far, so the caller never gets a
        // partial list.
        if (r < 0 || geo_segment_list_append(&second, list, &first) != 1) {
            geo_segment_list_free(list);
            return 0;
        }
        appended = true;
    }
    if (appended)
        return 1;
    geo_segment_list_free(list);
    return 0;
}

// ---- Counting what is inside ------------------------------------------------------------------

namespace {

// The holder's members: the composite's or the container's; false for
// anything else.
bool holder_members(FigObject* obj, FigObject*** out, int32_t* out_count)
{
    if (CompositeData* d = obj_get_composite_data(obj)) {
        *out = d->members;
        *out_count = d->member_count > 0 ? d->member_count : 0;
        return true;
    }
    if (ContainerData* c = obj_container_data(obj)) {
        *out = c->members;
        *out_count = c->member_count > 0 ? c->member_count : 0;
        return true;
    }
    // False means "not a holder", which differs from true with count 0, an empty holder.
    // obj_count_leaf_members turns the first into -1 and the second into 0.
    return false;
}

// A real number in `text`, a comma read as the decimal point; false when
// the text does not start with one.
bool read_real(const char* text, double* out)
{
    char buf[64];
    size_t n = 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    // std::from_chars does not accept a leading plus sign, so it is skipped here.
    if (*text == '+')
        ++text;
    for (; text[n] && n < sizeof(buf) - 1; ++n)
        buf[n] = text[n] == ',' ? '.' : text[n];
    buf[n] = '\0';
    // Text after the number is ignored: "2,5 cm" becomes "2.5 cm" and gives 2.5.
    std::from_chars_result r = std::from_chars(buf, buf + n, *out);
    return r.ec == std::errc() && r.ptr != buf;
}

}  // namespace

bool obj_class_lists(const FigObject* obj, const char* name)
{
    if (!obj || !name)
        return false;
    char* classes = nullptr;
    if (!obj_properties(obj) || !kv_get(obj_properties(obj), "class", &classes) || !classes)
        return false;
    bool found = false;
    char* item = nullptr;
    for (int32_t i = 0; !found && str_list_item(i, classes, &item); ++i) {
        // The whole item must match, case included. Each item is released before the next is
        // fetched, also after a match.
        found = item && std::strcmp(item, name) == 0;
        str_free(&item);
    }
    str_free(&classes);
    return found;
}

// A composite with members A, H and D, where H holds B and C, gives A, B, C, D. Only composites
// are opened, so a container counts as a leaf. The caller owns the array, which is null for a
// composite without leaves.
int obj_collect_group_leaves(FigObject* composite, FigObject*** out, int32_t* out_count, Figure* /*fig*/)
{
    if (out)
        *out = nullptr;
    if (out_count)
        *out_count = 0;
    if (!out || !out_count || !obj_get_composite_data(composite))
        return 0;
    // Depth first in member order, with an explicit stack (members pushed
    // in reverse); a composite met again is passed over, so a damaged
    // figure whose membership goes round still ends.
    WorkStack<FigObject*> pending;
    PtrSet seen;
    if (!pending.push(composite))
        return 0;
    FigObject** leaves = nullptr;
    int32_t count = 0;
    bool ok = true;
    while (ok && !pending.empty()) {
        FigObject* obj = pending.pop();
        if (!obj_get_composite_data(obj)) {
            void* grown = mem_realloc(sizeof(FigObject*) * static_cast<size_t>(count + 1), leaves);
            ok = grown != nullptr;
            if (ok) {
                leaves = static_cast<FigObject**>(grown);
                leaves[count++] = obj;
            }
            continue;
        }
        // The insertion is positive for a composite met first, 0 for one already seen and negative
        // on failure, which ends the walk.
        int fresh = seen.insert(obj);
        ok = fresh >= 0;
        int32_t member_count = 0;
        FigObject** members = obj_get_members(obj, &member_count);
        for (int32_t i = member_count - 1; ok && fresh > 0 && i >= 0; --i)
            ok = !members[i] || pending.push(members[i]);
    }
    if (!ok) {
        mem_free(leaves);
        return 0;
    }
    *out = leaves;
    *out_count = count;
    return 1;
}

// For a holder of A and H, where H holds B and C, the count is 3 when nested and 2 otherwise.
// Containers are opened as well as composites, and an empty inner holder adds 0. The recursion
// relies on membership that does not go round.
int32_t obj_count_leaf_members(FigObject* obj, int nested)
{
    FigObject** members = nullptr;
    int32_t count = 0;
    if (!holder_members(obj, &members, &count))
        return -1;
    int32_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        FigObject* m = members[i];
        if (!m)
            continue;
        int32_t inner = nested ? obj_count_leaf_members(m, 1) : -1;
        total += inner >= 0 ? inner : 1;
    }
    return total;
}

int container_sum_property(const ContainerData* data, const char* name, double* out_value)
{
    if (out_value)
        *out_value = 0.0;
    if (!data || !name || !out_value)
        return 0;
    double sum = 0.0;
    for (int32_t i = 0; i < data->member_count; ++i) {
        FigObject* m = data->members[i];
        if (!m)
            continue;
        // Only inner containers are summed through; a composite is treated like any other member,
        // by its own property or class.
        if (ContainerData* inner = obj_container_data(m)) {
            double part = 0.0;
            if (!container_sum_property(inner, name, &part))
                return 0;
            sum += part;
            continue;
        }
        char* value = nullptr;
        // A property that is present decides alone: if its text is not a number it adds nothing,
        // and the class is not consulted. With values "2,5" and "x" and a third member that only
        // lists the name as a class, the sum is 2.5 + 0 + 1 = 3.5.
        if (obj_properties(m) && kv_get(obj_properties(m), name, &value) && value) {
            double x = 0.0;
            if (read_real(value, &x))
                sum += x;
            str_free(&value);
        } else if (obj_class_lists(m, name)) {
            sum += 1.0;
        }
    }
    *out_value = sum;
    return 1;
}
