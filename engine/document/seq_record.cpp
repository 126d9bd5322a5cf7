/*
 * Records what a user does inside a rectangle of the figure and turns it into the XML of a
 * sequence button. A recording goes from overlay shown (armed) to capturing to off. Each commit
 * adds a stage made of the area's text at that moment and the inputs gathered since the last
 * commit. Stages live in two lists that must grow together, the figure's committed records and the
 * document's steps with their view orientation; collecting merges them by index and refuses when
 * their counts differ. On stopping, the order matters: last commit, collect, rewind of the figure,
 * then the button. The same steps also travel the other way, from XML into the figure's stage
 * array for playing.
 */
#include "document/seq_record.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <set>

#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/doc_view.h"
#include "document/fig_text.h"
#include "document/kmt_area.h"
#include "document/pages.h"
#include "document/seq_construction.h"
#include "document/seq_play.h"
#include "formats/io_figure.h"
#include "formats/res_catalog.h"
#include "formats/seq_xml.h"
#include "kernel/figure.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_settings.h"
#include "kernel/graph.h"
#include "kernel/kinds/sequence.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "kernel/relation_keys.h"
#include "kernel/screen.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "tools/seq_capture.h"
#include "tools/tool_activate.h"
#include "tools/tool_hover.h"

namespace {

// Armed means that the rectangle is up but nothing is captured yet; seq_start_capture goes on only
// from there. Stopping leads back to off from either of the other two.
enum : int32_t { kOff = 0, kArmed = 1, kCapturing = 2 };
constexpr int32_t kSequenceCreationTool = 142;
constexpr int32_t kMinWidth = 200, kMinHeight = 124;


// The state changes in this file go through here, so that the dirty flag is raised together with
// the value.
void set_record_state(DocRecord* doc, int32_t state)
{
    doc->record_state = state;
    doc->dirty |= DIRTY_RECORD_STATE;
}

// The list is made on first use and stays with the document. Null when the allocation fails, so
// callers test the result.
RecordedSequence* steps_of(DocRecord* doc)
{
    if (!doc->steps)
        doc->steps = new (std::nothrow) RecordedSequence();
    return doc->steps;
}

// An empty text becomes null, so a null result is a failure only when the source had text;
// record_from_step relies on that difference. The caller owns the copy.
char* copy_or_null(const std::string& text)
{
    return text.empty() ? nullptr : str_dup(text.c_str());
}

// Turns a raw captured input into the form that owns its strings, so the record can be freed
// afterwards.
void step_from_record(SequenceStep* step, const StepRecord& r)
{
    seq_step_init(step);
    // A type outside the known range is not taken over; the step then keeps what seq_step_init
    // gave it.
    if (r.type >= SEQ_CLICK && r.type <= SEQ_CALC)
        step->type = r.type;
    step->id = r.id;
    step->id_aux = r.id_aux;
    step->id_drop = r.id_drop;
    step->calc = r.calc;
    step->fraction = r.fraction;
    // The count is limited before it serves as the length of the copies below: -1 becomes 0 and
    // copies nothing, and a count above the limit copies only the limit.
    step->calc_var_count = std::clamp(r.calc_var_count, 0, int32_t(SEQ_CALC_IDS));
    step->calc_aux_count = std::clamp(r.calc_aux_count, 0, int32_t(SEQ_CALC_IDS));
    std::copy(r.calc_vars, r.calc_vars + step->calc_var_count, step->calc_vars);
    std::copy(r.calc_auxs, r.calc_auxs + step->calc_aux_count, step->calc_auxs);
    step->x = r.x, step->y = r.y, step->z = r.z;
    step->dx = r.dx, step->dy = r.dy, step->dz = r.dz;
    step->angle = r.angle, step->dangle = r.dangle;
    step->w = r.w, step->h = r.h, step->t = r.t;
    step->number_value = r.number_value;
    step->den_value = r.den_value;
    // A std::string must not be assigned from a null pointer, so an absent text is stored as an
    // empty one, here and for the texts below.
    step->number_type = r.number_type ? r.number_type : "";
    step->den_type = r.den_type ? r.den_type : "";
    step->text_def = r.text_def ? r.text_def : "";
    step->key = r.key ? r.key : "";
    step->calc_expr = r.calc_expr ? r.calc_expr : "";
    step->calc_prec = r.calc_prec;
    step->index = r.index;
    step->state = r.state;
    step->modifiers = r.modifiers;
}

// The way back from step_from_record, with freshly allocated strings. After true the caller must
// free the record; after false its strings are already released.
bool record_from_step(StepRecord* r, const SequenceStep& step)
{
    *r = StepRecord{};
    r->type = step.type >= SEQ_CLICK && step.type <= SEQ_CALC ? step.type : 0;
    r->id = step.id;
    r->id_aux = step.id_aux;
    r->id_drop = step.id_drop;
    r->calc = step.calc;
    r->fraction = step.fraction;
    r->calc_var_count = std::clamp(step.calc_var_count, 0, int32_t(SEQ_STEP_IDS));
    r->calc_aux_count = std::clamp(step.calc_aux_count, 0, int32_t(SEQ_STEP_IDS));
    std::copy(step.calc_vars, step.calc_vars + r->calc_var_count, r->calc_vars);
    std::copy(step.calc_auxs, step.calc_auxs + r->calc_aux_count, r->calc_auxs);
    r->x = step.x, r->y = step.y, r->z = step.z;
    r->dx = step.dx, r->dy = step.dy, r->dz = step.dz;
    r->angle = step.angle, r->dangle = step.dangle;
    r->w = step.w, r->h = step.h, r->t = step.t;
    r->number_value = step.number_value;
    r->den_value = step.den_value;
    r->calc_prec = step.calc_prec;
    r->index = step.index;
    r->state = step.state;
    r->modifiers = step.modifiers;
    r->number_type = copy_or_null(step.number_type);
    r->den_type = copy_or_null(step.den_type);
    r->text_def = copy_or_null(step.text_def);
    r->key = copy_or_null(step.key);
    r->calc_expr = copy_or_null(step.calc_expr);
    // Each text is checked against its source, because copy_or_null gives null both for an empty
    // text and for a failed allocation.
    const bool ok = (step.number_type.empty() || r->number_type) && (step.den_type.empty() || r->den_type) &&
                    (step.text_def.empty() || r->text_def) && (step.key.empty() || r->key) &&
                    (step.calc_expr.empty() || r->calc_expr);
    if (!ok)
        seq_step_record_free(r);
    return ok;
}

// The objects of the area that a recording cannot replay, named for the
// author's warning.
void list_unsupported(Figure* fig, std::vector<std::string>* names)
{
    // Many objects can share a name; the set lets each name through once, in the order of the
    // first object that has it.
    std::set<std::string> seen;
    // Here area_objects lists the objects left outside the area, not those in it, so
    // seq_snapshot_area must have filled it before this scan.
    SequenceState* s = fig->sequence;
    for (FigObject* o = fig->objects ? fig->objects->first : nullptr; o; o = o->next) {
        bool outside = false;
        for (int32_t i = 0; i < ptr_array_count(s->area_objects) && !outside; ++i)
            outside = s->area_objects->items[i] == o;
        if (outside)
            continue;
        // The name doubles as the verdict: it stays empty for an object without objection, and
        // also for a kind that gives no key, and neither is reported.
        std::string name;
        const bool unsupported_kind = (obj_is_axis(o) && !obj_is_axis_text(o)) || obj_is_cellarray(o) ||
                                      obj_is_dataview(o) || obj_kind_has(o, TRAIT_HOLDER) || obj_is_mcq(o) ||
                                      obj_is_sequence(o);
        if (unsupported_kind) {
            // The key is allocated for the caller, hence the copy into name before it is freed.
            char* key = obj_relation_key(o);
            name = key ? key : "";
            mem_free(key);
        } else if (const char* script = obj_action_script(o); script && std::strstr(script, "sequence_recording")) {
            name = "sequence_recording";
        }
        if (!name.empty() && seen.insert(name).second)
            names->push_back(name);
    }
}

// Builds one message: the catalogue's heading, then an indented line for each name.
void warn_unsupported(DocRecord* doc, const std::vector<std::string>& names)
{
    std::string text = doc_catalog_string(doc, "sequence_unsupported_objects");
    for (const std::string& name : names) {
        const char* translated = doc_catalog_string(doc, name.c_str());
        text += "\n    - ";
        // A name with an empty catalogue text is shown as the raw key, so its line is not left
        // blank.
        text += *translated ? translated : name.c_str();
    }
    doc_set_pending_message(doc, text.c_str());
}

// The record overlay's rectangle in view pixels: left, top, right, bottom.
bool overlay_rect(DocRecord* doc, int32_t* out)
{
    const KmtArea* root = overlays_root_with_id(doc->overlays, KMT_RECORD_ROOT);
    if (!root)
        return false;
    out[0] = root->x;
    out[1] = root->y;
    out[2] = root->x + root->width;
    out[3] = root->y + root->height;
    return true;
}

void remove_record_overlay(DocRecord* doc)
{
    KmtArea* root = overlays_root_with_id(doc->overlays, KMT_RECORD_ROOT);
    if (!root)
        return;
    // The active overlay may be a button or handle deep in the tree, so its root is compared. The
    // pointer has to be cleared before the tree is freed, or it would dangle.
    if (doc->active_overlay && area_root(doc->active_overlay) == root)
        doc->active_overlay = nullptr;
    overlay_list_remove(doc->overlays, root);
    area_free(&root);
}

// After a rewind the figure's objects are new records: whatever the block
// still names is gone.
void forget_capture_objects(Figure* fig)
{
    SequenceState* s = fig->sequence;
    if (!s)
        return;
    seq_clear_pending(fig);
    seq_reset_edit_notes(fig);
    // Only the counts are reset; the listed objects do not belong to these arrays and must not be
    // touched any more.
    if (s->new_objects)
        s->new_objects->count = 0;
    if (s->area_objects)
        s->area_objects->count = 0;
    s->text_object = nullptr;
    s->text_target = nullptr;
}

// Takes the child over: part of the tree on success, freed on failure. A null child counts as a
// failure too, so callers can create and attach in one expression.
bool attach(KmtArea* child, KmtArea* parent, int32_t anchor, int32_t ox, int32_t oy)
{
    if (child && area_attach(child, parent, anchor, ox, oy))
        return true;
    area_free(&child);
    return false;
}

// A failed creation passes through as null and is reported by attach.
KmtArea* handle(int32_t cursor, double relative_w, int32_t extra_w, double relative_h, int32_t extra_h)
{
    KmtArea* h = kmt_resize_area_new(cursor);
    if (h) {
        h->relative_width = relative_w;
        h->width_extra = extra_w;
        h->relative_height = relative_h;
        h->height_extra = extra_h;
    }
    return h;
}

// The root is the rectangle to be recorded; everything else hangs on it, directly or through the
// bar, so freeing the root frees what has been attached.
KmtArea* build_record_tree(int32_t left, int32_t top, int32_t width, int32_t height)
{
    KmtArea* root = kmt_record_area_new(left, top, left + width, top + height);
    // The bar sits on top of the root's upper edge, outside it, so the rectangle that overlay_rect
    // reports does not include the bar.
    KmtArea* bar = kmt_top_bar_new();
    if (!root || !bar || !attach(bar, root, KMT_TOP | KMT_LEFT, 0, -bar->height)) {
        area_free(&root);
        area_free(&bar);
        return nullptr;
    }
    const int32_t h = bar->height;
    KmtArea* close = kmt_recording_button_new(h, KMT_CLOSE_BUTTON);
    if (KmtGraphicArea* g = kmt_graphic(close))
        g->icon = KMT_ICON_CROSS;
    KmtArea* backdrop = kmt_recording_button_new(42, KMT_DECORATION);
    if (KmtGraphicArea* g = kmt_graphic(backdrop)) {
        g->icon = KMT_ICON_DISC;
        // One grey for both icon colours, and the area is disabled below: this disc is a
        // background for the record button and should not react to the pointer.
        const double grey[4] = {0.4, 0.4, 0.4, 1};
        std::copy(grey, grey + 4, g->icon_color);
        std::copy(grey, grey + 4, g->hover_icon_color);
        area_set_enabled(backdrop, 0);
    }
    KmtArea* record = kmt_recording_button_new(40, KMT_RECORD_BUTTON);
    if (KmtGraphicArea* g = kmt_graphic(record)) {
        g->icon = KMT_ICON_DISC;
        const double plain[4] = {0.76, 0.76, 0.76, 1}, hover[4] = {0.9, 0.9, 0.9, 1};
        std::copy(plain, plain + 4, g->icon_color);
        std::copy(hover, hover + 4, g->hover_icon_color);
    }
    bool ok = attach(close, bar, KMT_TOP | KMT_RIGHT, 0, 0);
    // The call stands before the test of ok, so that it runs and takes its child over even after
    // an earlier failure.
    ok = attach(backdrop, bar, 0, 0, 0) && ok;
    // Here ok is tested first, because a failed attach has freed the backdrop and it can no longer
    // serve as a parent.
    ok = ok && attach(record, backdrop, 0, 0, 0);
    ok = ok && attach(kmt_recording_led_new(), record, 0, 0, 0);
    ok = attach(handle(3, 0, 0, 0, 0), root, KMT_BOTTOM | KMT_RIGHT, 5, 5) && ok;
    ok = attach(handle(4, 0, 0, 0, 0), root, KMT_BOTTOM | KMT_LEFT, -5, 5) && ok;
    ok = attach(handle(3, 0, 0, 0, 0), bar, KMT_TOP | KMT_LEFT, -5, -5) && ok;
    ok = attach(handle(4, 0, 0, 0, 0), bar, KMT_TOP | KMT_RIGHT, 5, -5) && ok;
    ok = attach(handle(6, 1.0, -10, 0, 0), bar, KMT_TOP, 0, -5) && ok;
    ok = attach(handle(6, 1.0, -10, 0, 0), root, KMT_BOTTOM, 0, 5) && ok;
    // The side handles span the bar as well as the rectangle below it, hence the extra height and
    // the shift upwards. With a bar of 40 pixels that is 30 more in height and 20 up.
    ok = attach(handle(5, 0, 0, 1.0, h - 10), root, KMT_LEFT, -5, -h / 2) && ok;
    ok = attach(handle(5, 0, 0, 1.0, h - 10), root, KMT_RIGHT, 5, -h / 2) && ok;
    if (!ok)
        area_free(&root);
    return root;
}

// The objects a selection of the area writes: those the pick finds in the
// area with the given options, and every object they are built on.
bool area_selection(Figure* fig, int32_t mode, std::set<FigObject*>* out)
{
    // The caller must have checked the sequence block and the object list; both are used here
    // without a test.
    PickQuery query = {};
    query.rect = fig->sequence->area;
    query.mode = mode;
    query.respect_visibility = 1;
    query.ignore_provisional = 1;
    query.keep_going = 1;
    int32_t count = 0;
    FigObject** picked = nullptr;
    if (!fig_pick_objects(fig, &query, &count, &picked, 0))
        return false;
    const std::set<FigObject*> inside(picked, picked + count);
    mem_free(picked);
    for (FigObject* o = fig->objects->first; o; o = o->next) {
        // An object outside the rectangle still counts when something picked is built on it: a
        // segment in the area brings its end points along, wherever they lie.
        bool needed = inside.count(o) > 0;
        for (auto it = inside.begin(); !needed && it != inside.end(); ++it)
            needed = obj_is_ancestor_of(o, *it, 0);
        if (needed)
            out->insert(o);
    }
    return true;
}

// Takes back what seq_build_record_overlay and seq_capture_begin switched on. It also serves when
// only the overlay was shown and no block exists.
void end_capture_in_figure(Figure* fig)
{
    if (fig->sequence)
        fig->sequence->capturing = 0;
    fig->sequence_recording = 0;
    if (fig->objects)
        fig->objects->keep_duplicates = 0;
}

}  // namespace

