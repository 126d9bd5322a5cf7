// The built-in scenes of the virtual instruments, the contact shadow and the
// missing-model placeholder, and the light description that fills the
// OpenGL light table. Loaded once at start-up, freed at exit.
#pragma once

#include <cstddef>
#include <cstdint>

struct ModelScene;

// The process-wide scene slots, in the order instruments_load takes their
// texts.
enum InstrumentSlot : int32_t {
    INSTRUMENT_COMPASSES = 0,      // "compasses.xml": the posed virtual compass
    INSTRUMENT_MODEL_NOT_FOUND,    // "model-not-found.xml": stands in for a missing model
    INSTRUMENT_RULER,              // "ruler.xml"
    INSTRUMENT_DRAFT,              // "draft.xml": the set square
    INSTRUMENT_PROTRACTOR,         // "protractor.xml"
    INSTRUMENT_DISTRIBUTOR,        // "distributor.xml": the contact shadow
    INSTRUMENT_SLOT_COUNT
};

// Fills every empty scene slot whose text is given (a null or empty text, as
// from a file that could not be opened, leaves the slot as it is) with scene_read of it; a slot that holds a
// scene keeps it. Then clears the light table with its material specular
// colour and shininess and reads the light description into it (a null
// text leaves every light off). 1 when every given text was read and the
// light description parsed; 0 when a scene could not be made (no memory) or
// the light description is malformed (the lights read before the fault stay).
int instruments_load(const char* compasses, size_t compasses_length, const char* model_not_found,
                     size_t model_not_found_length, const char* ruler, size_t ruler_length, const char* draft,
                     size_t draft_length, const char* protractor, size_t protractor_length,
                     const char* distributor, size_t distributor_length, const char* lights,
                     size_t lights_length);
// Frees the six scenes and empties their slots, and frees the drawing
// caches kept process-wide (built again on next use). Safe to call twice.
void instruments_free(void);
// The scene in a slot; null when it is empty or the slot is outside the
// table.
const ModelScene* instruments_scene(int32_t slot);

// Reads a light description into the process-wide light table after
// clearing it. A `light` whose id is missing or outside 0 to 7 is read into
// nothing. 1 when the text parsed; 0 for a null text or a malformed one (the
// lights read before the fault stay).
int instruments_read_lights(const char* text, size_t length);
