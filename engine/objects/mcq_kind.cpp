// The question family (kind 87): defaults, the layout into areas with the
// figure's text measuring, the answer rule and score shared with question
// groups, the outline and its hit parts, the typed accessors of both kinds,
// and the question set-up of the object descriptor.

#include "objects/mcq_kind.h"

#include <cmath>
#include <cstring>

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/family_services.h"
#include "kernel/figure_state.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/number_value.h"
#include "kernel/object_descriptor.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/ui_defaults.h"
#include "kernel/util.h"
#include "objects/mcqgroup_kind.h"

namespace {

constexpr const char* kDefaultFont = "Arial";
constexpr int32_t kDefaultSize = 18;
// Lower bound for both sides of the frame, so that a question with neither text nor answers still
// has a 0.5 by 0.5 frame to draw and hit.
constexpr double kMinimumSide = 0.5;

// Used by getters that serve questions alone: the data counts only while acc_current accepts the
// object. Setters go through obj_mcq_data instead.
McqData* current_data(FigObject* obj)
{
    McqData* d = obj_mcq_data(obj);
    return d && acc_current(obj) ? d : nullptr;
}

// Frees the strings but not the record itself, so it serves both array elements and the local
// record of mcq_add_answer.
void free_response(McqResponse* r)
{
    str_free(&r->text);
    str_free(&r->font_name);
    str_free(&r->font_style);
}

// answer_count must match the filled entries of `responses`, since it bounds the strings freed
// here. Afterwards both arrays are null and the count 0, the state from which mcq_add_answer can
// grow them again.
void free_answers(McqData* d)
{
    for (int32_t i = 0; i < d->answer_count; ++i)
        free_response(&d->responses[i]);
    mem_free_and_null(reinterpret_cast<void**>(&d->responses));
    mem_free_and_null(reinterpret_cast<void**>(&d->answers));
    d->answer_count = 0;
}

const char* or_empty(const char* text)
{
    return text ? text : "";
}

// A substring search, so a style may hold several words; a null style contains none.
bool contains_word(const char* style, const char* word)
{
    return style && std::strstr(style, word);
}

// Copies of the texts and font an area shows.
bool area_texts(McqArea* a, const char* text, const char* face, const char* style, int32_t size)
{
    a->font_size = size;
    // When a later copy fails, the earlier ones stay in the area and are freed with it by
    // mcq_layout.
    return str_dup_to(or_empty(text), &a->text) && str_dup_to(or_empty(face), &a->font_name) &&
           str_dup_to(or_empty(style), &a->font_style);
}

// The size of a text in a font; an empty text measures nothing.
bool measure(FigObject* obj, const char* sample, const char* face, const char* style, int32_t size, double* w,
             double* h)
{
    return fig_cb_measure_text(obj->list, sample, face, style, size, w, h) == 1;
}

// Mirrors the area inside the box across its vertical middle.
void mirror(McqArea* a, const McqData* d)
{
    // The distance to the left side becomes the distance to the right side. With x 0 and width 10,
    // an area from 1 to 4 gets right = 10 - 1 = 9 and left = 9 - 3 = 6. The width must therefore
    // be final before this runs.
    const double right = (d->x + d->width) - (a->left - d->x);
    a->left = right - (a->right - a->left);
    a->right = right;
}

// Fills the areas from the top down, with y growing upwards: the question if it has text, then a
// box and a text for each answer. mcq_layout must have allocated exactly that many zeroed areas.
// All positions are left to right; size_and_mirror turns the others later.
bool lay_out_areas(FigObject* obj, McqData* d)
{
    const double mx = d->margin_x, my = d->margin_y;
    const bool question = d->question && *d->question;
    int32_t n = 0;
    double qh = 0;
    if (question) {
        double qw = 0;
        McqArea& a = d->areas[n++];
        if (!measure(obj, d->question, d->font_name, d->font_style, d->font_size, &qw, &qh) ||
            !area_texts(&a, d->question, d->font_name, d->font_style, d->font_size))
            return false;
        a.kind = MCQ_AREA_QUESTION;
        a.left = d->x + mx;
        a.right = a.left + qw;
        a.top = d->y - my;
        a.bottom = a.top - qh;
    }
    // Top of the first answer row. With y 10, margin 0.1 and a question 1 high, the question spans
    // 9.9 to 8.9 and cy is 10 - 0.1 - 1.1 = 8.8; without a question it is 9.9.
    double cy = d->y - my - (question ? qh + my : 0);
    for (int32_t i = 0; i < d->answer_count; ++i) {
        const McqResponse& r = d->responses[i];
        double lw = 0, h = 0, tw = 0, th = 0;
        // Only the height is used here, as the line height against which the box is centred; the
        // width is discarded.
        if (!measure(obj, "p,P", r.font_name, r.font_style, r.font_size, &lw, &h))
            return false;
        McqArea& box = d->areas[n++];
        box.kind = MCQ_AREA_BOX;
        box.answer_index = i;
        box.checked = d->answers[i].checked;
        box.round = d->button == 0 ? 1 : 0;
        box.left = d->x + mx;
        box.right = box.left + d->box_width;
        // A box lower than the line is centred on it: with a line of 1 and a box of 0.6, it starts
        // 0.2 below cy and ends 0.2 above the line's bottom. A box at least as high as the line
        // starts at cy.
        box.top = h > d->box_height ? cy - (h - d->box_height) / 2 : cy;
        box.bottom = box.top - d->box_height;
        McqArea& text = d->areas[n++];
        text.kind = MCQ_AREA_ANSWER;
        text.answer_index = i;
        text.checked = box.checked;
        text.round = box.round;
        // An empty answer still takes a line as high as "pP".
        if (r.text && *r.text && !measure(obj, r.text, r.font_name, r.font_style, r.font_size, &tw, &th))
            return false;
        // The width goes to lw, so tw stays 0 and the area keeps its height with left equal to
        // right.
        if (tw == 0 && !measure(obj, "pP", r.font_name, r.font_style, r.font_size, &lw, &th))
            return false;
        if (!area_texts(&text, r.text, r.font_name, r.font_style, r.font_size))
            return false;
        text.left = box.right + mx;
        text.right = text.left + tw;
        text.top = cy;
        text.bottom = cy - th;
        // The next row starts below the lower of text and box. With cy 5, a text 0.4 high, a box
        // 0.6 high and margin 0.1, the bottoms are 4.6 and 4.4, so cy becomes 4.3.
        cy = std::fmin(text.bottom, box.bottom) - my;
    }
    // mcq_layout counts the areas by the same rule; a change to one of them alone makes the layout
    // fail here.
    return n == d->area_count;
}

// Derives the frame from the unmirrored areas, turns right-to-left texts inside it, then sets the
// corners. Mirroring needs the final width, so the two loops cannot be merged.
void size_and_mirror(McqData* d)
{
    double w = kMinimumSide, h = kMinimumSide;
    for (int32_t i = 0; i < d->area_count; ++i) {
        // The margin is added beyond the farthest edge: with x 0, a rightmost edge at 5 and margin
        // 0.1, the width is 5.1.
        w = std::fmax(w, d->areas[i].right - d->x + d->margin_x);
        h = std::fmax(h, d->y - d->areas[i].bottom + d->margin_y);
    }
    d->width = w;
    d->height = h;
    for (int32_t i = 0; i < d->area_count; ++i) {
        McqArea& a = d->areas[i];
        // A box has no style of its own; it is turned together with its answer further down, and
        // so just once.
        if (a.kind == MCQ_AREA_BOX)
            continue;
        if (!contains_word(a.font_style, "righttoleft"))
            continue;
        mirror(&a, d);
        if (a.kind != MCQ_AREA_ANSWER)
            continue;
        // The box is found by its answer index. Turning both keeps the box beside the text, now on
        // its right.
        for (int32_t j = 0; j < d->area_count; ++j)
            if (d->areas[j].kind == MCQ_AREA_BOX && d->areas[j].answer_index == a.answer_index) {
                mirror(&d->areas[j], d);
                break;
            }
    }
    // Top left, bottom left, bottom right, top right. mcq_hit_areas reports edge i as the side
    // from corner i to the next, so this order makes edge 0 the left side and edge 3 the top.
    d->corners[0] = {d->x, d->y};
    d->corners[1] = {d->x, d->y - d->height};
    d->corners[2] = {d->x + d->width, d->y - d->height};
    d->corners[3] = {d->x + d->width, d->y};
}

// Borders count as inside, so a point shared by two touching areas goes to the one tested first.
bool in_rect(const Vec2& c, double left, double bottom, double right, double top)
{
    return c.x >= left && c.x <= right && c.y >= bottom && c.y <= top;
}

// ---- Family operations ----------------------------------------------------------------------

int mcq_compute(FigObject* obj)
{
    return mcq_layout(obj);
}

// The geometry is the frame stored by the last layout, so mcq_compute must have run. As in the
// other operations on drawing and hitting, the object must be a question: its data is used without
// a null test.
int mcq_emit(FigObject* obj, const WorldRect*, ObjGeometry* geom)
{
    return obj_geometry_take_corners(geom, obj_mcq_data(obj)->corners);
}

int mcq_meets_rect(FigObject* obj, const WorldRect* rect, int)
{
    const McqData* d = obj_mcq_data(obj);
    return geo_box_frame_meets_rect(d->corners, rect);
}

int mcq_hit(FigObject* obj, const WorldRect* rect, HitPart* hit)
{
    const McqData* d = obj_mcq_data(obj);
    return mcq_hit_areas(d->areas, d->area_count, d->corners, d->margin_x, d->margin_y, rect, hit);
}

int mcq_distance(FigObject* obj, Vec2 point, double* distance)
{
    const McqData* d = obj_mcq_data(obj);
    return geo_frame_distance(d->corners, point, distance);
}

// A question depends on no other object, so only an empty parent list fits; obj_create_freemcq
// passes none.
int mcq_parents_valid(FigObject* const*, int32_t count, int32_t, int32_t)
{
    return count == 0 ? 1 : 0;
}

// Resets the record to its empty state, position, margins and box size included, so a second call
// finds nothing to free. mcq_init and mcq_copy_data use it to clear a record before filling it.
int mcq_free_data(FigObject* obj)
{
    McqData* d = obj_mcq_data(obj);
    free_answers(d);
    str_free(&d->question);
    str_free(&d->font_name);
    str_free(&d->font_style);
    mcq_areas_free(&d->areas, &d->area_count);
    *d = McqData{};
    return 1;
}

// Overwrites the destination without freeing it, so it must not own strings yet. Clearing it first
// lets free_response run on a half-filled copy.
bool copy_response(McqResponse* to, const McqResponse& from)
{
    *to = McqResponse{};
    to->font_size = from.font_size;
    return str_dup_to(from.text, &to->text) && str_dup_to(from.font_name, &to->font_name) &&
           str_dup_to(from.font_style, &to->font_style);
}

// Builds the whole copy in a local record and replaces the destination only once everything has
// succeeded; a failure leaves the destination as it was.
int mcq_copy_data(FigObject* dst, const FigObject* src)
{
    McqData* to = obj_mcq_data(dst);
    const McqData* from = obj_mcq_data(const_cast<FigObject*>(src));
    if (!to || !from)
        return 0;
    // The plain copy brings over the numbers and the corners. The pointers it also brings still
    // belong to the source, so they are nulled before anything can fail; otherwise the clean-up
    // would free the source's data.
    McqData copy = *from;
    copy.question = copy.font_name = copy.font_style = nullptr;
    copy.responses = nullptr;
    copy.answers = nullptr;
    copy.areas = nullptr;
    copy.answer_count = copy.area_count = 0;
    const int32_t n = from->answer_count;
    bool ok = str_dup_to(from->question, &copy.question) && str_dup_to(from->font_name, &copy.font_name) &&
              str_dup_to(from->font_style, &copy.font_style) &&
              mcq_areas_copy(from->areas, from->area_count, &copy.areas);
    // Set only once the areas exist, so that the count never exceeds what the clean-up can walk.
    if (ok)
        copy.area_count = from->area_count;
    if (ok && n > 0) {
        // Zeroed, so that responses not reached by the copying loop have null strings. An answer
        // holds only numbers, so a block copy is enough for it.
        copy.responses = static_cast<McqResponse*>(mem_alloc_zeroed(sizeof(McqResponse) * size_t(n)));
        copy.answers = static_cast<McqAnswer*>(mem_dup(from->answers, sizeof(McqAnswer) * size_t(n)));
        ok = copy.responses && copy.answers;
        // Raised before the strings are copied, so that free_answers also releases those of a loop
        // that stopped halfway.
        if (ok)
            copy.answer_count = n;
        for (int32_t i = 0; ok && i < n; ++i)
            ok = copy_response(&copy.responses[i], from->responses[i]);
    }
    if (!ok) {
        if (!copy.answer_count && copy.responses) {
            mem_free(copy.responses);
            copy.responses = nullptr;
        }
        free_answers(&copy);
        str_free(&copy.question);
        str_free(&copy.font_name);
        str_free(&copy.font_style);
        mcq_areas_free(&copy.areas, &copy.area_count);
        return 0;
    }
    // Only now is the old content released; the assignment then hands the strings and arrays of
    // the local record to the destination.
    mcq_free_data(dst);
    *to = copy;
    return 1;
}

// Fills only the parts that the mask asks for. The font given is the question's own; fonts of
// single answers appear only in the setup text.
int mcq_describe(Figure* fig, FigObject* obj, ObjectDescriptor* d)
{
    if (d->mask & DESC_QUESTION_TEXTS) {
        const McqData* q = obj_mcq_data(obj);
        d->question_editable = fig_is_edit_locked(fig, obj) ? 0 : 1;
        d->question_size = q->font_size;
        if (!str_assign(&d->question_font, q->font_name) || !str_assign(&d->question_style, q->font_style))
            return 0;
    }
    if (d->mask & DESC_QUESTION_SETUP) {
        d->quiz_editable = fig_is_edit_locked(fig, obj) ? 0 : 1;
        // The previous text is freed first because mcq_to_text returns a new string, which the
        // descriptor then owns.
        str_free(&d->quiz_config);
        d->quiz_config = mcq_to_text(obj);
        if (!d->quiz_config)
            return 0;
    }
    return 1;
}

// A new setup unticks every answer and starts the count of the user's
// changes again.
int mcq_apply_description(Figure*, FigObject* obj, const ObjectDescriptor* d, int* changed)
{
    // A null setup is skipped without an error. *changed is set to 1 by each part applied and
    // never to 0, so the caller must have initialised it.
    if ((d->mask & DESC_QUESTION_SETUP) && d->quiz_config) {
        if (!mcq_from_text(obj, d->quiz_config))
            return 0;
        mcq_clear_checks(obj);
        // The counter is optional: without one in the list, only the setup is applied.
        if (FigObject* counter = fig_find_user_change_counter(obj->list))
            obj_set_or_add_number(counter, 0, 0.0);
        *changed = 1;
    }
    // The font after the setup, which carries a font of its own.
    if (d->mask & DESC_QUESTION_TEXTS) {
        // Gives one font to the question and all its answers, so it replaces any separate fonts
        // that the setup gave to single answers.
        if (!mcq_set_font(obj, d->question_font, d->question_size, d->question_style))
            return 0;
        *changed = 1;
    }
    return 1;
}

int score_of(FigObject* obj, double* out)
{
    // An unanswered question returns 0, meaning no score yet, while a wrong answer returns 1 with
    // a score of 0.
    if (!mcq_any_checked(obj)) {
        *out = 0;
        return 0;
    }
    return mcq_score(obj, out);
}

}  // namespace