// ---- Overlay building ------------------------------------------------------------------------

int seq_build_record_overlay(DocRecord* doc, int fresh)
{
    if (!doc || !doc->figure || !doc->overlays)
        return 0;
    const double* stored = doc->record_overlay;
    // A stored width and height of zero mean that no placement was kept. The default is then 14 by
    // 10 units from (-7, 5), which centres it on the origin: -7 to 7 across, 5 down to -5.
    const bool placed = stored[2] != 0.0 || stored[3] != 0.0;
    const double fx = placed ? stored[0] : -7.0, fy = placed ? stored[1] : 5.0;
    const double fw = placed ? stored[2] : 14.0, fh = placed ? stored[3] : 10.0;
    int32_t left = 0, top = 0, width = 0, height = 0;
    if (!doc_figure_to_view(doc, fx, fy, &left, &top) || !doc_scale_to_pixels(doc, fw, fh, &width, &height))
        return 0;
    // Playing and recording share the figure's sequence block, so playback has to end before a
    // recording is set up.
    if (doc->play_state != 0)
        seq_stop_playback(doc);
    // The new tree is built before the old overlay is removed, so a failed build leaves the old
    // one in place.
    KmtArea* root = build_record_tree(left, top, width, height);
    if (!root)
        return 0;
    remove_record_overlay(doc);
    // ptr_array_push answers 0 for success, the reverse of the functions here. Until it succeeds
    // the tree still belongs to this function.
    if (ptr_array_push(doc->overlays, root) != 0) {
        area_free(&root);
        return 0;
    }
    // Steps left from an earlier recording or a loaded XML must go, or their number would not
    // match the committed stages when these are collected.
    RecordedSequence* steps = steps_of(doc);
    if (steps)
        steps->clear();
    area_set_state(root, kArmed);
    Figure* fig = doc->figure;
    fig->revealed = 0;
    tool_refresh_hover(fig, fig->pointer.modifiers);
    doc->dirty |= DIRTY_CONTENT | DIRTY_TEXT_CACHE;
    set_record_state(doc, kArmed);
    if (fresh)
        seq_init_state(fig);
    fig->sequence_recording = 1;
    return 1;
}

