// The question group family (kind 88): members, answer states, the layout
// that stacks the answer texts under the question with a box before each,
// the configuration text, the hit parts of its frame and the question
// groups of the object descriptor.
//
// The member count is the authority: every layout brings the answer states
// to one per answer member, so that no step reads a state that is not there.

#include "objects/mcqgroup_kind.h"

#include <cmath>
#include <cstring>

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/family_services.h"
#include "kernel/figure_state.h"
#include "kernel/geo_plane_objects.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/object_descriptor.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/cfg_text.h"
#include "objects/rich_text.h"
#include "objects/style_words.h"
#include "objects/text_kind.h"

namespace {

// The distance by which the frame corners lie outside the content. Width and height leave it out:
// content from x 0 to 4 gives corners at -0.2 and 4.2 and a width of 4.
constexpr double kFrameMargin = 0.2;
// The width of the box column as a share of the digit height or question height picked in
// box_side: a height of 0.5 gives a column of 0.413.
constexpr double kBoxShare = 0.826;
// The side of a check box as a share of that column, which leaves a tenth of the column free on
// either side.
constexpr double kBoxSide = 0.8;
// How far the box centre lies below the top of its answer, in digit heights, so that the box lines
// up with the first line of a long answer and not with its middle.
constexpr double kDigitRise = 0.47;

McqGroupData* data_of(FigObject* obj)
{
    return obj_mcq_group_data(obj);
}

// Counts the question too: m members mean m - 1 answers, with answer i at members[i] and its state
// at answers[i - 1]. A negative count reads as 0.
int32_t member_count(const McqGroupData* g)
{
    return g->members.member_count > 0 ? g->members.member_count : 0;
}

// Resizes the states to n, new ones unticked and not correct.
bool fit_states(McqGroupData* g, int32_t n)
{
    // Also covers an empty group that stays empty, so that a repeated layout allocates nothing.
    if (n == g->answer_count)
        return true;
    if (n <= 0) {
        mem_free_and_null(reinterpret_cast<void**>(&g->answers));
        g->answer_count = 0;
        return true;
    }
    // The size comes first and the old block second. Pointer and count are replaced together and
    // only on success, so that the count never exceeds the states the array holds.
    auto* grown = static_cast<McqAnswer*>(mem_realloc(sizeof(McqAnswer) * size_t(n), g->answers));
    if (!grown)
        return false;
    // Fills only the added states. When the group shrinks the loop does not run, and the states
    // beyond n are cut from the end.
    for (int32_t i = g->answer_count; i < n; ++i)
        grown[i] = McqAnswer{};
    g->answers = grown;
    g->answer_count = n;
    return true;
}

// A font with its texts owned, freed when it goes.
struct Font {
    // Both texts belong to this object, so a Font is passed by reference or pointer: a plain copy
    // would free the same texts twice.
    char* face = nullptr;
    char* style = nullptr;
    double size = 0;
    ~Font()
    {
        mem_free(face);
        mem_free(style);
    }
    // Lets one Font serve a whole loop, with the texts of the previous member freed before the
    // next are stored.
    void clear()
    {
        str_free(&face);
        str_free(&style);
        size = 0;
    }
};

// Clears first, so that after a failed read no face, style or size of an earlier member is left to
// be used for this one.
bool member_font(FigObject* member, Font* font)
{
    font->clear();
    return fig_cb_object_font(member->list, member, &font->face, &font->style, &font->size) == 1;
}

// The height of "1" in the font; 0 when it cannot be measured.
double digit_height(ObjectList* list, const Font& font)
{
    double w = 0, h = 0;
    fig_cb_measure_text(list, "1", font.face, font.style, font.size, &w, &h);
    return h;
}

// The size of a member's content measured in the font, for a text that
// has none of its own yet.
bool measure_member(FigObject* member, const Font& font, double* w, double* h)
{
    char* plain = nullptr;
    fig_cb_plain_text(member->list, member, &plain);
    // An empty text is measured as a space, so that a blank answer still gets the height of a
    // line.
    const int done = fig_cb_measure_text(member->list, plain && *plain ? plain : " ", font.face, font.style,
                                         font.size, w, h);
    mem_free(plain);
    return done == 1;
}

// The member's anchor and size, measured when it has no size of its own
// (*measured then 1).
bool member_box(FigObject* member, const Font& font, Vec2* at, double* w, double* h, bool* measured)
{
    *measured = false;
    *w = *h = 0;
    // A member that is no text, or has no position, fails the box and with it the whole layout.
    if (!obj_is_text(member) || !obj_get_text_position(member, at))
        return false;
    obj_get_text_size(member, w, h);
    // Both sides must be positive for the text's own size to count; a single zero leads to a
    // measurement of both.
    if (*w > 0 && *h > 0)
        return true;
    *measured = true;
    return measure_member(member, font, w, h);
}

// Step 3: the side of the boxes.
double box_side(FigObject* group, const McqGroupData* g, double qh, bool own_size)
{
    // Takes the smallest positive digit height among the answers, so that one column width fits
    // every line: heights 0.5 and 0.4 give 0.826 × 0.4 = 0.3304. When no height was found, or the
    // question had to be measured itself, the question's height qh takes its place.
    double least = 0;
    if (own_size) {
        Font font;
        for (int32_t i = 1; i < member_count(g); ++i) {
            FigObject* answer = g->members.members[i];
            const double h = member_font(answer, &font) ? digit_height(group->list, font) : 0;
            if (h > 0 && (least <= 0 || h < least))
                least = h;
        }
    }
    return kBoxShare * (least > 0 ? least : qh);
}

// Needs at least one member, one state per answer and 2m - 1 areas, which mcq_group_layout
// provides. The question stays where it is and the answers are moved under it. A failure part way
// can leave some answers moved already, while position, size and corners are written only at the
// end.
bool lay_out(FigObject* group, McqGroupData* g)
{
    ObjectList* list = group->list;
    const int32_t m = member_count(g);
    Font font;
    if (!fig_cb_default_font(list, &font.face, &font.style, &font.size))
        return false;
    FigObject* question = g->members.members[0];
    Vec2 q{};
    double qw = 0, qh = 0;
    bool measured = false;
    if (!question || !member_box(question, font, &q, &qw, &qh, &measured))
        return false;
    // Must follow the question's box: qh is the fallback height, and measured tells whether the
    // question had a size of its own.
    const double s = box_side(group, g, qh, !measured);
    const bool rtl = g->right_to_left != 0;
    g->areas[0] = McqArea{MCQ_AREA_QUESTION, 0, 0, 0, nullptr, nullptr, nullptr, 0, q.x, q.y, q.x + qw, q.y + qh};
    // The extent starts as the question's own box. The cursor is the top of the next answer, at
    // first the bottom of the question.
    double min_x = q.x, max_x = q.x + qw, min_y = q.y, cursor = q.y;
    const double top = q.y + qh;
    // The edge where all answers start: their left edge, or the right edge when mirrored. With q.x
    // = 0, qw = 5 and s = 0.4 that is 0.4 or 4.6.
    const double tx = rtl ? q.x + qw - s : q.x + s;
    for (int32_t i = 1; i < m; ++i) {
        FigObject* answer = g->members.members[i];
        const McqAnswer& state = g->answers[i - 1];
        Vec2 at{};
        double w = 0, h = 0;
        // Read before the box, because an answer without a size is measured in this font. The
        // digit height below uses it as well.
        const bool has_font = member_font(answer, &font);
        if (!answer || !member_box(answer, font, &at, &w, &h, &measured))
            return false;
        // The anchor is the lower left corner, so the answer's height is taken off the cursor:
        // cursor 3 and height 0.5 put it at 2.5.
        const Vec2 place = {rtl ? tx - w : tx, cursor - h};
        // An answer already in place is not set again. One whose size was only measured keeps its
        // anchor for now, though its area below uses the new place.
        if (!measured && (place.x != at.x || place.y != at.y) && !obj_set_text_position(answer, &place))
            return false;
        // Long answers widen the frame only away from the boxes. The side of the boxes stays at
        // the question's edge, which keeps the column width d at s for each answer.
        if (rtl)
            min_x = std::fmin(min_x, tx - w);
        else
            max_x = std::fmax(max_x, tx + w);
        min_y = std::fmin(min_y, place.y);
        const double d = rtl ? max_x - tx : tx - min_x;
        // The box is centred in the column between the frame's edge and the answers: s = 0.413
        // puts the centre 0.2065 from the edge, with half a side of 0.1652.
        const double cx = rtl ? (tx + max_x) / 2 : (tx + min_x) / 2;
        const double half = kBoxSide * d / 2;
        // Measured down from the answer's top. Without a readable font the digit height is 0 and
        // the centre falls on the top edge.
        const double cy = place.y + h - kDigitRise * (has_font ? digit_height(list, font) : 0);
        // Answer i fills the areas 2i - 1 (box) and 2i (text), and the last answer m - 1 ends at
        // 2m - 2, the last entry of the array. Both carry the index i - 1, so a hit on either
        // leads to the same state.
        g->areas[2 * i - 1] = McqArea{MCQ_AREA_BOX, i - 1, state.checked, g->type == MCQ_ONE_ANSWER ? 1 : 0,
                                      nullptr, nullptr, nullptr, 0, cx - half, cy - half, cx + half, cy + half};
        g->areas[2 * i] = McqArea{MCQ_AREA_ANSWER, i - 1, state.checked, 0, nullptr, nullptr, nullptr, 0,
                                  place.x, place.y, place.x + w, place.y + h};
        // The next answer starts right at this one's bottom, with no gap between the lines.
        cursor -= h;
    }
    // The group's position is the top left corner of the content without the margin;
    // mcq_group_move_to relies on this.
    g->x = min_x;
    g->y = top;
    g->width = max_x - min_x;
    g->height = top - min_y;
    const double k = kFrameMargin;
    // Clockwise from the top left: top left, top right, bottom right, bottom left. The rectangle
    // test picks its neighbours of corner 0 by this order.
    g->corners[0] = {min_x - k, top + k};
    g->corners[1] = {max_x + k, top + k};
    g->corners[2] = {max_x + k, min_y - k};
    g->corners[3] = {min_x - k, min_y - k};
    return true;
}

// Content of a member from a plain text, in the document's default font.
bool set_member_text(FigObject* member, const char* escaped, const Font& font)
{
    // A missing member counts as done, so that reading goes on with the sections after it.
    if (!member)
        return true;
    char* plain = nullptr;
    char* markup = nullptr;
    // Each step runs only if the one before succeeded, so the member's content is touched last and
    // a failed conversion leaves it as it was.
    const bool done = cfg_unescape(escaped, &plain) &&
                      fig_cb_make_markup(member->list, plain ? plain : "", font.face, font.style, font.size,
                                         &markup) == 1 &&
                      obj_set_text_content(member, markup);
    mem_free(plain);
    mem_free(markup);
    return done;
}

// Reads the text attribute alone. The font comes from the caller, whatever font the section names.
bool section_text(const char* section, const Font& font, FigObject* member)
{
    TextBuf value = {};
    const bool done = cfg_get_attribute(section, "text", &value) && set_member_text(member, value.data, font);
    buf_free(&value);
    return done;
}

// The comparison is exact and case-sensitive; an attribute that cannot be read or holds no data
// counts as different.
bool attribute_is(const char* section, const char* name, const char* word)
{
    TextBuf value = {};
    const bool same = cfg_get_attribute(section, name, &value) && value.data && std::strcmp(value.data, word) == 0;
    buf_free(&value);
    return same;
}

// ---- Family operations ----------------------------------------------------------------------

int group_compute(FigObject* obj)
{
    return mcq_group_layout(obj);
}

int group_emit(FigObject* obj, const WorldRect*, ObjGeometry* geom)
{
    // Hands out the frame corners only, with the margin included.
    return obj_geometry_take_corners(geom, data_of(obj)->corners);
}

int group_meets_rect(FigObject* obj, const WorldRect* rect, int)
{
    const McqGroupData* g = data_of(obj);
    // Tests the same widened frame, given by its corners and the two neighbours of corner 0.
    return geo_frame_meets_rect(g->corners, &g->corners[3], &g->corners[1], rect, nullptr);
}

// The areas as cells of the frame, then its corners, edges and inside.
int group_hit(FigObject* obj, const WorldRect* rect, HitPart* hit)
{
    const McqGroupData* g = data_of(obj);
    QuestionCellBox* cells = nullptr;
    // A group whose layout failed has no areas; its frame is then tested without cells.
    if (g->area_count > 0) {
        cells = static_cast<QuestionCellBox*>(mem_alloc_zeroed(sizeof(QuestionCellBox) * size_t(g->area_count)));
        if (!cells)
            return 0;
        for (int32_t i = 0; i < g->area_count; ++i) {
            const McqArea& a = g->areas[i];
            cells[i] = QuestionCellBox{a.kind, a.answer_index, a.left, a.bottom, a.right, a.top};
        }
    }
    const int found = geo_hit_question_frame(g->corners, cells, g->area_count, rect->x_min, rect->y_min,
                                             rect->x_max, rect->y_max, hit);
    mem_free(cells);
    return found;
}

int group_parents_valid(FigObject* const*, int32_t count, int32_t, int32_t)
{
    // A group is built on no parents. Its question and answers are attached as composite members
    // instead.
    return count == 0 ? 1 : 0;
}

int group_free_data(FigObject* obj)
{
    McqGroupData* g = data_of(obj);
    obj_free_composite_data(&g->members);
    mcq_areas_free(&g->areas, &g->area_count);
    mem_free_and_null(reinterpret_cast<void**>(&g->answers));
    *g = McqGroupData{};
    return 1;
}

int group_remove_member(FigObject* holder, FigObject* member)
{
    // Cuts the link only. Taking out the matching answer state is the work of
    // mcq_group_remove_answer_with.
    return obj_unlink_member(member, holder);
}

// Position, type, size, flag, the states both have and the areas both
// have; the members stay the target's own.
int group_copy_data(FigObject* dst, const FigObject* src)
{
    McqGroupData* to = data_of(dst);
    const McqGroupData* from = data_of(const_cast<FigObject*>(src));
    if (!to || !from)
        return 0;
    to->x = from->x;
    to->y = from->y;
    to->type = from->type;
    to->width = from->width;
    to->height = from->height;
    to->right_to_left = from->right_to_left;
    for (int i = 0; i < 4; ++i)
        to->corners[i] = from->corners[i];
    // Nothing is resized here: the target's arrays must already fit its own members, and entries
    // beyond the shorter array stay as they are.
    for (int32_t i = 0; i < to->answer_count && i < from->answer_count; ++i)
        to->answers[i] = from->answers[i];
    for (int32_t i = 0; i < to->area_count && i < from->area_count; ++i) {
        McqArea copy = from->areas[i];
        // Texts in an area are owned, so the copy must not share them, or both groups would free
        // the same block.
        copy.text = copy.font_name = copy.font_style = nullptr;
        to->areas[i] = copy;
    }
    return 1;
}

int group_describe(Figure* fig, FigObject* obj, ObjectDescriptor* d)
{
    const McqGroupData* g = data_of(obj);
    const int editable = fig_is_edit_locked(fig, obj) ? 0 : 1;
    if (d->mask & DESC_QUESTION_SETUP) {
        d->quiz_editable = editable;
        d->quiz_mode = g->type;
    }
    if (d->mask & DESC_QUESTION_TEXTS) {
        d->question_editable = editable;
        FigObject* first = member_count(g) > 0 ? g->members.members[0] : nullptr;
        Font font;
        if (first && member_font(first, &font)) {
            // The descriptor holds whole sizes, so the fraction is cut off: 18.7 reads as 18.
            d->question_size = static_cast<int32_t>(font.size);
            if (!str_assign(&d->question_font, font.face ? font.face : "") ||
                !str_assign(&d->question_style, font.style ? font.style : ""))
                return 0;
        }
        // The direction travels as one of the style words; group_apply_description finds it there
        // again.
        if (g->right_to_left && !str_append(&d->question_style, "righttoleft"))
            return 0;
    }
    return 1;
}

// A member text takes the question font: one font over all of it, bold,
// italic and underline over all of it as the style words name them, and
// their alignment. Members that are no texts are left alone.
bool restyle_member(FigObject* member, const ObjectDescriptor* d)
{
    if (!obj_is_text(member))
        return true;
    // Each flag is first removed from the whole text and then added only if the style words name
    // it, so a word that is absent switches the flag off.
    static const struct {
        int tag;
        int (*named)(const char*);
        TextRun* (*add)(TextTree*, int32_t, int32_t);
    } kFlags[] = {{RTF_B, style_words_bold, rtf_add_bold},
                  {RTF_I, style_words_italic, rtf_add_italic},
                  {RTF_U, style_words_underline, rtf_add_underline}};
    const char* words = d->question_style;
    const double size = d->question_size > 0 ? d->question_size : 18;
    TextTree* tree = rtf_new();
    char* markup = nullptr;
    bool ok = tree && rtf_parse(tree, obj_peek_text_content(member));
    // Runs count characters, not bytes: "é" takes two bytes in UTF-8 but has length 1.
    const int32_t length = ok ? static_cast<int32_t>(str_utf8_length(tree->text ? tree->text : "")) : 0;
    if (ok) {
        // Old font runs go first, so that the new run is the only one over the text.
        rtf_remove_runs(tree, rtf_tags[RTF_FONT]);
        ok = rtf_add_font(tree, 0, length, d->question_font, size) != nullptr;
    }
    for (const auto& flag : kFlags) {
        if (!ok)
            break;
        rtf_remove_runs(tree, rtf_tags[flag.tag]);
        if (flag.named(words))
            ok = flag.add(tree, 0, length) != nullptr;
    }
    if (ok) {
        // The old alignment is removed in any case; a result of 0 from the style words means that
        // no new one is set.
        rtf_remove_runs(tree, rtf_tags[RTF_ALIGN]);
        const int32_t alignment = style_words_alignment(words);
        ok = alignment == 0 || rtf_set_alignment(tree, alignment) != nullptr;
    }
    // The member is written only after every step on the tree has succeeded, so a failure before
    // this keeps its old content.
    ok = ok && rtf_write(tree, &markup) && markup && txt_set_markup(member, markup);
    mem_free(markup);
    rtf_free(tree);
    return ok;
}

int group_apply_description(Figure*, FigObject* obj, const ObjectDescriptor* d, int* changed)
{
    if (d->mask & DESC_QUESTION_SETUP) {
        // Going from several answers to one can clear ticks and correct marks, see
        // mcq_group_set_type.
        mcq_group_set_type(obj, d->quiz_mode);
        *changed = 1;
    }
    if (d->mask & DESC_QUESTION_TEXTS) {
        McqGroupData* g = data_of(obj);
        // Taken from the style words each time, so a style without the word, or no style at all,
        // turns the group back to left to right.
        g->right_to_left = d->question_style && std::strstr(d->question_style, "righttoleft") ? 1 : 0;
        // Without a face nothing was read for the members' font: they keep theirs.
        for (int32_t i = 0; d->question_font && i < member_count(g); ++i)
            if (!restyle_member(g->members.members[i], d))
                return 0;
        *changed = 1;
    }
    return 1;
}

int score_of(FigObject* obj, double* out)
{
    // Tells an unanswered group (returns 0) from a wrong answer, which returns 1 with a score of
    // 0.
    if (!mcq_group_any_checked(obj)) {
        *out = 0;
        return 0;
    }
    return mcq_group_score(obj, out);
}

}  // namespace

