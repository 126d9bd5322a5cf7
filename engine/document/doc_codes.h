// The codes that the document core and its host share: the profile a
// document runs in and the dirty bits through which the core tells the host
// what changed. The host drains the bits after every input event, tick and
// command and turns each into its signals; nothing else reports a change.
#pragma once

#include <cstdint>

// Document profiles, from the most to the least the user may change.
enum DocProfile : int32_t {
    DOC_PROFILE_CREATOR = 0,
    DOC_PROFILE_EDITOR = 1,
    DOC_PROFILE_TRANSLATOR = 2,
    DOC_PROFILE_PLAYER = 3,
};

// Dirty bits drained by the host (doc_take_all_dirty_flags), each with what
// it tells the host.
enum DirtyFlags : uint32_t {
    DIRTY_CONTENT = 0x1,           // the figure changed: redraw
    DIRTY_TOOL = 0x2,              // the current tool changed
    DIRTY_CURSOR = 0x4,            // the pointer's shape may have changed (input, hover, overlays, tools)
    DIRTY_STRUCTURE = 0x8,         // pages or layers were reloaded or rearranged: read them all again
    DIRTY_PAGE_STATES = 0x10,      // page settings (view angles, locks, palette, calculator modes)
    DIRTY_PAGE_LIST = 0x20,        // another page became current, or pages were added, removed or moved
    DIRTY_PAGE_LAYERS = 0x40,      // the layers or contents of pages changed
    DIRTY_MEDIA = 0x80,            // the media list changed
    DIRTY_ACTIONS = 0x100,         // action requests wait in the queue
    DIRTY_SELECTION = 0x200,       // the selection changed
    DIRTY_SELECTION_VALUES = 0x400, // the values (styles, states) of the selection changed
    DIRTY_NEXT_PAGE = 0x800,       // the page turned forwards (the turn's effect)
    DIRTY_PREVIOUS_PAGE = 0x1000,  // the page turned backwards
    DIRTY_TEXT_CACHE = 0x2000,     // drop the cached text renderings
    DIRTY_PAGE_FORMAT = 0x4000,    // the page size or format changed
    DIRTY_RECORD_STATE = 0x8000,   // the sequence recording state changed
    DIRTY_PLAY_STATE = 0x10000,    // the sequence playing state changed
    DIRTY_MESSAGE = 0x20000,       // a message for the user is pending
    DIRTY_PAGE_TURN = DIRTY_NEXT_PAGE | DIRTY_PREVIOUS_PAGE,
    DIRTY_ALL = 0x3FFFF,
};
