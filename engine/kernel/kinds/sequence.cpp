/*
 * Keeps the data of sequence objects: a number, an owned text and an area, reached through
 * obj_sequence_data, which doubles as the kind check for the other functions. obj_create_sequence
 * allocates a record, fills it through obj_sequence_init and recomputes it, while the family table
 * offers compute, parent check, copy and free to the kernel's dispatch. The number also matters
 * outside the record, because objects carry it as a mark naming their sequence. When a sequence
 * just read collides with an older one, seq_renumber_after_read therefore changes the sequence and
 * its marks together.
 */
#include "kernel/kinds/sequence.h"

#include <vector>

#include "kernel/accessor_util.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

SequenceData* obj_sequence_data(FigObject* obj)
{
    // The kind test is what makes the cast below valid; callers rely on the null answer instead of
    // testing the kind themselves.
    if (!obj || obj->kind != KIND_SEQUENCE)
        return nullptr;
    return static_cast<SequenceData*>(obj_kind_data(obj));
}

int obj_sequence_data_clear(SequenceData* data)
{
    if (!data)
        return 0;
    // The text is freed before the record is overwritten, since the assignment drops the pointer.
    // Afterwards name is null, so clearing twice is harmless.
    str_free(&data->name);
    *data = SequenceData{};
    return 1;
}

int obj_sequence_init(FigObject* obj, double x0, double y0, double x1, double y1, const char* text,
                      int32_t number)
{
    // Refused before anything is touched, so a bad call leaves the existing data as it was. Only 0
    // is ruled out here; a negative number passes.
    if (!obj || !text || number == 0)
        return 0;
    SequenceData* data = obj_sequence_data(obj);
    if (!data)
        return 0;
    // Releases the text of an earlier init. For that reason text must not point at this object's
    // own stored name, which is gone by the time it would be copied.
    obj_sequence_data_clear(data);
    data->name = str_dup(text);
    if (!data->name)
        return 0;
    data->number = number;
    return obj_sequence_set_area(obj, x0, y0, x1, y1);
}

int obj_sequence_set_area(FigObject* obj, double x0, double y0, double x1, double y1)
{
    SequenceData* data = obj_sequence_data(obj);
    if (!data)
        return 0;
    // The corners arrive as x0, y0, x1, y1 but are stored grouped by axis: (1, 2)-(5, 8) becomes
    // {1, 5, 2, 8}. obj_get_sequence_rect undoes this order.
    data->rect[0] = x0;
    data->rect[1] = x1;
    data->rect[2] = y0;
    data->rect[3] = y1;
    return 1;
}

int obj_sequence_get_text(FigObject* obj, char** out)
{
    // A null out is folded into the not-a-sequence case, so one failure path serves both.
    const SequenceData* seq = out ? obj_sequence_data(obj) : nullptr;
    if (!seq)
        return acc_fail(out);
    return acc_copy_text(seq->name, out);
}

int obj_copy_sequence_data(SequenceData* dst, const SequenceData* src)
{
    if (!dst)
        return 0;
    // dst is emptied first, so a null src or a failed text copy leaves it zeroed rather than half
    // old and half new. dst and src must be different records, or the source text would be lost
    // here.
    obj_sequence_data_clear(dst);
    if (!src)
        return 0;
    if (src->name) {
        dst->name = str_dup(src->name);
        if (!dst->name)
            return 0;
    }
    // Number and area follow the text because that is the step that can fail.
    dst->number = src->number;
    for (int i = 0; i < 4; ++i)
        dst->rect[i] = src->rect[i];
    return 1;
}

FigObject* obj_create_sequence(ObjectList* list, int32_t number, const char* text, double a, double b, double c,
                               double d)
{
    if (!list || !text || number == 0)
        return nullptr;
    FigObject* obj = obj_new(obj_record_size(sizeof(SequenceData), KIND_SEQUENCE), list, KIND_SEQUENCE, 0, nullptr);
    // Init comes before the recompute, since obj_sequence_compute accepts the object only once its
    // name is set. obj_delete receives the address of obj because the same variable is returned on
    // failure too, where the caller is promised null.
    if (obj && (!obj_sequence_init(obj, a, b, c, d, text, number) || !obj_recompute(obj)))
        obj_delete(list, &obj, nullptr, nullptr);
    return obj;
}

int32_t seq_next_number(ObjectList* list)
{
    int32_t candidate = 1;
    if (!list)
        return candidate;
    bool clash;
    // The candidate rises in the middle of a pass, so objects already passed may hold the new
    // value; passes repeat until one finds no clash. With the numbers 2, 1, 3 in list order the
    // first pass ends at 2, the second at 4, and the third confirms 4.
    do {
        clash = false;
        for (FigObject* o = list->first; o; o = o->next) {
            SequenceData* data = obj_sequence_data(o);
            if (data && data->number == candidate) {
                ++candidate;
                clash = true;
            }
        }
    } while (clash);
    return candidate;
}