// The kind is tested before the cast. Many functions here rely on the null for other kinds, either
// to refuse the object or to try it as a question group.
McqData* obj_mcq_data(FigObject* obj)
{
    return obj_is_mcq(obj) ? static_cast<McqData*>(obj_kind_data(obj)) : nullptr;
}

// ---- Shared rules ---------------------------------------------------------------------------

int mcq_rule_toggle(int32_t type, int32_t count, McqAnswer* answers, int32_t index, int32_t* changed)
{
    // Cleared before the checks, so a refused call reports no change.
    if (changed)
        *changed = 0;
    if (!answers || index < 0 || index >= count || (type != MCQ_ONE_ANSWER && type != MCQ_SEVERAL_ANSWERS))
        return 0;
    int32_t any = 0;
    // With several answers, a click flips the one tick and so always changes something.
    if (type == MCQ_SEVERAL_ANSWERS) {
        answers[index].checked = answers[index].checked ? 0 : 1;
        any = 1;
    } else {
        // With one answer, the clicked one is ticked and the rest are cleared. From ticks 1, 0, 0,
        // index 2 gives 0, 0, 1 with a change, while index 0 leaves them as they are and reports
        // none.
        for (int32_t i = 0; i < count; ++i) {
            const int32_t want = i == index ? 1 : 0;
            // Compared as yes or no, so a stored tick other than 0 or 1 is normalised without
            // counting as a change.
            if ((answers[i].checked != 0) != (want != 0))
                any = 1;
            answers[i].checked = want;
        }
    }
    if (changed)
        *changed = any;
    return 1;
}

