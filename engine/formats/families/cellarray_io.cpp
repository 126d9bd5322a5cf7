// Creation records of tables: corner, size and the configuration text
// that holds the font, rows, columns and cells; and that text itself.
#include <cstring>

#include "formats/families/cellarray_config.h"
#include "formats/io_attribute_fields.h"
#include "formats/io_family_table.h"
#include "formats/io_number.h"
#include "formats/io_values.h"
#include "kernel/accessors.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/text_buf.h"
#include "kernel/util.h"
#include "objects/cfg_text.h"
#include "objects/table_kind.h"

namespace {

// ---- Sections read one after another ---------------------------------------------------------

// The body of the next section called name from *from on: 1 with the body
// and *from past it, 0 when there is none left, -1 when the text ends
// inside it or inside a quoted stretch (a quote or the closing parenthesis
// is missing). Names are looked for outside quotes only.
int next_section(const char** from, const char* name, TextBuf* body)
{
    const size_t length = std::strlen(name);
    // Tracks whether the scan is inside quotes, so a cell whose content reads "row(" does not
    // start a section.
    bool quoted = false;
    for (const char* p = *from; *p; ++p) {
        if (*p == '\\') {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // quoted stretch. A lone backslash at the end has nothing to skip, and stepping over
            // it would run past the terminator.
            if (!p[1])
                return quoted ? -1 : 0;
            ++p;
        } else if (*p == '"') {
            quoted = !quoted;
        } else if (!quoted && std::strncmp(p, name, length) == 0 && p[length] == '(') {
            // The parenthesis must follow the name at once, so "rows(" is not taken for a "row"
            // section.
            const char* open = p + length;
            // A closing parenthesis inside quotes is part of a value and does not end the section.
            const char* close = txt_first_unquoted(open + 1, [](char c) { return c == ')'; });
            if (!close)
                return -1;
            // Counts the characters between the parentheses: in "row(ab)" open is at 3 and close
            // at 6, which gives 2.
            const size_t n = size_t(close - open - 1);
            // The extra zeroed byte ends the copy, because buf_set is given no length.
            char* copy = static_cast<char*>(mem_alloc_zeroed(n + 1));
            if (!copy)
                return -1;
            std::memcpy(copy, open + 1, n);
            const int ok = buf_set(body, copy);
            mem_free(copy);
            *from = close + 1;
            return ok ? 1 : -1;
        }
    }
    // Ending inside quotes means a quote was never closed, which differs from simply finding no
    // further section.
    return quoted ? -1 : 0;
}

bool read_int(const char* text, int32_t* out)
{
    // The scan moves only this function's own copy of the pointer. A null text, as from an empty
    // buffer, reads as no number.
    return text && io_attr_scan_d(&text, out);
}

bool read_number(const char* text, double* out)
{
    return text && io_attr_scan_lf(&text, out);
}

template <class T>
bool append(T** items, int32_t* count, int32_t* room, const T& item)
{
    // Room grows from 0 to 16 and then doubles to 32, 64 and so on.
    if (*count == *room) {
        const int32_t wanted = *room < 16 ? 16 : *room * 2;
        // The result is kept apart until it is known to be there, so a failure leaves the list's
        // pointer, count and room unchanged.
        T* bigger = static_cast<T*>(mem_realloc(sizeof(T) * size_t(wanted), *items));
        if (!bigger)
            return false;
        *items = bigger;
        *room = wanted;
    }
    (*items)[(*count)++] = item;
    return true;
}

// What the text lists, in text order.
struct Entries {
    TableBand* rows = nullptr;
    int32_t row_count = 0, row_room = 0;
    TableBand* columns = nullptr;
    int32_t column_count = 0, column_room = 0;
    TableCell* cells = nullptr;
    int32_t cell_count = 0, cell_room = 0;