// ---- Capture ---------------------------------------------------------------------------------

int seq_capture_begin(Figure* fig, double x0, double y0, double x1, double y1, std::vector<std::string>* names)
{
    if (!fig || !fig->sequence)
        return 0;
    SequenceState* s = fig->sequence;
    s->capturing = 1;
    double wx0 = 0, wy0 = 0, wx1 = 0, wy1 = 0;
    fig_screen_to_world(fig, &wx0, 'x', x0);
    fig_screen_to_world(fig, &wy0, 'y', y0);
    fig_screen_to_world(fig, &wx1, 'x', x1);
    fig_screen_to_world(fig, &wy1, 'y', y1);
    // Turning pixels into world units can swap the corners, as y may run the other way. The area
    // is kept as least x, least y, greatest x, greatest y: tops and bottoms of 5 and -5 give
    // area[1] = -5 and area[3] = 5.
    s->area[0] = std::min(wx0, wx1);
    s->area[2] = std::max(wx0, wx1);
    s->area[1] = std::min(wy0, wy1);
    s->area[3] = std::max(wy0, wy1);
    const uint8_t locks = fig->locks_suspended;
    fig->locks_suspended = 1;
    const int snapped = seq_snapshot_area(fig);
    // A failed snapshot must not leave locked objects movable.
    fig->locks_suspended = locks;
    if (!snapped) {
        s->capturing = 0;
        return 0;
    }
    if (names)
        list_unsupported(fig, names);
    if (fig->objects)
        fig->objects->keep_duplicates = 1;
    return 1;
}

