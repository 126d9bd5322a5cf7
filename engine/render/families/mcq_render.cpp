// Questions: frame and areas handed to the host's question slot as one
// record, the hovered and the held answers marked.
#include "render/families/mcq_render.h"

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/drag_record.h"
#include "kernel/figure.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/mcq_kind.h"
#include "render/draw_slots.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"
#include "render/render_widgets.h"

namespace {

// An unknown kind yields null; its area still goes into the record, just without a name. The names
// are literals, so free_texts leaves them alone.
const char* area_name(int32_t kind)
{
    switch (kind) {
    case MCQ_AREA_QUESTION: return "QUESTION_AREA";
    case MCQ_AREA_ANSWER: return "RESPONSE_AREA";
    case MCQ_AREA_BOX: return "RESPONSE_CHECKBOX";
    default: return nullptr;
    }
}

// Left-top, left-bottom, right-bottom, right-top, in view pixels as every
// widget record: the layout is in figure units.
void put_rect(const Figure* fig, double* out, const McqArea& a)
{
    const double left = fig_view_x(fig, a.left), right = fig_view_x(fig, a.right);
    const double top = fig_view_y(fig, a.top), bottom = fig_view_y(fig, a.bottom);
    const double c[8] = {left, top, left, bottom, right, bottom, right, top};
    for (int i = 0; i < 8; ++i)
        out[i] = c[i];
}

// The index alone is not enough: an answer and its checkbox share one answer_index and differ only
// in kind.
bool same_area(const McqArea& a, int32_t kind, int32_t index)
{
    return a.kind == kind && a.answer_index == index;
}

// The answer this question holds down under a press, or null.
const DragHandles* holding(Figure* fig, FigObject* question)
{
    // The result points into the figure's drag state and is not owned here. With no drag running,
    // or with another question's answer held, it is null.
    const DragState* d = fig->drag;
    return d && d->handles.answerObject == question ? &d->handles : nullptr;
}

void free_texts(QuestionDrawRecord* record)
{
    // Covers an entry whose copying stopped half way: the pointers not reached are still null from
    // the zeroed storage.
    for (int32_t i = 0; i < record->area_count; ++i) {
        QuestionDrawArea& a = record->areas[i];
        mem_free(a.text);
        mem_free(a.font_name);
        mem_free(a.font_style);
    }
}

bool fill_area(const Figure* fig, QuestionDrawArea* out, const McqArea& a, int32_t hovered,
               const DragHandles* held, bool reset)
{
    out->name = area_name(a.kind);
    out->round = a.round;
    out->font_size = a.font_size;
    put_rect(fig, out->corners, a);
    const bool hovering = hovered;
    const bool holds = held && same_area(a, held->answerPart, held->answerIndex);
    // Hovering and holding give the same state; only a held answer that is currently pressed gets
    // checked at this stage, before the stored mark is taken into account.
    out->state = hovering || holds ? 1 : 0;
    out->checked = holds && held->answerPressed ? 1 : 0;
    // The reset tool drops the hover and press marks here, ahead of the stored mark, so an answer
    // that is already checked still shows as checked.
    if (reset)
        out->state = out->checked = 0;
    // Marks a checked answer while a different area of the same question is held. The field is
    // only ever set to 1, so it relies on the record starting zeroed.
    if (held && !holds && a.answer_index >= 0 && a.checked)
        out->pressed_elsewhere = 1;
    // A press inverts the stored mark. A checked answer under a press has checked 1 from above and
    // turns to 0, while a checked answer left alone goes from 0 to 1. An unchecked one keeps the
    // press value.
    if (a.answer_index >= 0 && a.checked)
        out->checked = out->checked ? 0 : 1;
    // The first copy that fails skips the others, and the false result stops the caller from
    // drawing the record.
    return str_dup_to(a.text, &out->text) && str_dup_to(a.font_name, &out->font_name) &&
           str_dup_to(a.font_style, &out->font_style);
}

// Pointing at an answer lights its box: the box takes the answer's marks.
void light_box(QuestionDrawRecord* record, const McqArea* areas, int32_t kind, int32_t index)
{
    // Only the answer text lights its box; pointing at the box or the question text leaves the
    // records as fill_area made them.
    if (kind != MCQ_AREA_ANSWER || index < 0)
        return;
    // Finding the answer and marking the box are separate passes, because the box may stand before
    // or after its answer in the areas. Without a match the second pass does nothing.
    const QuestionDrawArea* answer = nullptr;
    for (int32_t i = 0; i < record->area_count; ++i)
        if (same_area(areas[i], MCQ_AREA_ANSWER, index))
            answer = &record->areas[i];
    for (int32_t i = 0; answer && i < record->area_count; ++i)
        if (same_area(areas[i], MCQ_AREA_BOX, index)) {
            record->areas[i].state = answer->state;
            record->areas[i].checked = answer->checked;
            record->areas[i].pressed_elsewhere = answer->pressed_elsewhere;
        }
}

void mcq_draw(RenderContext* ctx, FigObject* question, const ObjGeometry*, DrawStyle* style)
{
    render_question(ctx->figure, question, style, false);
}

}  // namespace