    // Owns the three lists and each cell's content, so every way out of the reading function
    // releases them. The counts must cover filled entries only; append keeps to this by raising
    // the count as it stores the item.
    ~Entries()
    {
        for (int32_t i = 0; i < cell_count; ++i)
            mem_free(cells[i].content);
        mem_free(rows);
        mem_free(columns);
        mem_free(cells);
    }
};

// Rows or columns: a section whose numbers do not read is passed over.
bool read_bands(const char* text, const char* name, const char* size_name, TableBand** bands, int32_t* count,
                int32_t* room)
{
    // Each pass starts again at the beginning of the text, so rows, columns and cells may be mixed
    // in any order.
    const char* from = text;
    TextBuf body{}, index{}, size{};
    bool ok = true;
    while (ok && next_section(&from, name, &body) == 1) {
        int32_t i = 0;
        double s = 0;
        // A section that lacks an attribute or holds no number is skipped with ok still true; only
        // a failed append makes the result false.
        if (cfg_get_attribute(body.data, "index", &index) && cfg_get_attribute(body.data, size_name, &size) &&
            read_int(index.data, &i) && read_number(size.data, &s))
            ok = append(bands, count, room, TableBand{i, s});
    }
    buf_free(&body);
    buf_free(&index);
    buf_free(&size);
    return ok;
}

// Cells: an index that is not "ROW,COLUMN" or a cut-off section fails.
bool read_cells(const char* text, Entries* e)
{
    const char* from = text;
    TextBuf body{}, index{}, content{};
    bool ok = true;
    int found = 0;
    while (ok && (found = next_section(&from, "cell", &body)) == 1) {
        int32_t row = -1, column = -1;
        const char* p = nullptr;
        // Each step needs the one before: "2,3" gives row 2 and column 3, while "2" alone stops at
        // the comma. Unlike a bad row or column, a bad cell ends the reading.
        ok = cfg_get_attribute(body.data, "index", &index) && (p = index.data) && io_attr_scan_d(&p, &row) &&
             io_attr_scan_comma(&p) && io_attr_scan_d(&p, &column) && row >= 0 && column >= 0 &&
             cfg_get_attribute(body.data, "content", &content);
        char* plain = nullptr;
        ok = ok && io_unescape_string(content.data ? content.data : "", &plain);
        ok = ok && append(&e->cells, &e->cell_count, &e->cell_room, TableCell{row, column, plain});
        // Once appended, the content belongs to the entries and is freed by their destructor; it
        // is freed here only when it did not get that far.
        if (!ok)
            mem_free(plain);
    }
    buf_free(&body);
    buf_free(&index);
    buf_free(&content);
    // The loop also ends on -1, so found tells a text read to its end from one cut off inside a
    // section.
    return ok && found == 0;
}

// The font of the first config section; missing or empty parts default.
void read_font(FigObject* table, const char* text)
{
    TextBuf body{}, value{};
    char* name = nullptr;
    char* style = nullptr;
    int32_t size = 0;
    if (cfg_get_section("config", text, &body, 0) && body.length > 0) {
        // The name is unescaped because the writer escapes it; the style is written and read as it
        // stands.
        if (cfg_get_attribute(body.data, "font_name", &value) && value.length > 0)
            io_unescape_string(value.data, &name);
        // Detaching hands the text over to style, which is why it is freed separately below.
        if (cfg_get_attribute(body.data, "font_style", &value) && value.length > 0)
            style = buf_detach(&value);
        // A size that is missing, unreadable or not positive becomes 0: "18" gives 18, "-4" gives
        // 0.
        if (!cfg_get_attribute(body.data, "font_size", &value) || !read_int(value.data, &size) || size <= 0)
            size = 0;
    }
    // Called even when there is no config section; null name, null style and size 0 then ask for
    // the defaults.
    table_set_font(table, name, style, size);
    mem_free(name);
    mem_free(style);
    buf_free(&body);
    buf_free(&value);
}

// ---- Writing the text --------------------------------------------------------------------------

bool put_attribute(TextBuf* out, const char* name, const char* value, bool first)
{
    // The value goes between the quotes unchanged, so text that may itself hold a quote has to
    // come through put_escaped.
    return (first || buf_append(",", out)) && buf_append(name, out) && buf_append("=\"", out) &&
           buf_append(value, out) && buf_append("\"", out);
}

bool put_escaped(TextBuf* out, const char* name, const char* value, bool first)
{
    char* escaped = nullptr;
    // An absent value is written as an empty one, so the attribute is still there for the reader,
    // which needs a cell's content.
    const bool ok = io_escape_string(value ? value : "", &escaped) && put_attribute(out, name, escaped, first);
    mem_free(escaped);
    return ok;
}

bool put_bands(TextBuf* out, const char* section, const char* size_name, const TableBand* bands, int32_t count)
{
    char index[16], size[IO_NUMBER_TEXT_SIZE];
    for (int32_t i = 0; i < count; ++i) {
        io_attr_int_text(bands[i].index, index);
        io_format_number(bands[i].size, nullptr, size);
        // Rows and columns share this form and differ only in the section name and in the size
        // attribute, height or width.
        if (!buf_append(section, out) || !buf_append("(", out) || !put_attribute(out, "index", index, true) ||
            !put_attribute(out, size_name, size, false) || !buf_append(");", out))
            return false;
    }
    return true;
}

bool put_cells(TextBuf* out, const TableStore* s)
{
    char row[16], column[16];
    for (int32_t i = 0; i < s->cell_count; ++i) {
        io_attr_int_text(s->cells[i].row, row);
        io_attr_int_text(s->cells[i].column, column);
        // The index is put together by hand because it joins two numbers in one pair of quotes:
        // row 2 and column 3 give index="2,3".
        if (!buf_append("cell(index=\"", out) || !buf_append(row, out) || !buf_append(",", out) ||
            !buf_append(column, out) || !buf_append("\"", out) ||
            !put_escaped(out, "content", s->cells[i].content, false) || !buf_append(");", out))
            return false;
    }
    return true;
}

// ---- Creation record -------------------------------------------------------------------------

bool table_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    if (kind != KIND_CELL_ARRAY)
        return false;
    *out = {0, 5};
    return true;
}

