// The view-state text: the element that follows a figure command text in the
// same stream and carries what the commands leave out, the state bits and
// animation settings of each object and, when asked, the figure's layers and
// display settings. Objects are named by the serials (text_number) that the
// figure text before it just gave them.
//
// Element: <tz_view version="1.0.1" format="1.0"> then one NAME(ARGS);
// command per chunk, then </tz_view>.
#pragma once

#include <cstdint>

#include "formats/io_figure.h"

struct Figure;
struct FigObject;
struct ObjectList;

#define IO_VIEW_OPEN_TAG "<tz_view version=\"1.0.1\" format=\"1.0\">"
#define IO_VIEW_CLOSE_TAG "</tz_view>"

// What one read of a view-state text keeps: the version and format of its
// tag (1.0.1 and 1.0 until the tag says more) and the object found last,
// where the next object search starts. Zero it before use.
struct ViewReadState {
    int32_t version_major, version_minor, version_revision;
    int32_t format_major, format_minor;
    FigObject* last_found;
};

// ---- Writing -------------------------------------------------------------------------------

// Writes the whole element into the output, one chunk per tag and command:
// the per-object commands of every object of the list (null for the
// figure's own) with a positive serial, in list order, then the figure
// settings when options->write_settings is set. Long names when
// options->short_codes is 0, else short codes. 1; 0 for a missing output,
// figure or options, or when the output cannot grow (the element is then
// incomplete).
int io_write_view(FigureOutput* out, Figure* fig, const FigureWriteOptions* options, ObjectList* list);
// Writes the per-object commands of one object: its state bits (select only
// with options->write_selection; maskedlayer also for an object on no
// drawable layer when options->mask_off_layer or out->mask_off_layer is
// set), its animation record, and the unmask and moveunlock exceptions by
// which a facet or a naming label differs from the object it follows. 1
// (also when nothing needed writing); 0 for a missing argument, an object
// without a positive serial, or when the output cannot grow.
int io_write_object_view(FigureOutput* out, Figure* fig, const FigureWriteOptions* options, FigObject* obj);
// Writes the figure settings: each layer, zoom, origin, view size,
// background colour and the figure's modes and calculator settings. 1; 0
// for a missing argument or when the output cannot grow.
int io_write_view_settings(FigureOutput* out, Figure* fig);

// ---- Reading -------------------------------------------------------------------------------

// Reads the next view-state element from the source and runs its commands
// on the list (null for the figure's own); commands that cannot be applied
// are dropped. 1 when the element was read to its closing tag, or when the
// source holds no further "<" (no view-state text at all); 0 when the
// source ends after a "<" before a view-state tag, a tag or command runs
// over 1023 bytes, a ")" has no "(", the closing tag is missing or wrong,
// or for a missing figure or source.
int io_read_view(Figure* fig, CharSource* source, ObjectList* list);
// Runs one command ("NAME(ARGS);") on the list (null for the figure's own).
// While the list is another than the figure's own, the figure's
// reading_other_list mark is set and no object found earlier is reused.
// hide_by_layer lets maskedlayer hide objects of the figure's own list;
// keep_layer_mark lets it set the masked-by-layer mark. 1 when the command
// was applied, skipped because the figure's serial map holds its object's
// serial, or is set_trackingmode (accepted and ignored); 0 for an unknown
// name, a missing "(" or ");", an unreadable number, a serial that names no
// object, a setter that refuses the change, or a missing figure, command or
// state.
int io_run_view_command(ObjectList* list, const char* command, Figure* fig, ViewReadState* state,
                        uint8_t hide_by_layer, uint8_t keep_layer_mark);
// The object of the list whose text_number is the serial: the search starts
// at the object found last (when it belongs to the list) and walks on, then
// walks the list from its start; what is found is kept in the state (which
// may be null). Null for a serial below 1, a missing list or no such object.
FigObject* io_view_find_object(int32_t serial, ObjectList* list, ViewReadState* state);
