// Reading a figure text into a figure and writing a figure or its selection
// as text, with the requests and options that go with a read.
#pragma once

#include <cstdint>

struct Figure;
struct FigureReadOptions;
struct FigureWriteOptions;

// What a read into an existing figure asks for. All zero by default
// (fig_read_request_init); the texts are owned and freed by
// fig_read_request_free.
struct FigureReadRequest {
    uint8_t offset_present;            // move the read objects by the offset
    double offset_x, offset_y;
    uint8_t put_on_active_layer;       // without a layer map: read objects go to the active layer
    const int32_t* layer_map;          // (old id, new id) pairs ended by an old id 0; borrowed; may be null
    char* text;                        // name given to the read, or null
    char* result_name;                 // the name the read took, once it succeeded
};

// Zeroes the request: 1, or 0 for a missing request.
int fig_read_request_init(FigureReadRequest* request);
// Frees the request's texts and zeroes it: 1, or 0 for a missing request.
int fig_read_request_free(FigureReadRequest* request);
// Builds the reader's options from the request: its layer map, or without
// one the active layer when the request asks for it; its offset when it has
// one; a copy of its text as the name of the read. 1; 0 for a missing
// argument or when memory runs out (the options zeroed). Free the options
// with fig_read_options_free.
int fig_read_options_init(FigureReadOptions* options, const FigureReadRequest* request);
// Frees the texts that the options own and zeroes them: 1, or 0 for missing
// options.
int fig_read_options_free(FigureReadOptions* options);

// Reads the figure text into the figure with the pointer tool made current,
// hands the name the read took to the request and reports a change of the
// object count through the objects-changed hook. The reader's answer: 1 when
// the text was read; 0 for a missing argument, a request that already holds
// a result name, while a sequence is captured, or when the read fails.
int fig_merge_text(FigureReadRequest* request, Figure* fig, int32_t length, const char* text);
// The dynamic paste: re-creates the number displays that the last copy of
// the selection noted, with the request's offset, as fig_merge_text reads
// a text. 1 when every display was pasted; 0 for a missing argument, a
// request that carries a text or a result name, while a sequence is
// captured, or when the paste fails (the displays pasted before stay).
int fig_paste_snapshots(FigureReadRequest* request, Figure* fig);
// Writes the figure with the given options as a new text (mem_free): 1 with
// text and length; 0 with both cleared for a missing argument or a failed
// write.
int fig_write_text(const FigureWriteOptions* options, Figure* fig, int32_t* out_length, char** out_text);
// Writes the selected objects as a new text (mem_free) for the clipboard and
// notes the number displays it holds for the dynamic paste (the notes of an
// earlier copy are dropped in every case): 1 with text and length; 0 with both cleared for a missing argument, while
// a sequence is captured, when the current tool is not the pointer tool, or
// for a failed write.
int fig_write_selection_text(Figure* fig, int32_t* out_length, char** out_text);