FigObject* table_construct(const CreationInput* in, RecordFields* f)
{
    if (in->kind != KIND_CELL_ARRAY)
        return nullptr;
    Vec2 corner{};
    double width = 0, height = 0;
    char* config = nullptr;
    // The text is the last field, so if a number before it fails there is nothing to free yet.
    if (!io_field_number(f, &corner.x) || !io_field_number(f, &corner.y) || !io_field_number(f, &width) ||
        !io_field_number(f, &height) || !io_field_string(f, true, &config))
        return nullptr;
    ObjectList* list = in->list;
    const int32_t before = list->count;
    FigObject* obj = obj_create_freecellarray(list);
    // The chain stops at the first refusal, so a table whose text does not read is given up even
    // though its corner and size were fine.
    const bool ok = obj && obj_set_cellarray_position(obj, &corner) && obj_set_cellarray_size(obj, width, height) &&
                    table_config_from_text(obj, config);
    mem_free(config);
    // This is also reached with a null obj, when the creation itself failed.
    return ok ? obj : io_refuse_new(list, obj, before);
}

bool table_write_values(TextBuf* record, FigObject* obj)
{
    const TableData* d = obj_table_data(obj);
    char* config = nullptr;
    // The config text stays null if the chain stops before it is made, so the one release below
    // serves success and failure alike.
    const bool ok = d && io_put_numbers(record, {d->x, d->y, d->width, d->height}) &&
                    table_config_to_text(obj, &config) && io_put_string_value(record, config, true);
    mem_free(config);
    return ok;
}

uint32_t table_write_rules(const FigObject*)
{
    // A table has no parents, so it is always written as a free-standing record.
    return IO_WRITE_FREE;
}

void table_offset(FigObject* obj, double dx, double dy)
{
    const TableData* d = obj_table_data(obj);
    // Only the corner moves; size and content are left as they are.
    const Vec2 corner = {d->x + dx, d->y + dy};
    obj_set_cellarray_position(obj, &corner);
}

}  // namespace

int table_config_to_text(FigObject* table, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    const TableData* d = obj_table_data(table);
    // A table without a content store cannot be written either, since its rows, columns and cells
    // are read from there.
    if (!d || !d->content)
        return 0;
    TextBuf text{};
    char size[16];
    io_attr_int_text(d->font_size, size);
    const bool ok = buf_append("config(", &text) && put_escaped(&text, "font_name", d->font_name, true) &&
                    put_attribute(&text, "font_style", d->font_style ? d->font_style : "", false) &&
                    put_attribute(&text, "font_size", size, false) && buf_append(");", &text) &&
                    put_bands(&text, "row", "height", d->content->rows, d->content->row_count) &&
                    put_bands(&text, "column", "width", d->content->columns, d->content->column_count) &&
                    put_cells(&text, d->content);
    // A text that failed part way is thrown away, so the caller gets a whole text or null.
    if (!ok || !text.data) {
        buf_free(&text);
        return 0;
    }
    *out = buf_detach(&text);
    return 1;
}

int table_config_from_text(FigObject* table, const char* text)
{
    if (!obj_table_data(table) || !text)
        return 0;
    // The old content goes first, so a text that fails later leaves an empty table and not the
    // former cells. The font is set next, before anything that can fail, and therefore holds even
    // then.
    table_load_content(table, nullptr, 0, nullptr, 0, nullptr, 0);
    read_font(table, text);
    Entries e;
    // The table is loaded only when all three lists were read; rows and columns from a text with a
    // bad cell do not reach it.
    return read_bands(text, "row", "height", &e.rows, &e.row_count, &e.row_room) &&
           read_bands(text, "column", "width", &e.columns, &e.column_count, &e.column_room) &&
           read_cells(text, &e) &&
           table_load_content(table, e.rows, e.row_count, e.columns, e.column_count, e.cells, e.cell_count);
}

extern constexpr FormatFamilyOps cellarray_format_ops = [] {
    // No attribute functions are set: font, bands and cells all travel inside the record's own
    // configuration string.
    FormatFamilyOps ops = {};
    ops.creation_shape = table_shape;
    ops.construct = table_construct;
    ops.write_values = table_write_values;
    ops.write_rules = table_write_rules;
    ops.offset = table_offset;
    return ops;
}();