int mcq_rule_score(int32_t type, int32_t count, const McqAnswer* answers, double* out)
{
    // A score of 0 is in place from the start, and the early return for a wrong tick relies on it.
    if (out)
        *out = 0;
    if (!out || (type != MCQ_ONE_ANSWER && type != MCQ_SEVERAL_ANSWERS))
        return 0;
    int32_t ticked = 0;
    for (int32_t i = 0; answers && i < count; ++i) {
        if (!answers[i].checked)
            continue;
        // One correct tick is enough for the full score of 1; the `value` of an answer plays no
        // part in either rule.
        if (type == MCQ_ONE_ANSWER && answers[i].correct) {
            *out = 1;
            return 1;
        }
        // One wrong tick brings the score to 0. With two correct answers and a wrong one, ticks 1,
        // 1, 0 score 2, ticks 1, 0, 0 score 1 and ticks 1, 0, 1 score 0. A correct answer left
        // unticked costs no more than its own point.
        if (type == MCQ_SEVERAL_ANSWERS && !answers[i].correct)
            return 1;
        ++ticked;
    }
    *out = type == MCQ_SEVERAL_ANSWERS ? ticked : 0;
    return 1;
}

int mcq_rule_any_checked(int32_t count, const McqAnswer* answers)
{
    for (int32_t i = 0; answers && i < count; ++i)
        if (answers[i].checked)
            return 1;
    return 0;
}

