// The figure text as a whole: the options of a write and a read, the
// output and the byte source that the figure command text and the
// view-state text after it share, the serial lookups of a read, and the
// one-record writers and readers that the figure writer and reader call.
//
// Every object written or read is numbered 1, 2, ... in text order; the
// number is the object's text_number while the text is written or read, and
// every reference inside a figure text is such a number (a serial).
#pragma once

#include <cstdint>

#include "formats/io_envelope.h"
#include "kernel/text_buf.h"

struct Figure;
struct FigObject;
struct ObjectList;
struct ObjectStyle;

// ---- Options -------------------------------------------------------------------------------

// How io_write_figure writes.
struct FigureWriteOptions {
    int32_t short_codes;              // 0 long names (with line breaks), else short codes
    uint8_t raw;                      // no line breaks, spare capacity kept
    int32_t write_timer_values;       // numbersymbolvalue of "timer" numbers
    int32_t write_user_change_values; // numbersymbolvalue of "object_user_change" numbers
    int32_t selection_only;
    int32_t write_settings;           // layers and figure settings in the view-state text
    int32_t write_selection;          // a select command per selected object
    uint8_t exclude_paste_sources;
    uint8_t only_marked;              // only objects whose export mark is 1
    uint8_t build_from_parents;       // never free records
    uint8_t assign_identifiers;
    uint8_t mask_off_layer;           // off-layer objects marked masked by layer
    int32_t state_mask;               // not 0: only objects with one of its state bits
};

// How io_read_figure reads.
struct FigureReadOptions {
    uint8_t put_on_active_layer;
    uint8_t hide_by_layer;
    uint8_t inherit_owner_layers;
    const int32_t* layer_remap;       // (old id, new id) pairs ended by an old id 0; may be null
    uint8_t offset_present;
    double offset_x, offset_y;
    const char* name_in;
    char* name_out;                   // a copy of name_in after a successful read (freed by the caller)
};

// While a text is written the object list carries the writer's options:
// write_mode the short codes, write_flag_a assign identifiers, write_flag_b
// build from parents, write_flag_c the timer values and write_flag_d the
// user-change values.

// ---- Output and source ---------------------------------------------------------------------

// The text that io_write_figure builds.
struct FigureOutput {
    int32_t capacity;
    int32_t length;
    char* data;                       // owned; not terminated
    uint8_t line_breaks;              // "\r\n" after every chunk
    uint8_t mask_off_layer;
};

// Appends the chunk and, with line breaks on, "\r\n". Grows to the needed
// size plus 512 (below 1024), 1024 (below 2048), 2048 (below 4096) or 4096
// bytes, so the cost of a text stays linear in its length. 1; 0 for an empty
// or missing chunk, a missing output or no memory (the output unchanged).
int io_out_append(const char* text, void* output);

// The bytes from which a figure text and its view-state text are read.
struct CharSource {
    int32_t position;
    int32_t length;
    const char* data;
    uint8_t hide_by_layer;            // maskedlayer hides objects of the figure's own list
    uint8_t keep_layer_mark;          // maskedlayer keeps the masked-by-layer mark
};

// An IoByteSource over a CharSource: 1 with the next byte, 0 at the end or
// for a missing source or data.
int io_char_source_next(unsigned char* out, void* source);

// ---- Serials -------------------------------------------------------------------------------

enum { IO_SERIAL_CACHE_SIZE = 64 };

// A ring of the objects found last during one read, and optionally an
// index by serial (borrowed, kept by the reader as records create objects);
// both only speed up lookups. Zero it before use.
struct SerialCache {
    int32_t count;
    int32_t next;
    FigObject* entries[IO_SERIAL_CACHE_SIZE];
    FigObject* const* index;          // index[serial]; may be null
    int32_t index_count;              // entries of the index
};

// The object of the list whose text_number is the serial: the index entry
// when it still holds that serial, then the cached entries (the one stored
// last first), then the list from its start (what is found there is
// cached). Null for a serial below 1, a missing list
// or no such object.
FigObject* io_resolve_serial(SerialCache* cache, ObjectList* list, int32_t serial);
// The object of the list with that text number; null when none, for a
// number below 1 or a null list.
FigObject* obj_list_find_by_serial(ObjectList* list, int32_t serial);

// ---- Record writers ------------------------------------------------------------------------
// Each empties the record buffer and builds one record of the object (whose
// serial must be positive) into it. An empty buffer afterwards means that
// the object needs no such record. Short codes choose the command and
// attribute names.

// The creation record, or with free_flag the object's free record. 1 with a
// record; 0 when the object has no serial or no row in the command table,
// a parent has no serial, or free_flag is set for a kind without a free
// record.
int io_write_creation(TextBuf* record, FigObject* obj, int free_flag, int short_codes);
// set_attributes. 1 whenever the object has a serial (the buffer may stay
// empty), else 0. The list's write_flag_c and write_flag_d say whether the
// "timer" and "object_user_change" numbers get their value.
int io_write_attributes(TextBuf* record, FigObject* obj, int free_flag, int short_codes);
// set_links: the text references whose targets have serials. 1 whenever the
// object has a serial, else 0.
int io_write_links(TextBuf* record, FigObject* obj, int short_codes);
// set_numeric_info of a text zone that holds its own number. 1 whenever the
// object has a serial, else 0.
int io_write_numeric_info(TextBuf* record, FigObject* obj, int short_codes);
// set_properties (container_flag 0) or set_c_properties of a container's own
// list. 1 whenever the object has a serial, else 0.
int io_write_properties(TextBuf* record, FigObject* obj, int container_flag, int short_codes);

// ---- Record readers ------------------------------------------------------------------------

// What the record readers of one read share.
// The command a record names before its "(", blanks before the "("
// dropped: its type and subkind, -1 for a name that is no command.
struct RecordCommand {
    int32_t type;
    int32_t subkind;
    uint8_t blanks;  // the name had blanks before the "("
    const char* open; // the record's first "("; null when it has none
};

// What the record readers of one read share.
struct FigureReadContext {
    ObjectList* list;
    SerialCache cache;
    FigureTextVersion version;
    // The record being offered to the readers and its command, looked up
    // once for all of them; with a null record each reader looks it up.
    const char* command_record;
    RecordCommand command;
};

// The command of a record (-1 and -1 for none, or for a null record).
RecordCommand io_record_command(const char* record);

// Each takes one trimmed record ("NAME(...);" or without the ";") and
// answers 1 when it applied it (with the object in *out_object when given),
// 0 when the record is of another type, -1 when it is of its type but cannot
// be applied.
int io_read_creation(FigureReadContext* context, const char* record, FigObject** out_object);
int io_read_attributes(FigureReadContext* context, const char* record, FigObject** out_object);
// Fills the style of a kind whose fill cannot be switched off, as reading
// its attributes does: true when the style was changed (filled set to 1).
bool io_style_always_filled(const FigObject* obj, ObjectStyle* style);
// The same on an object read without any attributes, which so carries
// what a set_attributes record would have given it: 1 when its style was
// set, 0 when it needs none (or has one), -1 when the store is refused.
int io_fill_unattributed(FigObject* obj);
int io_read_links(FigureReadContext* context, const char* record);
int io_read_numeric_info(FigureReadContext* context, const char* record);
int io_read_properties(FigureReadContext* context, const char* record, int container_flag);