McqGroupData* obj_mcq_group_data(FigObject* obj)
{
    // The kind is checked before the cast; every function here that starts with data_of turns
    // other objects away through this null.
    return obj_is_mcq_group(obj) ? static_cast<McqGroupData*>(obj_family_data(obj)) : nullptr;
}

// ---- Members --------------------------------------------------------------------------------

FigObject* mcq_group_question(FigObject* group)
{
    const McqGroupData* g = data_of(group);
    // Needs the question and at least one answer. A question standing alone gives null here,
    // though mcq_is_question accepts it.
    return g && member_count(g) >= 2 ? g->members.members[0] : nullptr;
}

FigObject* mcq_get_member(FigObject* group, int32_t i)
{
    const McqGroupData* g = data_of(group);
    // Index 0 is refused because it is the question; answers count from 1.
    return g && i >= 1 && i < member_count(g) ? g->members.members[i] : nullptr;
}

FigObject* mcq_owner_of(FigObject* obj)
{
    FigObject* owner = obj_get_composite(obj);
    return data_of(owner) ? owner : nullptr;
}

bool mcq_is_question(FigObject* obj)
{
    // Goes through the owner, so it works for an object that belongs to no group or to another
    // kind of composite.
    const McqGroupData* g = data_of(mcq_owner_of(obj));
    return g && member_count(g) > 0 && g->members.members[0] == obj;
}