// Sorts the figure's objects by two picks: those that are not to be written go into area_objects,
// those reached only through their interior into area_identifiers. A figure without objects
// succeeds with both lists empty. After 0 the lists may be partly filled and should not be used.
int seq_snapshot_area(Figure* fig)
{
    if (!fig || !fig->sequence || !fig->sequence->area_objects)
        return 0;
    SequenceState* s = fig->sequence;
    s->area_objects->count = 0;
    seq_clear_area_identifiers(fig);
    if (!fig->objects || !fig->objects->first)
        return 1;
    std::set<FigObject*> written, outlined;
    // Take a large disc whose border runs outside the rectangle: the first pick finds its
    // interior, the second finds nothing, so its identifier is noted further down.
    if (!area_selection(fig, PICK_OUTLINES | PICK_INTERIORS, &written) || !area_selection(fig, PICK_OUTLINES, &outlined))
        return 0;
    for (FigObject* o = fig->objects->first; o; o = o->next)
        if (!written.count(o) && ptr_array_push(s->area_objects, o) != 0)
            return 0;
    // What only the first selection takes (the inside of a filled shape)
    // is set aside by identifier, so that binding can tell it apart.
    std::vector<int32_t> ids;
    for (FigObject* o = fig->objects->first; o; o = o->next) {
        if (!written.count(o) || outlined.count(o))
            continue;
        // Identifier 0 means that none was given yet; the object needs one now to be named in the
        // list.
        if (o->id == 0 && !obj_assign_id(fig->objects, o))
            return 0;
        ids.push_back(o->id);
    }
    if (ids.empty())
        return 1;
    s->area_identifiers = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * ids.size()));
    if (!s->area_identifiers)
        return 0;
    std::copy(ids.begin(), ids.end(), s->area_identifiers);
    s->area_identifier_count = int32_t(ids.size());
    return 1;
}