void mcq_rule_clear(int32_t count, McqAnswer* answers)
{
    for (int32_t i = 0; answers && i < count; ++i)
        answers[i].checked = 0;
}

// The strings go before the array that points to them. The array is nulled and the count zeroed,
// so calling it again on the same pair does nothing.
void mcq_areas_free(McqArea** areas, int32_t* count)
{
    if (!areas)
        return;
    for (int32_t i = 0; *areas && count && i < *count; ++i) {
        str_free(&(*areas)[i].text);
        str_free(&(*areas)[i].font_name);
        str_free(&(*areas)[i].font_style);
    }
    mem_free_and_null(reinterpret_cast<void**>(areas));
    if (count)
        *count = 0;
}

int mcq_areas_copy(const McqArea* areas, int32_t count, McqArea** out)
{
    *out = nullptr;
    // Nothing to copy is a success with a null result, so callers must test the return value and
    // not the pointer.
    if (count <= 0 || !areas)
        return 1;
    McqArea* copy = static_cast<McqArea*>(mem_alloc_zeroed(sizeof(McqArea) * size_t(count)));
    if (!copy)
        return 0;
    bool ok = true;
    // After a failure the loop goes on without copying strings. Each entry thus ends with null
    // pointers or strings of its own, and the clean-up can walk the full count without touching
    // the source.
    for (int32_t i = 0; i < count; ++i) {
        copy[i] = areas[i];
        copy[i].text = copy[i].font_name = copy[i].font_style = nullptr;
        ok = ok && str_dup_to(areas[i].text, &copy[i].text) && str_dup_to(areas[i].font_name, &copy[i].font_name) &&
             str_dup_to(areas[i].font_style, &copy[i].font_style);
    }
    if (!ok) {
        int32_t n = count;
        // mcq_areas_free zeroes the count it is given, hence a local one.
        mcq_areas_free(&copy, &n);
        return 0;
    }
    *out = copy;
    return 1;
}