bool mcq_is_answer(FigObject* obj, int32_t* out_index)
{
    const McqGroupData* g = data_of(mcq_owner_of(obj));
    if (!g)
        return false;
    const int32_t m = member_count(g);
    // A sole member counts as an answer as well as the question, and *out_index is not written
    // then.
    if (m == 1)
        return g->members.members[0] == obj;
    for (int32_t i = 1; i < m; ++i)
        if (g->members.members[i] == obj) {
            // This index counts from 1, as mcq_get_member takes it; mcq_group_toggle_answer wants
            // one less.
            if (out_index)
                *out_index = i;
            return true;
        }
    return false;
}

// ---- Answer states --------------------------------------------------------------------------

int mcq_add_response(FigObject* group, int correct, double value)
{
    McqGroupData* g = data_of(group);
    // Adds a state but no member. The matching member must be linked before the next layout, which
    // otherwise cuts the state off again.
    if (!g || !fit_states(g, g->answer_count + 1))
        return 0;
    g->answers[g->answer_count - 1] = McqAnswer{0, correct ? 1 : 0, value};
    return 1;
}

int mcq_group_remove_answer(FigObject* group, int32_t i)
{
    return mcq_group_remove_answer_with(group, i, nullptr, nullptr);
}

int mcq_group_remove_answer_with(FigObject* group, int32_t i, ObjCleanupFn cleanup, void* user_data)
{
    McqGroupData* g = data_of(group);
    FigObject* member = mcq_get_member(group, i);
    // The last answer cannot be removed. The states can lag behind the members until the next
    // layout, hence the separate check of i against their count.
    if (!g || !member || g->answer_count <= 1 || i > g->answer_count)
        return 0;
    // Closes the gap in the states: removing answer 2 of 4 moves the two states of answers 3 and 4
    // one place down. For the last answer nothing is moved.
    std::memmove(&g->answers[i - 1], &g->answers[i], sizeof(McqAnswer) * size_t(g->answer_count - i));
    g->answer_count -= 1;
    // All ticks go, since the student's choice was made among other answers; correct marks and
    // values stay.
    mcq_rule_clear(g->answer_count, g->answers);
    // Unlinked before it is deleted, so that the group never lists a deleted object. States and
    // members then match in number again.
    obj_unlink_member(member, group);
    obj_delete(group->list, &member, cleanup, user_data);
    return 1;
}