// Marks whatever area_objects does not list and writes only the marked objects, so an object made
// after the snapshot is included unless it was added to that list. The caller frees the returned
// text; null on failure.
char* seq_write_area_text(Figure* fig)
{
    if (!fig || !fig->sequence || !fig->objects)
        return nullptr;
    SequenceState* s = fig->sequence;
    std::set<FigObject*> outside;
    for (int32_t i = 0; i < ptr_array_count(s->area_objects); ++i)
        outside.insert(static_cast<FigObject*>(s->area_objects->items[i]));
    for (FigObject* o = fig->objects->first; o; o = o->next)
        obj_set_written_mark(o, outside.count(o) ? 0 : 1);
    FigureWriteOptions options = {};
    options.only_marked = 1;
    options.assign_identifiers = 1;
    int32_t length = 0;
    char* text = nullptr;
    const int written = fig_write_text(&options, fig, &length, &text);
    // The marks are cleared before the result is looked at, so a failed write leaves none behind.
    for (FigObject* o = fig->objects->first; o; o = o->next)
        obj_set_written_mark(o, 0);
    if (!written)
        return nullptr;
    // The writer reports a length, so the text is copied into a zeroed block one byte longer,
    // which ends it: 5 characters take 6 bytes.
    char* terminated = static_cast<char*>(mem_alloc_zeroed(size_t(length) + 1));
    if (terminated)
        std::memcpy(terminated, text, size_t(length));
    mem_free(text);
    return terminated;
}