void render_question(Figure* fig, FigObject* question, DrawStyle* style, bool group)
{
    const int32_t slot = group ? DRAW_MCQ_FRAME : DRAW_MCQ_TEXT;
    if (!fig || !question || !style || !fig_has_draw_slot(fig, slot))
        return;
    Vec2 frame[4];
    int32_t count = 0;
    const McqArea* areas = obj_get_mcq_areas(question, &count);
    if (!areas || !obj_get_mcq_frame(question, frame))
        return;
    // Small questions need no heap. Both storages start zeroed, which fill_area and free_texts
    // depend on.
    QuestionDrawArea stack[QUESTION_STACK_AREAS] = {};
    QuestionDrawArea* drawn = count <= QUESTION_STACK_AREAS
                                  ? stack
                                  : static_cast<QuestionDrawArea*>(
                                        mem_alloc_zeroed(sizeof(QuestionDrawArea) * size_t(count)));
    if (!drawn)
        return;
    QuestionDrawRecord record = {};
    for (int i = 0; i < 4; ++i) {
        record.frame[2 * i] = fig_view_x(fig, frame[i].x);
        record.frame[2 * i + 1] = fig_view_y(fig, frame[i].y);
    }
    record.areas = drawn;
    const bool hovered = fig->hover_widget == question;
    const DragHandles* held = holding(fig, question);
    // Read once for the whole question, so every area is filled under the same tool.
    const bool reset = fig->current_tool == TOOL_CMD_RESETABLE_CHOOSE;
    bool ok = true;
    for (int32_t i = 0; ok && i < count; ++i) {
        const bool over = hovered && same_area(areas[i], fig->hover_widget_part, fig->hover_widget_index);
        ok = fill_area(fig, &drawn[i], areas[i], over, held, reset);
        // Counted even when the fill failed, so that free_texts also reaches the texts that entry
        // had already copied.
        record.area_count = i + 1;
    }
    if (ok) {
        // Runs after all areas are filled, since it copies finished marks. A held answer takes
        // precedence: while it is down, its box is lit and not that of the answer under the
        // pointer.
        if (held)
            light_box(&record, areas, held->answerPart, held->answerIndex);
        else if (hovered)
            light_box(&record, areas, fig->hover_widget_part, fig->hover_widget_index);
        if (group)
            fig_draw_mcq_frame(fig, &record, style);
        else
            fig_draw_mcq_text(fig, &record, style);
    }
    // The texts and the areas live only as long as the slot call, so a receiver that needs them
    // later has to copy them. This also runs when filling failed and nothing was drawn.
    free_texts(&record);
    if (drawn != stack)
        mem_free(drawn);
}

extern const RenderFamilyOps mcq_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = mcq_draw;
    return ops;
}();