int mcq_group_set_type(FigObject* group, int32_t type)
{
    McqGroupData* g = data_of(group);
    if (!g)
        return 0;
    if (g->type == MCQ_SEVERAL_ANSWERS && type == MCQ_ONE_ANSWER) {
        // Counted in full before anything is cleared, because the rule depends on the total. With
        // two correct answers and one tick, both correct marks go and the tick stays: no answer is
        // preferred over another.
        int32_t correct = 0, ticked = 0;
        for (int32_t i = 0; i < g->answer_count; ++i) {
            correct += g->answers[i].correct ? 1 : 0;
            ticked += g->answers[i].checked ? 1 : 0;
        }
        for (int32_t i = 0; i < g->answer_count; ++i) {
            if (correct > 1)
                g->answers[i].correct = 0;
            if (ticked > 1)
                g->answers[i].checked = 0;
        }
    }
    // Any value other than 0 means several answers.
    g->type = type ? MCQ_SEVERAL_ANSWERS : MCQ_ONE_ANSWER;
    return 1;
}

int mcq_group_set_correct(FigObject* group, int32_t i, int on)
{
    McqGroupData* g = data_of(group);
    if (!g || i < 1 || i > g->answer_count)
        return 0;
    // Setting one answer correct takes the mark from the others. Switching a mark off touches no
    // other answer, so a one-answer group may end up with none.
    if (g->type == MCQ_ONE_ANSWER && on)
        for (int32_t k = 0; k < g->answer_count; ++k)
            g->answers[k].correct = 0;
    g->answers[i - 1].correct = on ? 1 : 0;
    return 1;
}