// Freezes the area's present text and the pending inputs into one stage on the committed list.
// While capturing, a stage without inputs is allowed; otherwise there must be pending ones.
int seq_capture_commit(Figure* fig)
{
    if (!fig || !fig->sequence)
        return 0;
    SequenceState* s = fig->sequence;
    if (!s->capturing && s->pending_count == 0)
        return 0;
    char* text = seq_write_area_text(fig);
    bool ok = text != nullptr;
    if (ok && s->pending_count > 0)
        ok = seq_capture_construction(fig, text) != 0;
    // From here a null stage stands for any earlier failure: the loop is skipped, the cleanup
    // still runs, and the test below returns 0.
    StageRecord* stage = ok ? static_cast<StageRecord*>(mem_alloc_zeroed(sizeof(StageRecord))) : nullptr;
    for (int32_t i = 0; stage && i < s->pending_count; ++i) {
        StepRecord copy;
        if (!seq_step_record_copy(&copy, &s->pending[i]))
            continue;
        // An input without an identifier takes its object's number now, while the pointer is still
        // at hand.
        if (copy.id < 1 && copy.object)
            copy.id = copy.object->details->text_number;
        copy.calc_prec = fig->calculator_mode < 1 ? -1 : fig->calculator_precision;
        // Object pointers must not enter a stage, since stages outlive the objects: the rewind
        // replaces them.
        copy.object = nullptr;
        copy.companion = nullptr;
        if (!seq_append_input(&stage->inputs, &stage->count, &copy)) {
            seq_step_record_free(&copy);
            continue;
        }
        seq_step_record_free(&copy);
    }
    // Done on failure too, so that the inputs of a failed stage do not slip into the next one.
    seq_clear_pending(fig);
    s->pick_order = 0;
    s->tool_override = 0;
    s->release_tool = 0;
    if (!stage || ptr_array_push(s->committed, stage) != 0) {
        mem_free(text);
        seq_stage_record_free(stage);
        mem_free(stage);
        return 0;
    }
    // The stage gets the text only once it is on the list. Before that the failure path frees the
    // two separately, and a text already attached would be freed twice.
    stage->text = text;
    return 1;
}

// ---- Document level --------------------------------------------------------------------------

int seq_commit_stage(DocRecord* doc)
{
    if (!doc || !doc->figure || !seq_capture_commit(doc->figure))
        return 0;
    RecordedSequence* steps = steps_of(doc);
    if (!steps)
        return 0;
    const RecordedStep* previous = nullptr;
    // Looks back for the last stage that stored an orientation; the stages after it left theirs
    // out because it was the same.
    for (auto it = steps->rbegin(); it != steps->rend() && !previous; ++it)
        if (it->has_orientation)
            previous = &*it;
    const bool had = previous != nullptr;
    const double previous_azimuth = had ? previous->azimuth : 0.0;
    const double previous_elevation = had ? previous->elevation : 0.0;
    const PageRecord* page = doc_current_page_record(doc);
    RecordedStep stage{};
    stage.elevation = 90.0;
    stage.azimuth = page ? page->azimuth : previous_azimuth;
    stage.elevation = page ? page->elevation : previous_elevation;
    // The orientation is stored only when it changes. With (30, 60) at the first stage, a second
    // at (30, 60) stores none, and a third at (45, 60) does and becomes the new reference. The
    // first stage has nothing to compare with and always stores its own.
    stage.has_orientation = !(had && stage.azimuth == previous_azimuth && stage.elevation == previous_elevation);
    steps->push_back(stage);
    return 1;
}

int seq_collect_stages(DocRecord* doc)
{
    if (!doc || !doc->figure || !doc->figure->sequence || !doc->steps)
        return 0;
    PtrArray* committed = doc->figure->sequence->committed;
    RecordedSequence& steps = *doc->steps;
    // Stages are paired by index, so with unequal counts nothing is moved and both lists stay as
    // they are.
    if (ptr_array_count(committed) != int32_t(steps.size()))
        return 0;
    for (int32_t i = 0; i < committed->count; ++i) {
        StageRecord* stage = static_cast<StageRecord*>(committed->items[i]);
        steps[size_t(i)].figure = stage->text ? stage->text : "";
        for (int32_t k = 0; k < stage->count; ++k) {
            SequenceStep step;
            step_from_record(&step, stage->inputs[k]);
            steps[size_t(i)].inputs.push_back(step);
        }
        // Each committed stage is a block of its own: first its contents are released, then the
        // record. The emptied list below no longer names them.
        seq_stage_record_free(stage);
        mem_free(stage);
    }
    committed->count = 0;
    return 1;
}

