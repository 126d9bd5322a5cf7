// Writing a figure's objects as a figure command text with its view-state
// text, and reading such a text back into objects.
#pragma once

#include <cstdint>

#include "formats/io_envelope.h"
#include "formats/io_figure.h"

struct Figure;
struct FigObject;
struct ObjectList;
struct SerialMapEntry;
struct IdAllocator;

// ---- Writing -------------------------------------------------------------------------------

// Says for each object whether it is written (1) or left out (0).
typedef int (*IoObjectFilterFn)(FigObject* obj, void* data);
struct ObjectFilter {
    IoObjectFilterFn fn;
    void* data;
};

// Takes one chunk of text: 1 when it was kept.
typedef int (*IoTextSink)(const char* chunk, void* data);

// The context of one io_write_objects call.
struct FigureWriter {
    const ObjectFilter* filter;       // null writes every object
    int32_t short_codes;
    TextBuf record;                   // reused for every record of the write
    uint8_t build_from_parents;
    uint8_t assign_identifiers;
    IoTextSink sink;
    void* sink_data;
    IdAllocator* ids;                 // where assigned ids come from; may be null
};

// What io_write_filter decides by.
struct FigureWriteFilterData {
    Figure* fig;
    int32_t selection_only;
    uint8_t exclude_provisional;
    uint8_t exclude_calculator;
    uint8_t exclude_paste_sources;
    FigObject* const* paste_sources;  // the objects the paste records name, found once per write; may be null
    int32_t paste_source_count;
    uint8_t only_marked;
    int32_t state_mask;
};

// Writes the objects of the list (or the figure's own when null) and the
// view-state text as a new text block that holds exactly the text's bytes,
// not terminated (with raw set the block keeps its spare capacity); the
// caller frees it with mem_free. The list's writer options are set for the
// write and restored afterwards; the length becomes the figure's size hint
// of the mode. 1 with text and length; 0 with both cleared when an argument
// is missing, memory runs out or an object cannot be written.
int io_write_figure(ObjectList* list, const FigureWriteOptions* options, Figure* fig, int32_t* out_length,
                    char** out_text);
// Writes the figure command text of the list through the sink, each object
// after what it is built on: the opening tag, the records, the closing tag.
// Every object's serial is reset first and the written ones are numbered
// from 1. 1 when every chunk was taken; 0 for missing arguments, an object
// that cannot be written or a refused chunk (no closing tag then).
int io_write_objects(const ObjectFilter* filter, IoTextSink sink, ObjectList* list, void* sink_data);
// Writes one object after its parents, references and the objects that
// belong before it. 1 written; 0 already written; -1 a null object; -3 a
// creation record that cannot be built; -4 a refused chunk; or the failure
// of a parent handed up.
int io_write_object_tree(FigObject* obj, int32_t* counter, FigureWriter* writer);
// The filter of io_write_figure (data: FigureWriteFilterData): 1 to write
// the object, 0 to leave it out.
int io_write_filter(FigObject* obj, void* data);
// True for kinds whose objects can stand in a text without their parents,
// as a free record.
bool io_can_write_free(FigObject* obj);

// ---- Reading -------------------------------------------------------------------------------

// Reads a figure command text from the byte source into the list, one record
// at a time, and then finishes what needs every object (scripts re-pointed,
// identifiers and sequence numbers made unique, everything out of date).
// Objects of the serial map (optional) take their serials first, and records
// that would create them are skipped. 1 when the element was read to its
// closing tag, or when the source held no "<" at all; 0 on the first damaged
// or refused record, the objects read so far staying in the list.
int io_read_objects(ObjectList* list, IoByteSource source, void* source_data, const SerialMapEntry* map,
                    int32_t map_count, Figure* fig);
// Reads a figure text and its view-state text into the figure, keeping
// duplicates for the read, and adjusts the new objects by the options. 1
// when both texts were read; 0 otherwise or for a missing argument (objects
// read before a failure stay: the caller decides).
int io_read_figure(Figure* fig, int32_t length, const char* text, FigureReadOptions* options);
// Reads a figure text and its view-state text into the given list; the
// view commands act on that list's objects. 1 when both were read.
int io_read_figure_list(const char* text, int32_t length, ObjectList* list, Figure* fig, uint8_t keep_layer_mark);