int mcq_group_toggle_answer(FigObject* group, int32_t index, int32_t* changed)
{
    McqGroupData* g = data_of(group);
    if (!g) {
        acc_clear(changed);
        return 0;
    }
    // The index counts from 0 here, unlike the neighbouring functions that take i from 1.
    return mcq_rule_toggle(g->type, g->answer_count, g->answers, index, changed);
}

int mcq_group_clear_checks(FigObject* group)
{
    McqGroupData* g = data_of(group);
    if (!g)
        return 0;
    mcq_rule_clear(g->answer_count, g->answers);
    return 1;
}

int mcq_is_response_checked(FigObject* group, int32_t i)
{
    const McqGroupData* g = data_of(group);
    // Bounded by the states and not by the members, so an answer added since the last layout reads
    // as unticked until it has a state.
    return g && i >= 1 && i <= g->answer_count && g->answers[i - 1].checked ? 1 : 0;
}

int mcq_is_response_correct(FigObject* group, int32_t i)
{
    const McqGroupData* g = data_of(group);
    return g && i >= 1 && i <= g->answer_count && g->answers[i - 1].correct ? 1 : 0;
}

int mcq_group_any_checked(FigObject* group)
{
    const McqGroupData* g = data_of(group);
    return g ? mcq_rule_any_checked(g->answer_count, g->answers) : 0;
}

