// Figure command text from outside: the frame, the records and their
// values must never crash, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "formats/io_command_table.h"
#include "formats/io_envelope.h"
#include "formats/io_values.h"
#include "kernel/text_buf.h"
#include "kernel/util.h"
#include "objects/expr_value.h"

namespace {

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t position;
};

// Hands the scanner one byte per call. The position lives in the Bytes behind data, so each call
// resumes where the last one stopped; at the end it answers 0 and leaves out untouched.
int next_byte(unsigned char* out, void* data)
{
    Bytes* b = static_cast<Bytes*>(data);
    if (b->position >= b->size)
        return 0;
    *out = b->data[b->position++];
    return 1;
}

// Runs the value readers over one record and drops what they answer, so only their behaviour on
// odd input is exercised.
void read_values(const char* record)
{
    char name[64];
    const char* open = std::strchr(record, '(');
    // A record without a parenthesis gives length 0, so the empty name is looked up. Names of 64
    // characters or more skip the lookups, because name needs its last place for the terminator:
    // 63 is the longest that fits.
    size_t length = open ? static_cast<size_t>(open - record) : 0;
    if (length < sizeof name) {
        std::memcpy(name, record, length);
        name[length] = '\0';
        int32_t type = 0, subkind = 0;
        if (io_command_lookup(name, &type, &subkind))
            io_command_name(type, subkind, name[0] == 'k');
        int32_t code = 0;
        io_attribute_lookup(name, &code);
    }
    io_count_commas(record);
    const char* cursor = record;
    // The cursor goes in by address, so the string search and attribute loop below start from
    // wherever this call leaves it.
    io_parse_serial(1, &cursor);

    char* text = nullptr;
    const char* quote = std::strchr(record, '"');
    if (io_cut_last_string(quote ? quote : cursor, &text)) {
        char* plain = nullptr;
        // The text is unescaped and then escaped again, so the escaper and the unit reader both
        // get the plain form.
        io_unescape_string(text, &plain);
        char* again = nullptr;
        io_escape_string(plain, &again);
        ExprValue value = expr_value_zero();
        io_parse_unit(&value, plain);
        TextBuf unit{};
        io_format_unit(&unit, &value);
        buf_free(&unit);
        mem_free(again);
        mem_free(plain);
        mem_free(text);
    }

    const char *item, *value;
    int32_t item_length, value_length;
    // The limit of 4096 ends the loop even if a call keeps answering 1 without moving the cursor.
    for (int i = 0; i < 4096 && io_next_attribute(&cursor, &item, &item_length, &value, &value_length) == 1; ++i) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes bytes{data, size, 0};
    FigureTextScanner scanner;
    io_scanner_init(&scanner, next_byte, &bytes);
    if (io_scan_open(&scanner) == 1) {
        while (io_scan_record(&scanner) == 1)
            read_values(scanner.record);
    }
    io_scanner_free(&scanner);
    return 0;
}