// Tests from the most specific part to the least: an area, then an edge of the frame, then its
// inside. Reversing the order would let the inside hide the areas.
int mcq_hit_areas(const McqArea* areas, int32_t count, const Vec2* corners, double mx, double my,
                  const WorldRect* rect, HitPart* out)
{
    if (out)
        *out = HitPart{};
    if (!corners || !rect || !out)
        return 0;
    // Areas and the inside are tested with the centre of the rectangle alone, the edges with the
    // whole rectangle, so that a thin line can be hit with some tolerance.
    const Vec2 centre = {(rect->x_min + rect->x_max) / 2.0, (rect->y_min + rect->y_max) / 2.0};
    for (int32_t i = 0; areas && i < count; ++i) {
        const McqArea& a = areas[i];
        // The gap between an answer and its box belongs to the answer.
        const double wide = a.kind == MCQ_AREA_ANSWER ? mx : 0, low = a.kind == MCQ_AREA_ANSWER ? my : 0;
        // With x 0, margin 0.1 and box width 0.6, the box ends at 0.7 and the text starts at 0.8;
        // widening by 0.1 closes the gap. The extra height below covers the space before the next
        // row.
        if (in_rect(centre, a.left - wide, a.bottom - low, a.right, a.top)) {
            *out = HitPart{MCQ_HIT_AREA, a.kind, a.answer_index};
            return 1;
        }
    }
    const Vec2 lo = {rect->x_min, rect->y_min}, hi = {rect->x_max, rect->y_max};
    // The remainder joins the last corner to the first, so the fourth edge closes the frame.
    for (int32_t i = 0; i < 4; ++i)
        if (geo_clip_line_to_rect(GEO_SEGMENT, &corners[i], &lo, &corners[(i + 1) % 4], &hi, nullptr) == 1) {
            *out = HitPart{MCQ_HIT_EDGE, i, 0};
            return 1;
        }
    int inside = 0;
    if (geo_point_in_polygon(&centre, corners, 4, 0, &inside) == 1 && inside) {
        *out = HitPart{MCQ_HIT_INSIDE, 0, 0};
        return 1;
    }
    return 0;
}

// ---- Questions ------------------------------------------------------------------------------

int mcq_init(FigObject* obj)
{
    McqData* d = obj_mcq_data(obj);
    if (!d)
        return 0;
    // Releases earlier content and zeroes the fields not set below, which places the question at
    // the origin.
    mcq_free_data(obj);
    d->type = MCQ_ONE_ANSWER;
    d->button = 0;
    d->font_size = kDefaultSize;
    d->margin_x = d->margin_y = 0.1;
    d->box_width = d->box_height = 0.6;
    // The text from the user interface defaults wins unless it is null or empty.
    const char* question = ui_defaults()->choice_text;
    // The chain stops at the first failure and returns 0, upon which obj_create_freemcq deletes
    // the object. The first choice is the correct one and none is ticked.
    return str_dup_to(kDefaultFont, &d->font_name) && str_dup_to("", &d->font_style) &&
           str_dup_to(question && *question ? question : "Question...", &d->question) &&
           mcq_add_answer(obj, "Choice 1...", 1, 1.0) && mcq_add_answer(obj, "Choice 2...", 0, 0.0) &&
           mcq_add_answer(obj, "Choice 3...", 0, 0.0);
}