int mcq_group_score(FigObject* group, double* out)
{
    const McqGroupData* g = data_of(group);
    if (!g)
        return acc_fail(out);
    return mcq_rule_score(g->type, g->answer_count, g->answers, out);
}

// ---- Layout and texts -----------------------------------------------------------------------

int mcq_group_layout(FigObject* group)
{
    McqGroupData* g = data_of(group);
    if (!g)
        return 0;
    // The old areas go first, so any failure below leaves the group with none instead of outdated
    // ones.
    mcq_areas_free(&g->areas, &g->area_count);
    const int32_t m = member_count(g);
    // Without members there is nothing to lay out. A question alone passes with 0 states and a
    // single area.
    if (m <= 0 || !fit_states(g, m - 1))
        return 0;
    // One area for the question and two for each answer: 4 members give 1 + 2 × 3 = 7.
    g->areas = static_cast<McqArea*>(mem_alloc_zeroed(sizeof(McqArea) * size_t(2 * m - 1)));
    if (!g->areas)
        return 0;
    g->area_count = 2 * m - 1;
    if (!lay_out(group, g)) {
        mcq_areas_free(&g->areas, &g->area_count);
        return 0;
    }
    return 1;
}

int mcq_group_from_text(FigObject* group, const char* text)
{
    McqGroupData* g = data_of(group);
    Font font;
    if (!g || !text || !fig_cb_default_font(group->list, &font.face, &font.style, &font.size))
        return 0;
    const int32_t m = member_count(g);
    // Done before reading, so that answers[i - 1] exists for each answer member in the loop below.
    if (!fit_states(g, m > 0 ? m - 1 : 0))
        return 0;
    TextBuf section = {};
    bool ok = cfg_get_section("question", text, &section, 0);
    // An empty question section leaves the question's text alone and is no failure.
    if (ok && section.length > 0 && m > 0)
        ok = section_text(section.data, font, g->members.members[0]);
    for (int32_t i = 1; ok && i < m; ++i) {
        // Responses count from 0 in the text, so answer i reads occurrence i - 1.
        ok = cfg_get_section("response", text, &section, i - 1);
        // The first response that is absent ends the reading with success; the answers after it
        // keep their texts and ticks.
        if (!ok || section.length == 0)
            break;
        // Only the tick is taken over. The correct marks, the values and the group's type stay as
        // they were.
        g->answers[i - 1].checked = attribute_is(section.data, "check", "on") ? 1 : 0;
        ok = section_text(section.data, font, g->members.members[i]);
    }
    buf_free(&section);
    return ok ? 1 : 0;
}