// Rebuilds the figure's stage array from the document's steps. The previous stages are freed in
// any case, so a failure leaves the figure with none.
int seq_load_into_figure(DocRecord* doc)
{
    if (!doc || !doc->figure || !doc->steps)
        return 0;
    Figure* fig = doc->figure;
    if (!fig->sequence && !seq_init_state(fig))
        return 0;
    const RecordedSequence& steps = *doc->steps;
    // One record more than needed keeps the size above zero for an empty list, so null can only
    // mean a failed allocation.
    StageRecord* stages = static_cast<StageRecord*>(mem_alloc_zeroed(sizeof(StageRecord) * (steps.size() + 1)));
    if (!stages)
        return 0;
    int32_t made = 0;
    bool ok = true;
    for (const RecordedStep& step : steps) {
        // Counted before it is filled, so that the cleanup below also reaches a stage that was
        // only half built.
        StageRecord& stage = stages[made++];
        stage.text = str_dup(step.figure.c_str());
        ok = ok && stage.text;
        for (const SequenceStep& input : step.inputs) {
            StepRecord r;
            if (!ok || !record_from_step(&r, input)) {
                ok = false;
                break;
            }
            ok = seq_append_input(&stage.inputs, &stage.count, &r) != 0;
            seq_step_record_free(&r);
        }
    }
    SequenceState* s = fig->sequence;
    // Unlike the committed stages these share one block: the contents go one by one, the array
    // once.
    for (int32_t i = 0; i < s->stage_count; ++i)
        seq_stage_record_free(&s->stages[i]);
    mem_free(s->stages);
    s->stages = nullptr;
    s->stage_count = 0;
    if (!ok) {
        for (int32_t i = 0; i < made; ++i)
            seq_stage_record_free(&stages[i]);
        mem_free(stages);
        return 0;
    }
    s->stages = stages;
    s->stage_count = made;
    return 1;
}

int seq_start_capture(DocRecord* doc)
{
    if (!doc || !doc->figure || doc->record_state != kArmed)
        return 0;
    Figure* fig = doc->figure;
    if (fig->current_tool != TOOL_CMD_POINTER && fig_activate_tool(nullptr, fig, TOOL_CMD_POINTER))
        doc->dirty |= DIRTY_TOOL;
    int32_t rect[4];
    if (!overlay_rect(doc, rect))
        return 0;
    // Without a block, or when the area cannot be captured, the whole recording ends rather than
    // staying armed.
    if (!fig->sequence && !seq_init_state(fig)) {
        seq_stop_recording(doc, 0);
        return 0;
    }
    std::vector<std::string> names;
    if (!seq_capture_begin(fig, rect[0], rect[1], rect[2], rect[3], &names)) {
        seq_stop_recording(doc, 0);
        return 0;
    }
    // The capture opens on a state of its own: the first stage is the area
    // as it stands, and the capture history starts empty.
    hist_clear(doc->capture_history);
    set_record_state(doc, kCapturing);
    // No inputs are pending yet; the commit goes through because seq_capture_begin has raised
    // capturing.
    seq_commit_stage(doc);
    doc_begin_modification(doc, 0);
    // Undo and the selection rectangle are switched off for the capture only; seq_stop_recording
    // turns both on again.
    doc->settings.undo_active = 0;
    fig_set_selection_rect_mode(fig, 0);
    if (!names.empty())
        warn_unsupported(doc, names);
    return 1;
}

// From the armed state this only removes the overlay, as there is nothing to collect. From
// capturing it saves the stages, puts the figure back and, if asked, goes on to the creation of
// the button.
int seq_stop_recording(DocRecord* doc, int create_button)
{
    if (!doc || doc->record_state == kOff)
        return 0;
    Figure* fig = doc->figure;
    doc_select_tool(doc, TOOL_CMD_POINTER, -1, nullptr);
    const int32_t old_state = doc->record_state;
    set_record_state(doc, kOff);
    bool collected = false;
    if (fig) {
        end_capture_in_figure(fig);
        if (old_state == kCapturing) {
            // Capturing is already off here, so this adds a stage only if inputs are still
            // pending.
            seq_commit_stage(doc);
            collected = seq_collect_stages(doc) != 0;
            // The rewind must follow the collecting, because the last stage is written from the
            // objects it replaces. Pointers to these are dropped right after.
            seq_rewind_capture(doc);
            forget_capture_objects(fig);
            doc->settings.undo_active = 1;
            fig_set_selection_rect_mode(fig, 1);
            doc->dirty |= DIRTY_CONTENT | DIRTY_SELECTION;
        }
    }
    int32_t rect[4];
    // A start followed at once by a stop, with no input pending, leaves only the opening stage and
    // makes no button; one pending input makes it two. The overlay has to be still there, as its
    // rectangle becomes the sequence's area.
    if (create_button && collected && doc->steps && doc->steps->size() >= 2 && overlay_rect(doc, rect)) {
        const std::string xml = seq_write_xml(doc->steps);
        ToolSettings settings = {};
        // Borrowed from xml, which therefore has to live until doc_select_tool has returned.
        settings.sequence_name = xml.c_str();
        std::copy(rect, rect + 4, settings.sequence_area);
        settings.button_icon = "sequence_button_default_icon";
        doc_select_tool(doc, kSequenceCreationTool, -1, &settings);
    }
    remove_record_overlay(doc);
    doc->dirty |= DIRTY_RECORD_STATE | DIRTY_CONTENT;
    return 1;
}