// Rebuilds all the areas from the texts, fonts and ticks, then the size and corners. Areas copy
// the ticks, so a toggle shows in them only after the next layout.
int mcq_layout(FigObject* obj)
{
    McqData* d = obj_mcq_data(obj);
    if (!d)
        return 0;
    mcq_areas_free(&d->areas, &d->area_count);
    const bool question = d->question && *d->question;
    // One area for a question with text and two for each answer: a question with three answers
    // needs 1 + 2 * 3 = 7.
    const int32_t count = (question ? 1 : 0) + 2 * d->answer_count;
    if (count > 0) {
        d->areas = static_cast<McqArea*>(mem_alloc_zeroed(sizeof(McqArea) * size_t(count)));
        if (!d->areas)
            return 0;
        d->area_count = count;
        // Marks areas that belong to no answer. lay_out_areas overwrites it for boxes and answers,
        // so only the question keeps -1, which a hit on it then reports.
        for (int32_t i = 0; i < count; ++i)
            d->areas[i].answer_index = -1;
        if (!lay_out_areas(obj, d)) {
            // A partial layout is dropped whole; width, height and corners keep their previous
            // values.
            mcq_areas_free(&d->areas, &d->area_count);
            return 0;
        }
    }
    size_and_mirror(d);
    return 1;
}

int mcq_toggle_answer(FigObject* obj, int32_t index, int32_t* changed)
{
    McqData* d = obj_mcq_data(obj);
    if (!d) {
        acc_clear(changed);
        return 0;
    }
    return mcq_rule_toggle(d->type, d->answer_count, d->answers, index, changed);
}

int mcq_clear_checks(FigObject* obj)
{
    McqData* d = obj_mcq_data(obj);
    if (!d)
        return 0;
    mcq_rule_clear(d->answer_count, d->answers);
    return 1;
}

int mcq_any_checked(FigObject* obj)
{
    const McqData* d = obj_mcq_data(obj);
    return d ? mcq_rule_any_checked(d->answer_count, d->answers) : 0;
}

int mcq_score(FigObject* obj, double* out)
{
    const McqData* d = obj_mcq_data(obj);
    if (!d)
        return acc_fail(out);
    return mcq_rule_score(d->type, d->answer_count, d->answers, out);
}

// A null text clears the question, and mcq_layout then gives it no area at all.
int mcq_set_question_text(FigObject* obj, const char* text)
{
    McqData* d = obj_mcq_data(obj);
    return d && str_assign(&d->question, or_empty(text)) ? 1 : 0;
}

int mcq_set_answer_text(FigObject* obj, int32_t index, const char* text)
{
    McqData* d = obj_mcq_data(obj);
    if (!d || index < 0 || index >= d->answer_count)
        return 0;
    return str_assign(&d->responses[index].text, or_empty(text)) ? 1 : 0;
}

// Sets the same font on the question and on every answer. A null name gives Arial, but an empty
// name is stored as it is; a size of 0 or less gives 18.
int mcq_set_font(FigObject* obj, const char* name, int32_t size, const char* style)
{
    McqData* d = obj_mcq_data(obj);
    if (!d)
        return 0;
    const char* face = name ? name : kDefaultFont;
    const int32_t points = size > 0 ? size : kDefaultSize;
    if (!str_assign(&d->font_name, face) || !str_assign(&d->font_style, or_empty(style)))
        return 0;
    d->font_size = points;
    for (int32_t i = 0; i < d->answer_count; ++i) {
        McqResponse& r = d->responses[i];
        if (!str_assign(&r.font_name, face) || !str_assign(&r.font_style, or_empty(style)))
            return 0;
        r.font_size = points;
    }
    return 1;
}

void mcq_remove_answers(FigObject* obj)
{
    if (McqData* d = obj_mcq_data(obj))
        free_answers(d);
}

// Makes the strings first, then grows the two arrays, and raises the count last, so a failure
// leaves the existing answers intact. Both arrays may move, so pointers into them do not survive
// this call.
int mcq_add_answer(FigObject* obj, const char* text, int correct, double value)
{
    McqData* d = obj_mcq_data(obj);
    if (!d)
        return 0;
    const int32_t n = d->answer_count;
    McqResponse r = {};
    r.font_size = kDefaultSize;
    if (!str_dup_to(or_empty(text), &r.text) || !str_dup_to(kDefaultFont, &r.font_name) ||
        !str_dup_to("", &r.font_style)) {
        free_response(&r);
        return 0;
    }
    auto* responses = static_cast<McqResponse*>(mem_realloc(sizeof(McqResponse) * size_t(n + 1), d->responses));
    // Stored at once, because the old block may be gone after the reallocation. Should the second
    // array then fail to grow, the spare entry lies beyond answer_count and is not used.
    if (responses)
        d->responses = responses;
    auto* answers = responses ? static_cast<McqAnswer*>(mem_realloc(sizeof(McqAnswer) * size_t(n + 1), d->answers))
                              : nullptr;
    if (!answers) {
        free_response(&r);
        return 0;
    }
    d->answers = answers;
    d->responses[n] = r;
    // A new answer starts unticked, and any non-zero `correct` is stored as 1.
    d->answers[n] = McqAnswer{0, correct ? 1 : 0, value};
    d->answer_count = n + 1;
    return 1;
}