int mcq_group_move_to(FigObject* group, const Vec2* position)
{
    McqGroupData* g = data_of(group);
    FigObject* question = g && member_count(g) > 0 ? g->members.members[0] : nullptr;
    Vec2 at{};
    if (!question || !acc_finite(position) || !obj_get_text_position(question, &at))
        return 0;
    // Keeps the offset between the question's anchor and the group's top left corner from the last
    // layout. With the group at (1, 5), the question at (1, 4.5) and a target of (3, 8), the
    // question goes to (3, 7.5). The answers follow in the next layout.
    const Vec2 moved = {at.x + position->x - g->x, at.y + position->y - g->y};
    return obj_set_text_position(question, &moved);
}

// ---- Typed setters --------------------------------------------------------------------------

int obj_set_mcq_mode(FigObject* obj, int32_t mode)
{
    // A negative mode is refused, while anything above 0 selects several answers.
    return mode >= 0 && mcq_group_set_type(obj, mode) ? acc_changed(obj) : 0;
}

int obj_set_mcq_flag(FigObject* obj, int32_t value)
{
    McqGroupData* g = data_of(obj);
    if (!g || value < 0)
        return 0;
    g->right_to_left = value > 0 ? 1 : 0;
    return acc_changed(obj);
}

int obj_set_mcq_answer_correct(FigObject* obj, int32_t i, int on)
{
    return mcq_group_set_correct(obj, i, on) ? acc_changed(obj) : 0;
}

