// The style of what is selected, as the attributes panel, the style palette
// and the tokens panel show and change it: 24 attributes gathered over the
// selected objects into slots (agreeing, differing, or not applicable),
// handed out one at a time, and written back into every selected object.
// While a construction tool is current the same calls read and change the
// document's default style for what that tool builds.
#pragma once

#include <cstdint>

#include "objects/style_words.h"

struct DocRecord;
struct Figure;
struct FigObject;
struct ObjectDescriptor;

// The attribute codes; 0 is no attribute.
enum StyleAttributeCode : int32_t {
    STYLE_CODE_NONE = 0,
    STYLE_CODE_POINT_SHAPE = 1,
    STYLE_CODE_PEN_SIZE = 2,
    STYLE_CODE_ARROW_SHAPE = 3,
    STYLE_CODE_PEN_COLOR = 4,
    STYLE_CODE_FILLED = 5,
    STYLE_CODE_FILL_COLOR = 6,
    STYLE_CODE_TIMER_RUNS = 7,
    STYLE_CODE_ANIMATED = 8,
    STYLE_CODE_ANIMATION_VALUE = 9,
    STYLE_CODE_SLIDER_RANGE = 10,
    STYLE_CODE_SLIDER_DISCRETE = 11, // the slider's integer setting: snapping to its ticks (0 or 1)
    STYLE_CODE_SLIDER_TICKS = 12,    // the slider's option: its tick count
    STYLE_CODE_TOKEN_PARAMS = 13,
    STYLE_CODE_CONTAINER_PARAMS = 14,
    STYLE_CODE_CONTAINER_GRID = 15,
    STYLE_CODE_FONT_FACE = 16,
    STYLE_CODE_FONT_SIZE = 17,
    STYLE_CODE_BOLD = 18,
    STYLE_CODE_ITALIC = 19,
    STYLE_CODE_UNDERLINE = 20,
    STYLE_CODE_ALIGNMENT = 21,      // 0 left, 1 centre, 2 right, 3 justify
    STYLE_CODE_RIGHT_TO_LEFT = 22,
    STYLE_CODE_CHART_RANGE = 23,
    STYLE_CODE_CHART_SETTING = 24,  // the chart's integer setting: its free flag
    STYLE_CODE_COUNT = 25,
};

enum StyleValueKind : int32_t {
    STYLE_VALUE_NONE = 0,
    STYLE_VALUE_INTEGER = 1,
    STYLE_VALUE_REAL = 2,
    STYLE_VALUE_REALS = 3,
    STYLE_VALUE_COLOR = 4,
    STYLE_VALUE_TEXT = 5,
    STYLE_VALUE_INTEGERS = 6,
};

// The state bits; the merged states are 0, 1, 2, 5 and 6.
enum StyleAttributeState : uint32_t {
    STYLE_STATE_COMMON = 0x1,     // a value is present and every object agrees
    STYLE_STATE_MIXED = 0x2,      // the objects differ
    STYLE_STATE_CHANGEABLE = 0x4, // the selection can take a new value
};

// One attribute as the engine and the host exchange it. Only the field of
// value_kind carries meaning; kind 2 uses reals[0].
struct StyleAttribute {
    int32_t code;        // 0-24
    int32_t value_kind;  // StyleValueKind
    uint32_t state;      // StyleAttributeState bits
    int32_t integer;
    int32_t integers[2];
    double reals[2];
    double color[4];     // red, green, blue, alpha, each 0-1
    // In an applier's slot: owned by the slot. Handed to the host by
    // doc_get_style_attribute: borrowed from the slot or the document.
    char* text;
};

// One per document: the gathered style of the selection. Slot i carries
// code i; slot 0 carries no attribute.
struct StyleApplier {
    Figure* figure;  // not owned
    StyleAttribute slots[STYLE_CODE_COUNT];
};

// ---- The applier --------------------------------------------------------------------------

// A zeroed applier working on the figure, its slots reset; null when memory
// runs out. Free it with style_applier_free.
StyleApplier* style_applier_new(Figure* figure);
// Clears the applier's slots and frees it; null is allowed.
void style_applier_free(StyleApplier* applier);
// Gives slot i code i, state 0, no values and the code's value kind (freeing
// no texts: only for a fresh or cleared applier). Nothing for null.
void style_applier_reset_slots(StyleApplier* applier);
// Frees every slot's text and zeroes state and values, keeping code and
// value kind. Nothing for null.
void style_applier_clear(StyleApplier* applier);
// Gathers the style of the selection (selected objects but polygon edges,
// answer texts and actions) into the slots: the style parts when
// style_parts is set, the token and container parts when container_parts is
// set. Objects whose properties cannot be read are skipped. 0 for a null
// applier, a missing figure, a failed indexing or an empty selection (the
// slots then stay cleared); else 1.
int style_applier_collect(StyleApplier* applier, int style_parts, int container_parts);
// Merges one object's descriptor into the slots, code by code, for the
// codes that apply to the object. Nothing for a missing argument.
void style_applier_merge(StyleApplier* applier, FigObject* obj, const ObjectDescriptor* desc);
// Writes the attribute into every object of the figure's index (the
// selection as the last gathering left it). 1 when every object was read
// and, where the attribute applies, written; 0 when any failed (the others
// are still changed), for a null argument, a code outside 0-24 or an empty
// index.
int style_applier_apply(StyleApplier* applier, const StyleAttribute* attr);

// ---- Single attributes on a descriptor ---------------------------------------------------

// The descriptor parts that read and write the code, the identity part
// included; 0 for codes outside 1-24.
uint32_t style_attribute_parts(int32_t code);
// 1 when the code applies to the object as its descriptor (read with the
// code's parts) describes it; 0 otherwise and for a missing argument.
int style_attribute_applies(int32_t code, FigObject* obj, const ObjectDescriptor* desc);
// Writes the attribute's value into the descriptor. 1; 0 for a missing
// argument, a code outside 1-24 or when a text cannot be rewritten (the
// descriptor's text then stays).
int style_attribute_store(ObjectDescriptor* desc, const StyleAttribute* attr);

// ---- Document entry points -----------------------------------------------------------------

// Gathers the selection's style (style_applier_collect) when the figure is
// missing or the pointer tool is current; does nothing otherwise. 1, also
// for a null document.
int doc_collect_selection_style(DocRecord* doc, int style_parts, int container_parts);
// Clears attr's state and fills attr for its code: with the pointer tool
// current, from the gathered slot (1 for codes 0-24 whose slot carries a
// value kind, else 0); with another tool, from the document's default
// style for the tool's style class (1, state 5 where the class takes the
// attribute, else state 0; 0 when the tool has no style class). 0 for a
// null document or record. A text handed out is borrowed.
int doc_get_style_attribute(DocRecord* doc, StyleAttribute* attr);
// Applies attr: with the pointer tool current, to every selected object
// (one undo step when with_undo is set); with another tool, to the default
// style of the tool's style class where that class takes it. Raises 0x400.
// 1, whatever the single objects answered; 0 for a null document or record,
// or when another tool is current and has no style class.
int doc_apply_style_attribute(DocRecord* doc, const StyleAttribute* attr, int with_undo);
