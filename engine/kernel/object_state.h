// Per-object view state and the figure's per-layer draw order.
#pragma once

#include <cstdint>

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

// The view state of one object, created by the figure and freed by the
// figure's per-object clean-up (not by obj_delete).
struct ObjectState {
    AnimationRecord* animation;  // owned, null until stored
    void* text_cache;            // owned cached rich-text record of the text module
    int32_t draw_class;
    int32_t draw_slot;
    int32_t anim_words[4];       // animation and pulse machinery
    uint8_t draw_value1_on;
    double draw_value1;
    uint8_t draw_value2_on;
    double draw_value2;
    int32_t anim_counters[4];
};

// The objects of each layer in draw order.
struct DrawOrder {
    uint8_t order_valid;
    int32_t order_layer_count;
    int32_t* order_counts;        // owned
    FigObject*** order_objects;   // owned, each array owned
};