int obj_mcq_add_answer(FigObject* obj)
{
    // The new state is unticked, not correct and has the value 0.
    return mcq_add_response(obj, 0, 0.0) ? acc_changed(obj) : 0;
}

int obj_mcq_remove_answer(FigObject* obj, int32_t i)
{
    return mcq_group_remove_answer(obj, i) ? acc_changed(obj) : 0;
}

FigObject* obj_create_dynamic_mcq(ObjectList* list)
{
    if (!list)
        return nullptr;
    // Created with no parents, as group_parents_valid demands, and without members: layouts return
    // 0 until the first one is linked.
    return obj_new(obj_record_size(sizeof(McqGroupData), KIND_MCQ_GROUP), list, KIND_MCQ_GROUP, 0, nullptr);
}

// ---- Family operations ----------------------------------------------------------------------

extern const QuestionServices mcqgroup_question_services;
// The extern declaration above gives this constant external linkage; a constexpr object alone
// would be visible in this source only.
constexpr QuestionServices mcqgroup_question_services = {score_of};

// Ends with a null. The several-answers key must stay first, as group_relation_key takes entry 0.
constexpr const char* kGroupRelationKeys[] = {"relation_mcq_multiple", nullptr};

// A group that takes several answers says so; a one-answer group keeps its
// kind's key.
static const char* group_relation_key(FigObject* obj)
{
    McqGroupData* d = obj_mcq_group_data(obj);
    return d && d->type == MCQ_SEVERAL_ANSWERS ? kGroupRelationKeys[0] : nullptr;
}

// Built at compile time, so the table is ready before any code runs at start-up. Operations not
// set here stay null.
constexpr FamilyOps mcqgroup_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = group_compute;
    ops.emit = group_emit;
    ops.meets_rect = group_meets_rect;
    ops.hit_part = group_hit;
    ops.parents_valid = group_parents_valid;
    ops.copy_data = group_copy_data;
    ops.free_data = group_free_data;
    ops.remove_member = group_remove_member;
    ops.describe = group_describe;
    ops.apply_description = group_apply_description;
    ops.relation_key = group_relation_key;
    ops.relation_keys = kGroupRelationKeys;
    return ops;
}();