// Makes a question without parents, filled with the default texts; null when the list is missing
// or memory runs out. It is not laid out here.
FigObject* obj_create_freemcq(ObjectList* list)
{
    if (!list)
        return nullptr;
    FigObject* obj = obj_new(obj_record_size(sizeof(McqData), KIND_MCQ), list, KIND_MCQ, 0, nullptr);
    if (obj && !mcq_init(obj)) {
        obj_delete(list, &obj, nullptr, nullptr);
        return nullptr;
    }
    return obj;
}

// ---- Typed accessors of questions and groups ----------------------------------------------

int obj_get_mcq_position(FigObject* obj, Vec2* out)
{
    if (!out || !acc_current(obj))
        return acc_fail(out);
    // A question is tried first and a group next, as in the other accessors shared by both kinds.
    // The position is the top left corner of the frame.
    if (const McqData* d = obj_mcq_data(obj)) {
        *out = {d->x, d->y};
        return 1;
    }
    if (const McqGroupData* g = obj_mcq_group_data(obj)) {
        *out = {g->x, g->y};
        return 1;
    }
    return acc_fail(out);
}

int obj_get_mcq_size(FigObject* obj, double* out_width, double* out_height)
{
    if (!out_width || !out_height || !acc_current(obj))
        return acc_fail(out_width, out_height);
    if (const McqData* d = obj_mcq_data(obj)) {
        *out_width = d->width;
        *out_height = d->height;
        return 1;
    }
    if (const McqGroupData* g = obj_mcq_group_data(obj)) {
        *out_width = g->width;
        *out_height = g->height;
        return 1;
    }
    return acc_fail(out_width, out_height);
}

int obj_get_mcq_frame(FigObject* obj, Vec2* out_quad)
{
    if (!out_quad || !acc_current(obj))
        return acc_fail_quad(out_quad);
    const McqData* d = obj_mcq_data(obj);
    const McqGroupData* g = obj_mcq_group_data(obj);
    const Vec2* corners = d ? d->corners : g ? g->corners : nullptr;
    if (!corners)
        return acc_fail_quad(out_quad);
    for (int i = 0; i < 4; ++i)
        out_quad[i] = corners[i];
    return 1;
}

// The returned array still belongs to the object: the caller must not free it, nor keep it past a
// change of the answers. Null with a count of 0 when there are none.
const McqAnswer* obj_get_mcq_answers(FigObject* obj, int32_t* out_count)
{
    acc_clear(out_count);
    if (!out_count || !acc_current(obj))
        return nullptr;
    const McqData* d = obj_mcq_data(obj);
    const McqGroupData* g = obj_mcq_group_data(obj);
    const int32_t n = d ? d->answer_count : g ? g->answer_count : 0;
    // Also covers objects of other kinds, so that below this point at least one of d and g is set.
    if (n <= 0)
        return nullptr;
    *out_count = n;
    return d ? d->answers : g->answers;
}

// Borrowed like the answers, but shorter-lived: each mcq_layout frees the areas and allocates new
// ones.
const McqArea* obj_get_mcq_areas(FigObject* obj, int32_t* out_count)
{
    acc_clear(out_count);
    if (!out_count || !acc_current(obj))
        return nullptr;
    const McqData* d = obj_mcq_data(obj);
    const McqGroupData* g = obj_mcq_group_data(obj);
    const int32_t n = d ? d->area_count : g ? g->area_count : 0;
    if (n <= 0)
        return nullptr;
    *out_count = n;
    return d ? d->areas : g->areas;
}

// On success the caller owns the text, a new string built on each call.
int obj_get_mcq_config_text(FigObject* obj, char** out)
{
    if (!out || !current_data(obj))
        return acc_fail(out);
    *out = mcq_to_text(obj);
    return *out ? 1 : 0;
}

