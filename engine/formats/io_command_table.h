// The names of the figure text: the command table (what each record creates
// or changes) and the attribute table of set_attributes records, each with a
// long name and a short code.
#pragma once

#include <cstddef>
#include <cstdint>

// Commands that change an existing object instead of creating one.
enum IoCommandType : int32_t {
    IO_CMD_SET_ATTRIBUTES = 1000,
    IO_CMD_SET_LINKS = 1001,
    IO_CMD_SET_PROPERTIES = 1002,
    IO_CMD_SET_C_PROPERTIES = 1003,
    IO_CMD_SET_NUMERIC_INFO = 1004,
};

// One row of the command table: an object kind (or an IoCommandType) and
// the build subtype of built kinds (0 otherwise).
struct IoCommandRow {
    int32_t type;
    int32_t subkind;
    const char* long_name;
    const char* short_code;
};

// One row of the attribute table.
struct IoAttributeRow {
    int32_t code;
    int32_t flag; // always 0
    const char* long_name;
    const char* short_code;
};

// The rows of the command table in their stored order (the order decides
// which of several rows with the same type is written); *count gets the
// number of rows, the ending row {-1, -1, "error", "kerror"} not counted.
// Never null; count may be null.
const IoCommandRow* io_command_rows(int32_t* count);
// The attribute rows ordered by short code, likewise without the ending row.
const IoAttributeRow* io_attribute_rows(int32_t* count);

// The long name (short_flag 0) or short code of the first row with that type
// and subkind; null when no row has them.
const char* io_command_name(int32_t type, int32_t subkind, int short_flag);
// 1 with the type and subkind of the first row that the name names, or 0
// with both set to -1 (also for a null name). Names compare byte for byte; a
// name beginning with "k" is sought among the short codes first, then among
// the long names, any other name among the long names only. type and
// subkind may be null.
int io_command_lookup(const char* name, int32_t* type, int32_t* subkind);
// The same for the length bytes at name, which need not be terminated (a
// name holding a zero byte names nothing; so does an empty one).
int io_command_lookup_span(const char* name, size_t length, int32_t* type, int32_t* subkind);

// The long name (short_flag 0) or short code of the attribute with that
// code; null when there is none.
const char* io_attribute_name(int32_t code, int short_flag);
// 1 with the attribute's code, or 0 with -1 (also for a null name). A name
// beginning with "a" is sought among the short codes first, then among the
// long names, any other name among the long names only. code may be null.
int io_attribute_lookup(const char* name, int32_t* code);
// The same for the length bytes at name, which need not be terminated (a
// name holding a zero byte names nothing; so does an empty one).
int io_attribute_lookup_span(const char* name, size_t length, int32_t* code);
