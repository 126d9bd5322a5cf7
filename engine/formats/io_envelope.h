// The element that frames a figure text, and the cutting of the text into
// records: the opening tag with its version, records NAME(SERIAL,...); and
// the closing tag, read byte by byte from a source that may go on behind
// the closing tag (the view-state text follows there).
#pragma once

#include <cstdint>

// The tags the writer writes.
#define IO_FIGURE_OPEN_TAG "<rn_figure version=\"1.0.1.240\" format=\"1.0\">"
#define IO_FIGURE_CLOSE_TAG "</rn_figure>"

// The version and format read from an opening tag.
struct FigureTextVersion {
    int32_t major, minor, revision, build;
    int32_t format_major, format_minor;
};

// Hands out the next byte of a text: 1 with *out set, 0 at its end.
typedef int (*IoByteSource)(unsigned char* out, void* data);

// Reading state of one figure text. Zero it or use io_scanner_init.
struct FigureTextScanner {
    IoByteSource source;
    void* data;
    FigureTextVersion version; // 1.0.1.240 format 1.0 until a tag says more
    char* record;              // owned: the last record cut, terminated
    int32_t length;            // bytes of the record
    int32_t capacity;          // bytes allocated for the record
};

// Starts a scanner on a source; 0 for a missing scanner or source.
int io_scanner_init(FigureTextScanner* scanner, IoByteSource source, void* data);
// Frees the record text and zeroes the scanner.
void io_scanner_free(FigureTextScanner* scanner);

// Reads up to and through the opening tag: bytes before the first "<" are
// skipped, and a tag other than rn_figure (or the older tz_figure) is passed
// over. The tag's version ("a.b.c.d", or "a.b.c" with build 100) and format
// ("a.b") are stored; attributes that are missing or do not read keep
// 1.0.1.240 and 1.0. 1 when the tag was read; 0 when the source held no "<"
// at all (an empty figure); -1 when it ended after a "<" without a figure
// tag, or for a missing scanner.
int io_scan_open(FigureTextScanner* scanner);
// Cuts the next record into scanner->record: bytes below 32 are dropped;
// ";" ends the record outside double quotes and parentheses; quotes escaped
// by a backslash do not count; blanks at both ends are trimmed, the ";"
// stays. 1 with a record; 0 when the closing tag </rn_figure> (or
// </tz_figure>) was read instead, the source then standing right behind it;
// -1 when the text is damaged: it ends first, a ")" has no "(", a "<" cuts a
// record, the closing tag is wrong, or memory runs out.
int io_scan_record(FigureTextScanner* scanner);