// Asks the player to stop the sequence by its number. When nothing is marked as played or the
// request is refused, the figure is unloaded directly, with restore.
int seq_stop_playback(DocRecord* doc)
{
    if (!doc || doc->play_state == 0)
        return 0;
    Figure* fig = doc->figure;
    const FigObject* played = fig && fig->sequence ? fig->sequence->played : nullptr;
    const SequenceData* data = obj_sequence_data(const_cast<FigObject*>(played));
    if (!data || !seq_control(fig, SEQ_REQUEST_STOP, data->number))
        seq_unload(fig, 1);
    // Whatever the player could do, the state and its overlay end here.
    if (doc->play_state != 0) {
        KmtArea* root = doc_take_overlay(KMT_PLAY_ROOT, doc);
        area_free(&root);
        doc->play_state = 0;
    }
    doc->dirty |= DIRTY_PLAY_STATE | DIRTY_CONTENT;
    return 1;
}

void seq_stop_all(DocRecord* doc)
{
    if (!doc)
        return;
    seq_stop_recording(doc, 0);
    if (doc->play_state != 0) {
        // The view is restored while the sequence is still loaded, before the stop below unloads
        // it.
        doc_restore_sequence_view(doc, 0);
        seq_stop_playback(doc);
    }
}

int doc_stop_sequence_recording(DocRecord* doc)
{
    return seq_stop_recording(doc, 1);
}

// The first press only shows the overlay; a press while armed or capturing ends the recording.
// From armed no button follows, since no stages were collected.
int doc_toggle_sequence_recording(DocRecord* doc)
{
    if (!doc)
        return 0;
    if (doc->record_state == kOff)
        return seq_build_record_overlay(doc, 1);
    return seq_stop_recording(doc, 1);
}

// ---- Overlays under the pointer --------------------------------------------------------------

void doc_set_active_overlay(KmtArea* area, DocRecord* doc)
{
    if (!doc)
        return;
    // The old area is released before the new one is pressed, so choosing the same area again
    // leaves it pressed.
    area_set_pressed(doc->active_overlay, 0);
    area_set_pressed(area, 1);
    doc->active_overlay = area;
}

// Takes the overlay out of the list and hands it to the caller, who must free it or keep it
// elsewhere. The active overlay is cleared whichever tree it belonged to.
KmtArea* doc_take_overlay(int32_t id, DocRecord* doc)
{
    if (!doc)
        return nullptr;
    KmtArea* root = overlays_root_with_id(doc->overlays, id);
    if (!root)
        return nullptr;
    overlay_list_remove(doc->overlays, root);
    doc->active_overlay = nullptr;
    if (KmtGraphicArea* g = kmt_graphic(root)) {
        g->visible = 0;
        g->remove_when_faded = 1;
    }
    return root;
}

int doc_store_record_overlay_placement(DocRecord* doc, const KmtArea* root)
{
    if (!doc || !root || !doc->figure)
        return 0;
    double x = 0, y = 0;
    const double ppu_x = doc->figure->px_per_unit_x, ppu_y = doc->figure->px_per_unit_y;
    // Checked before anything is stored, so a failure keeps the old placement and the divisions
    // below never meet a zero scale.
    if (!doc_view_to_figure(doc, root->x, root->y, &x, &y) || ppu_x == 0.0 || ppu_y == 0.0)
        return 0;
    doc->record_overlay[0] = x;
    doc->record_overlay[1] = y;
    // The size is kept in figure units, so it does not depend on the zoom: 700 pixels at 50 per
    // unit are stored as 14.
    doc->record_overlay[2] = root->width / ppu_x;
    doc->record_overlay[3] = root->height / ppu_y;
    doc->forced_modified = 1;
    return 1;
}

// ---- Sequence XML hooks --------------------------------------------------------------------

int seq_hook_load_xml(Figure* fig, const char* text)
{
    DocRecord* doc = fig ? fig->document : nullptr;
    if (!doc)
        return 0;
    RecordedSequence* steps = steps_of(doc);
    if (!steps)
        return 0;
    steps->clear();
    if (!seq_read_xml(steps, text)) {
        steps->clear();
        return 0;
    }
    // An empty sequence counts as read but is not loaded, so the figure keeps the stages it had.
    if (!steps->empty())
        seq_load_into_figure(doc);
    return 1;
}

int seq_hook_replace_texts(Figure* fig, std::string* result, const char* xml, const char* const* texts,
                           int32_t count)
{
    if (!result)
        return 0;
    result->clear();
    if (!fig || !xml || count < 0 || (count > 0 && !texts))
        return 0;
    // Works on a list of its own; the document's steps are not touched.
    RecordedSequence stages;
    if (!seq_read_xml(&stages, xml) || int64_t(stages.size()) != count)
        return 0;
    // A null entry keeps the stage's own text: with three stages and texts only for the first and
    // third, the second stays as it was. The inputs are kept throughout.
    for (int32_t i = 0; i < count; ++i)
        if (texts[i])
            stages[size_t(i)].figure = texts[i];
    *result = seq_write_xml(&stages);
    return 1;
}
