// Which family of events an indexed object's script answers: the view
// tells buttons from other objects by it, and the action dialog and the
// object menu offer that family's events.
#pragma once

#include <cstdint>

struct DocRecord;

// Event families of a script slot, one bit each.
enum ObjectEventKind : int32_t {
    EVENT_KIND_NONE = 0,
    EVENT_KIND_CONDITION = 0x1,      // action objects: onTrue, onFalse
    EVENT_KIND_PUSH_BUTTON = 0x2,    // onClick
    EVENT_KIND_TOGGLE_BUTTON = 0x4,  // onDown, onUp
    EVENT_KIND_RADIO_BUTTON = 0x8,   // onDown, onUp
    EVENT_KIND_NUMBER = 0x20,
    EVENT_KIND_QUESTION = 0x40,      // answers of a multiple-choice question
    EVENT_KIND_COORDSYS = 0x100,
    EVENT_KIND_TEXT_ZONE = 0x200,
    EVENT_KIND_CLICKABLE = 0x400,    // any other object with a script slot
};

// The event family (ObjectEventKind) of the script slot of the object at
// the index position: a button by its type (0, 1, 2 give 0x2, 0x4, 0x8),
// other objects by what they are. EVENT_KIND_NONE for an object without a
// script slot, a missing document, an invalid position or a failed read.
int32_t doc_get_indexed_object_event_kind(DocRecord* doc, int32_t position);