namespace {

// A number chosen for a sequence but not yet written into it.
struct Renumbered {
    FigObject* sequence;
    int32_t number;
};

// The first sequence numbered n that was read (text_number >= 1) or that
// was in the list before (text_number < 1).
FigObject* sequence_numbered(ObjectList* list, int32_t n, bool read)
{
    for (FigObject* o = list->first; o; o = o->next) {
        const SequenceData* data = obj_sequence_data(o);
        if (data && data->number == n && (o->details->text_number >= 1) == read)
            return o;
    }
    return nullptr;
}

// Pending numbers count as taken as well, because no sequence in the list shows them yet. Without
// that test two colliding sequences would be given the same number.
bool number_taken(ObjectList* list, const std::vector<Renumbered>& renumbered, int32_t n)
{
    for (const Renumbered& r : renumbered)
        if (r.number == n)
            return true;
    for (FigObject* o = list->first; o; o = o->next) {
        const SequenceData* data = obj_sequence_data(o);
        if (data && data->number == n)
            return true;
    }
    return false;
}

int32_t fresh_number(ObjectList* list, const std::vector<Renumbered>& renumbered)
{
    int32_t n = 1;
    while (number_taken(list, renumbered, n))
        ++n;
    return n;
}

// The reader sets both numbers from the one attribute, and the writer
// falls back on the second: both follow.
int set_created_by(FigObject* obj, int32_t number)
{
    // The second number is set only if the first one was.
    return obj_set_sequence_mark(obj, number) && obj_set_sequence_built(obj, number);
}

}  // namespace

int seq_renumber_after_read(FigObject* const* objects, int32_t count)
{
    if (!objects && count > 0)
        return 0;
    std::vector<Renumbered> renumbered;
    for (int32_t i = 0; i < count; ++i) {
        FigObject* obj = objects[i];
        const int32_t n = obj_sequence_mark(obj);
        if (!n || !obj->list)
            continue;
        FigObject* read = sequence_numbered(obj->list, n, true);
        // The mark names a sequence that was not among those read, so it is cleared instead of
        // attaching the object to an older sequence with that number.
        if (!read) {
            set_created_by(obj, 0);
            continue;
        }
        // No older sequence holds the number, so both the mark and the sequence keep it.
        if (!sequence_numbered(obj->list, n, false))
            continue;
        int32_t number = 0;
        // Objects marked with the same sequence must end with the same number, so one already
        // chosen for it is used again. If the old and the read sequence are both 1 and nothing
        // else is numbered, the first marked object picks 2 and the later ones find 2 here.
        for (const Renumbered& r : renumbered)
            if (r.sequence == read)
                number = r.number;
        if (!number) {
            number = fresh_number(obj->list, renumbered);
            renumbered.push_back({read, number});
        }
        if (!set_created_by(obj, number))
            return 0;
    }
    // The sequences change only after the loop, which looks them up by their old number.
    // Renumbering one earlier would make the next object with that mark find no read sequence and
    // lose its mark.
    for (const Renumbered& r : renumbered)
        obj_sequence_data(r.sequence)->number = r.number;
    return 1;
}

int obj_sequence_compute(FigObject* obj)
{
    SequenceData* data = obj_sequence_data(obj);
    // There is no geometry to compute. An empty text still counts, as only the pointer is tested.
    return data && data->name ? 1 : 0;
}

int obj_sequence_parents_valid(FigObject* const* /*parents*/, int32_t count, int32_t /*kind*/, int32_t /*subtype*/)
{
    return count == 0 ? 1 : 0;
}

int obj_sequence_copy_data(FigObject* dst, const FigObject* src)
{
    // If dst is a sequence and src is not, dst ends up cleared and the answer is 0.
    return obj_copy_sequence_data(obj_sequence_data(dst), obj_sequence_data(const_cast<FigObject*>(src)));
}

int obj_free_sequence_data(FigObject* obj)
{
    return obj_sequence_data_clear(obj_sequence_data(obj));
}

// The declaration in the header gives this constexpr object external linkage. Operations not
// assigned here stay null.
constexpr FamilyOps sequence_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = obj_sequence_compute;
    ops.parents_valid = obj_sequence_parents_valid;
    ops.copy_data = obj_sequence_copy_data;
    ops.free_data = obj_free_sequence_data;
    return ops;
}();

// ---- Typed accessors ----------------------------------------------------------------------

int obj_get_sequence_name(FigObject* obj, char** out)
{
    const SequenceData* seq = out ? obj_sequence_data(obj) : nullptr;
    if (!seq)
        return acc_fail(out);
    return acc_copy_text(seq->name, out);
}

// The sequence keeps its four values in the order first, third, second,
// fourth; they are handed out in the order they were given.
int obj_get_sequence_rect(FigObject* obj, double* out_values)
{
    const SequenceData* seq = out_values ? obj_sequence_data(obj) : nullptr;
    if (!seq) {
        if (out_values)
            for (int i = 0; i < 4; ++i)
                out_values[i] = 0;
        return 0;
    }
    // Maps the stored x0, x1, y0, y1 back to x0, y0, x1, y1: a stored {1, 5, 2, 8} is handed out
    // as 1, 2, 5, 8.
    const int order[4] = {0, 2, 1, 3};
    for (int i = 0; i < 4; ++i)
        out_values[i] = seq->rect[order[i]];
    return 1;
}

int obj_set_sequence_name(FigObject* obj, const char* text)
{
    SequenceData* seq = obj_sequence_data(obj);
    return seq ? str_assign(&seq->name, text) : 0;
}