int obj_get_mcq_font(FigObject* obj, char** out_name, char** out_style, double* out_size)
{
    const McqData* d = current_data(obj);
    if (!d || !out_name || !out_style || !out_size)
        return acc_fail(out_name, out_style, out_size);
    // Empty counts as missing. Face, style and size are then searched separately, each taking the
    // first answer that has one, so the three may come from different places: a question of size 0
    // with answers of 0 and 14 reports 14.
    const char* face = d->font_name && *d->font_name ? d->font_name : nullptr;
    const char* style = d->font_style && *d->font_style ? d->font_style : nullptr;
    int32_t size = d->font_size;
    for (int32_t i = 0; i < d->answer_count; ++i) {
        const McqResponse& r = d->responses[i];
        if (!face && r.font_name && *r.font_name)
            face = r.font_name;
        if (!style && r.font_style && *r.font_style)
            style = r.font_style;
        if (size <= 0 && r.font_size > 0)
            size = r.font_size;
    }
    *out_size = size > 0 ? size : kDefaultSize;
    if (!str_dup_to(face ? face : kDefaultFont, out_name) || !str_dup_to(style ? style : "", out_style)) {
        // The name may already have been copied when the style fails, so it is released before the
        // outputs are handed to acc_fail.
        str_free(out_name);
        return acc_fail(out_name, out_style, out_size);
    }
    return 1;
}

int obj_get_mcq_question_text(FigObject* obj, char** out)
{
    const McqData* d = current_data(obj);
    if (!d || !out)
        return acc_fail(out);
    return acc_copy_text(or_empty(d->question), out);
}

int obj_mcq_answer_is_correct(FigObject* obj, int32_t index)
{
    return mcq_is_response_correct(obj, index);
}

// Answers for groups only; a single question gives -1 here, although it has a type of its own.
int32_t obj_get_mcq_mode(FigObject* obj)
{
    const McqGroupData* g = obj_mcq_group_data(obj);
    return g && acc_current(obj) ? g->type : -1;
}

int32_t obj_get_mcq_flag(FigObject* obj)
{
    const McqGroupData* g = obj_mcq_group_data(obj);
    return g && acc_current(obj) ? g->right_to_left : 0;
}

// Only the stored position moves; the areas and corners follow at the next layout. A position that
// acc_finite refuses changes nothing.
int obj_set_mcq_position(FigObject* obj, const Vec2* position)
{
    if (!acc_finite(position))
        return 0;
    if (McqData* d = obj_mcq_data(obj)) {
        d->x = position->x;
        d->y = position->y;
        return acc_changed(obj);
    }
    return mcq_group_move_to(obj, position) ? acc_changed(obj) : 0;
}

// Returns 1 for a valid click even when nothing changed, as on the ticked answer of a one-answer
// question. acc_changed is called only for a real change, and *out_changed tells the two apart.
int obj_mcq_toggle_answer(FigObject* obj, int32_t index, int32_t* out_changed)
{
    int32_t changed = 0;
    const int done = obj_mcq_data(obj) ? mcq_toggle_answer(obj, index, &changed)
                                       : mcq_group_toggle_answer(obj, index, &changed);
    if (out_changed)
        *out_changed = changed;
    if (done && changed)
        acc_changed(obj);
    return done;
}

// Unlike the toggle, this reports a change even when no answer was ticked.
int obj_mcq_clear_answers(FigObject* obj)
{
    const int done = obj_mcq_data(obj) ? mcq_clear_checks(obj) : mcq_group_clear_checks(obj);
    return done ? acc_changed(obj) : 0;
}

int obj_set_mcq_question_text(FigObject* obj, const char* text)
{
    return mcq_set_question_text(obj, text) ? acc_changed(obj) : 0;
}

int obj_set_mcq_answer_text(FigObject* obj, int32_t index, const char* text)
{
    return mcq_set_answer_text(obj, index, text) ? acc_changed(obj) : 0;
}

int obj_set_mcq_font(FigObject* obj, const char* name, int32_t size, const char* style)
{
    return mcq_set_font(obj, name, size, style) ? acc_changed(obj) : 0;
}

int obj_set_mcq_from_text(FigObject* obj, const char* text)
{
    const int done = obj_mcq_data(obj) ? mcq_from_text(obj, text) : mcq_group_from_text(obj, text);
    return done ? acc_changed(obj) : 0;
}

// ---- Family operations ----------------------------------------------------------------------

extern const QuestionServices mcq_question_services;
// A constexpr variable at namespace scope has internal linkage by default; the extern declaration
// just above makes this one visible to other files.
constexpr QuestionServices mcq_question_services = {score_of};

// The table is built at compile time from a zeroed record, so an operation not assigned here stays
// null.
constexpr FamilyOps mcq_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = mcq_compute;
    ops.emit = mcq_emit;
    ops.meets_rect = mcq_meets_rect;
    ops.hit_part = mcq_hit;
    ops.distance = mcq_distance;
    ops.parents_valid = mcq_parents_valid;
    ops.copy_data = mcq_copy_data;
    ops.free_data = mcq_free_data;
    ops.describe = mcq_describe;
    ops.apply_description = mcq_apply_description;
    return ops;
}();
