// The document's arrangement commands: aligning, distributing, mirroring
// and scattering the selection, each applying form one undo step.
#pragma once

#include <cstdint>

struct DocRecord;

// 1 when the align or distribute mode (1-8) would move the selection; 0
// while the figure captures the pointer, for a null record or a bad mode.
int doc_can_align(DocRecord* doc, int32_t mode);
// What the arrangement menu shows, from one walk of the selection and one
// of the draw order, each stopping once its answers are known: each as
// the question asked alone answers.
struct DocArrangeAnswers {
    int32_t align[8];    // doc_can_align of mode index + 1
    int32_t swap_x;      // doc_can_swap 5
    int32_t swap_y;      // doc_can_swap 6
    int32_t to_front;    // doc_can_change_z_order 1
    int32_t to_back;     // doc_can_change_z_order 2
};
// Fills out: 1; every answer 0 while the figure captures the pointer. 0
// (out zeroed when given) for a null record, figure or out.
int doc_arrange_answers(DocRecord* doc, DocArrangeAnswers* out);
// Aligns or distributes the selection as one undo step: 1 when handled
// (also with nothing to move), 0 for a null record or a bad mode.
int doc_align_selection(DocRecord* doc, int32_t mode);
// 1 when mirroring across the x axis (5) or the y axis (6) would move the
// selection; 0 while capturing, for a null record or another mode.
int doc_can_swap(DocRecord* doc, int32_t mode);
// Mirrors the selection (5 or 6) as one undo step: 1 when something moved,
// 0 when nothing did or for a bad record or mode.
int doc_swap_selection(DocRecord* doc, int32_t mode);
// 1 when the selection holds overlapping widgets that a scatter would move
// apart; 0 while something is scattered or for a null record.
int doc_can_scatter(DocRecord* doc);
// True while the figure holds scattered objects.
bool doc_is_scattered(DocRecord* doc);
// Makes the pointer tool current and scatters the selection's overlapping
// widgets. animate 0 moves them at once as one undo step; 1 glides them,
// which makes no undo step. 1 when something moved, else 0.
int doc_scatter(DocRecord* doc, int32_t animate);
// Makes the pointer tool current and puts the scattered objects back,
// emptying the scatter list; animate as doc_scatter. 1 when something
// moved, 0 when nothing did or nothing was scattered.
int doc_unscatter(DocRecord* doc, int32_t animate);
