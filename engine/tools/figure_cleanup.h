// What the figure does for each object that a deletion removes, and the
// figure's small per-object lists (feedback segments, animated objects).
#pragma once

#include <cstdint>

#include "kernel/figure.h"

struct FigObject;

// The per-object clean-up handed to obj_delete; user data is the figure.
void fig_object_cleanup(FigObject* obj, void* figure);
// Deletes the object with everything built on it and clears the holder.
int fig_delete_object(FigObject** holder, Figure* fig);

int fig_add_feedback_segment(const FeedbackSegment* segment, Figure* fig);
int fig_add_animated_object(FigObject* obj, Figure* fig);
int fig_remove_animated_object(Figure* fig, FigObject* obj);

// Whether deleting the object also takes its otherwise unused free parents.
bool obj_deletes_free_parents(FigObject* obj);

// Takes an object's state bits off the figure's counts.
void fig_forget_object_flags(Figure* fig, FigObject* obj);
