// Per-object view state and the figure's per-layer draw order.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct FigObject;

// Animation parameters of one object; an object without a record reads as
// all zero with the last field 1.
struct AnimationRecord {
    double value_a;
    int32_t word_a;
    double value_b;
    int32_t word_b;
    int32_t word_c;
};

// Start geometry of a drag or turn, kept by the pointer interaction until
// the gesture ends: owned blocks with their entry counts.
struct DragBuffers {
    Vec2* drag_vertices;
    int32_t drag_vertex_count;
    Vec2* drag_parent_positions;
    int32_t drag_parent_count;
    Vec2* drag_segments;         // two points per segment
    int32_t drag_segment_count;
};

// The view state of one object, made by the figure (in the object's own
// record when obj_new left room for it) and released by the figure's
// per-object clean-up (not by obj_delete).
struct ObjectState {
    AnimationRecord* animation;  // owned, null until stored
    void* text_cache;            // owned cached rich-text record of the text module
    int32_t draw_class;
    int32_t draw_slot;
    int32_t anim_words[4];       // animation and pulse machinery
    double draw_value1;
    double draw_value2;
    uint8_t draw_value1_on;
    uint8_t draw_value2_on;
    int32_t anim_counters[4];
    // Owned, null until a gesture first needs it: every object's record
    // holds its state, and few objects are ever dragged.
    DragBuffers* drag;
    Vec2* saved_position;        // a point's position, owned
};

// The state's drag buffers, made empty on first use; null for a null state
// or when memory runs out.
DragBuffers* obj_state_drag_buffers(ObjectState* state);
// Frees the three drag buffers with their record and leaves the state
// without them; does nothing for null.
void obj_state_free_drag_buffers(ObjectState* state);

// The objects of each layer in draw order.
struct DrawOrder {
    uint8_t order_valid;
    int32_t order_layer_count;
    int32_t* order_counts;        // owned
    FigObject*** order_objects;   // owned, each array owned
};
