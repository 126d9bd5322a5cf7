/*
 * Carries displayed numbers from a copy to a later paste by way of the figure's snapshot list. On
 * the copy side the copied text is read into a scratch object list, its objects are matched by id
 * with those of the figure, and each display found becomes one snapshot. On the paste side the
 * snapshots are replayed in order, each finding its number again by that id. The list is the only
 * state the two sides share, so collecting has to come first, and a failure on either side empties
 * it.
 */
#include "formats/io_dynpaste.h"

#include <cstring>
#include <string>

#include "formats/io_figure.h"
#include "formats/io_figure_text.h"
#include "kernel/accessors.h"
#include "kernel/box_objects.h"
#include "kernel/dispatch.h"
#include "kernel/dynpaste_list.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_style.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/util.h"
#include "objects/equation_labels.h"
#include "objects/slider_kind.h"
#include "objects/table_kind.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"

namespace {

// ---- Collecting ---------------------------------------------------------------------------

bool referred_by_fraction_term(FigObject* number)
{
    for (int32_t i = 0; i < obj_referrer_count(number); ++i)
        if (obj_is_fraction_term(obj_referrer_at(i, number)))
            return true;
    return false;
}

// A label or macro text shows a copied number only when it is selected and
// is no coordinate or equation label; a cell shows it always.
bool display_taken(Figure* fig, FigObject* display)
{
    if (obj_is_cell_text(display))
        return true;
    if (!obj_is_label(display) && !obj_is_macro_text(display))
        return false;
    return obj_is_selected(fig, display) && !obj_label_is_coordinates(display) &&
           !obj_label_is_line_equation(display) && !obj_label_is_circle_equation(display);
}

// Fills a snapshot on the stack and adds it to the figure's list. The id may be that of a number
// while position, style and text come from the display, so the two arguments can name different
// objects.
bool note(Figure* fig, int32_t id, FigObject* display, int32_t slot)
{
    ObjectSnapshot record;
    dynpaste_record_init(&record);
    record.object_id = id;
    record.slot = slot;
    Vec2 at{};
    obj_get_text_position(display, &at);
    record.x = at.x;
    record.y = at.y;
    // Kept because place_label projects the stored position only for displays that are not box
    // objects.
    record.box = obj_is_box_object(display) ? 1 : 0;
    fig_get_object_style(&record.style, fig, display);
    obj_get_text_content(display, &record.text);
    bool ok = fig_snapshots_add(fig, &record);
    dynpaste_record_clear(&record);
    return ok;
}

// The display in the figure of the copied number shown by the copied text.
bool note_number_shown_by(Figure* fig, FigObject* copy, FigObject* text)
{
    FigObject* number = obj_list_find_by_id(fig->objects, copy->id);
    if (!number)
        return true;
    // For a slider's value number the copied text gives way to a label that refers to the number,
    // the last one if there are several. The search below then looks for the kind of that label.
    if (obj_is_slider_value_number(number)) {
        for (int32_t i = 0; i < obj_referrer_count(number); ++i)
            if (obj_is_label(obj_referrer_at(i, number)))
                text = obj_referrer_at(i, number);
    }
    FigObject* display = nullptr;
    for (int32_t i = 0; i < obj_referrer_count(number) && !display; ++i)
        if (obj_referrer_at(i, number)->kind == text->kind)
            display = obj_referrer_at(i, number);
    // With no referrer of the wanted kind the first referrer of any kind stands in; display_taken
    // still decides whether it counts.
    if (!display && obj_referrer_count(number) > 0)
        display = obj_referrer_at(0, number);
    int32_t slot = 0;
    // A number without a usable display is passed over, not an error: false would end the whole
    // collection.
    if (!display || !display_taken(fig, display) || !obj_find_reference_slot(display, number, &slot))
        return true;
    return note(fig, copy->id, display, slot);
}

bool note_copy(Figure* fig, FigObject* copy)
{
    if (obj_slider_data(copy))
        return true;
    // A zone is noted under its own id, with slot 1, since it is itself the object that the pasted
    // label will show.
    if (obj_is_text_zone(copy)) {
        FigObject* zone = obj_list_find_by_id(fig->objects, copy->id);
        return !zone || note(fig, copy->id, zone, 1);
    }
    if (!obj_is_number(copy) || obj_is_fraction_bar_text(copy) || referred_by_fraction_term(copy))
        return true;
    // Each copied text that refers to the number leads to its own search, so one number can give
    // several snapshots.
    for (int32_t i = 0; i < obj_referrer_count(copy); ++i) {
        FigObject* text = obj_referrer_at(i, copy);
        if (obj_is_text(text) && !note_number_shown_by(fig, copy, text))
            return false;
    }
    return true;
}

// ---- Pasting ------------------------------------------------------------------------------

// The single selected table that is not edit-locked, when it has a cell
// selection: the table, with the selection's first cell.
FigObject* selected_table(Figure* fig, int32_t* row, int32_t* column)
{
    // With exactly one object selected, the loop can decide on the first selected one it meets.
    if (fig->count_selected != 1)
        return nullptr;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
        if (!obj_is_selected(fig, obj))
            continue;
        // Entries 0 and 2 are used as the first row and column, and values below 1 are raised to
        // 1: 0 and 3 give row 1, column 3.
        int32_t range[4] = {};
        if (!table_get_selection(obj, range) || fig_is_edit_locked(fig, obj))
            return nullptr;
        *row = range[0] < 1 ? 1 : range[0];
        *column = range[2] < 1 ? 1 : range[2];
        return obj;
    }
    return nullptr;
}

// The zone's look around one reference: its first FONT tag and the B, I,
// U and SUP marks it uses, or Arial 18 without a FONT tag.
std::string zone_markup(const char* text, int32_t slot)
{
    const std::string ref = "<REF ref=\"" + std::to_string(slot) + "\">-</REF>";
    const char* font = std::strstr(text, "<FONT");
    const char* font_end = font ? std::strchr(font, '>') : nullptr;
    if (!font_end)
        return "<FONT face=\"Arial\" size=\"18\">" + ref + "</FONT>";
    std::string out(font, size_t(font_end + 1 - font));
    // Marks are sought in the whole zone text. Each closing tag goes in front of the earlier ones,
    // so B and U open as B, U and close as U, B.
    static const char* const kMarks[] = {"B", "I", "U", "SUP"};
    std::string closing;
    for (const char* mark : kMarks) {
        if (std::strstr(text, ("<" + std::string(mark) + ">").c_str())) {
            out += "<" + std::string(mark) + ">";
            closing = "</" + std::string(mark) + ">" + closing;
        }
    }
    return out + ref + closing + "</FONT>";
}

// Expects record.slot to be the slot the number really has in text, because zone_markup writes it
// into the reference. Without stored text, or when setting it fails, the references are rebuilt
// instead; only if that fails too is the result false.
bool set_content(Figure* fig, FigObject* shown_number, FigObject* text, const ObjectSnapshot& record)
{
    bool set = false;
    if (record.text) {
        if (obj_is_text_zone(shown_number))
            set = obj_set_text_content(text, zone_markup(record.text, record.slot).c_str()) == 1;
        else
            set = obj_set_text_content(text, record.text) == 1;
    }
    return set || txt_rebuild_references(fig, text, 0) == 1;
}

void place_label(Figure* fig, FigObject* label, const ObjectSnapshot& record, const FigureReadOptions* options)
{
    Vec2 at = {record.x, record.y};
    if (!record.box)
        fig_project_point(&at, fig);
    // The offset is added after projection. Its vertical part is subtracted when y runs down: y
    // 100 with offset_y 5 becomes 95, otherwise 105.
    if (options && options->offset_present) {
        at.x += options->offset_x;
        at.y += fig->y_down ? -options->offset_y : options->offset_y;
    }
    obj_set_text_position(label, &at);
}

bool adopt(Figure* fig, FigObject* obj)
{
    return fig_adopt_new_object(fig, obj) == 1 && fig_register_object(obj, fig) == 1;
}

// One record: 1 when pasted. A number copy made here goes again when the
// step fails, taking its label along.
bool paste_record(Figure* fig, ObjectSnapshot& record, const FigureReadOptions* options, bool first)
{
    // The number may have been deleted since the copy, so it is looked up anew.
    FigObject* source = obj_list_find_by_id(fig->objects, record.object_id);
    if (!source)
        return false;
    int32_t row = 0, column = 0;
    FigObject* table = selected_table(fig, &row, &column);
    FigObject* shown = source;
    FigObject* copy = nullptr;
    FigObject* text = nullptr;
    if (table) {
        table_set_selection(table, row, column, row, column);
        // The column comes before the row here, the reverse of the call above.
        text = fig_create_cell(column, row, fig, table);
        if (text) {
            // Old content and references go first, so that the cell starts empty before the number
            // is added.
            obj_set_text_content(text, "");
            obj_remove_references(text);
        }
    } else {
        if (!(copy = obj_create_nb_copy(fig->objects, source)))
            return false;
        shown = copy;
        text = obj_create_gluetext(fig->objects, 1, &shown);
    }
    int32_t slot = record.slot;
    // REF_EXISTS is as good as REF_ADDED: the label was created with the number as its parent. The
    // slot is passed in as a wish and read back as the one obtained.
    const int added = text ? obj_add_reference(shown, text, &slot) : REF_INVALID;
    bool ok = added == REF_ADDED || added == REF_EXISTS;
    if (ok) {
        record.slot = slot;
        ok = set_content(fig, source, text, record);
    }
    if (ok && !table) {
        place_label(fig, text, record, options);
        // The number is adopted before the label that refers to it, and the first step to fail
        // skips the rest.
        ok = adopt(fig, copy) && adopt(fig, text) && fig_set_object_style(fig, &record.style, text) == 1;
        if (ok) {
            // The pasted labels become the selection.
            if (first)
                fig_select_all(fig, 0, 0);
            // Only the first record clears the selection, so three pasted records end with three
            // numbers and three labels selected.
            fig_select_object(fig, copy, 1);
            fig_select_object(fig, text, 1);
        }
    }
    if (ok)
        txt_update_layout(text, fig, 1);
    else if (copy)
        fig_delete_object(&copy, fig);
    return ok;
}

} // namespace

int dynpaste_collect(const char* text, Figure* fig, int32_t length)
{
    if (!fig)
        return 0;
    fig_snapshots_free(&fig->snapshots);
    if (!text || length <= 0)
        return 0;
    // The copied objects live in a list of their own, and the figure's objects are only looked up.
    // Snapshots refer to them by id, so the list can be freed whatever the outcome.
    ObjectList* list = obj_list_new();
    if (!list)
        return 0;
    list->keep_duplicates = 1;
    CharSource source = {};
    source.length = length;
    source.data = text;
    bool ok = io_read_objects(list, io_char_source_next, &source, nullptr, 0, nullptr) == 1;
    for (FigObject* copy = list->first; ok && copy; copy = copy->next)
        ok = note_copy(fig, copy);
    obj_list_free(&list);
    // A failure part of the way through drops the snapshots already noted, so a later paste never
    // sees half a copy.
    if (!ok)
        fig_snapshots_free(&fig->snapshots);
    return ok ? 1 : 0;
}

int dynpaste_apply(Figure* fig, const FigureReadOptions* options)
{
    if (!fig)
        return 0;
    int32_t layer = 0;
    if (fig_snapshot_count(fig) == 0 || !fig->objects || !fig_get_active_layer(fig, &layer)) {
        fig_snapshots_free(&fig->snapshots);
        return 0;
    }
    // Every record gets objects of its own, never an equal one found again.
    const uint8_t kept = fig->objects->keep_duplicates;
    // The flag belongs to the figure's list, so the old value is put back after the loop, which a
    // failing record also reaches.
    fig->objects->keep_duplicates = 1;
    bool ok = true;
    for (int32_t i = 0; i < fig_snapshot_count(fig) && ok; ++i)
        ok = paste_record(fig, fig->snapshots->items[i], options, i == 0);
    fig->objects->keep_duplicates = kept;
    // After success the snapshots stay, and the same copy can be pasted again.
    if (!ok)
        fig_snapshots_free(&fig->snapshots);
    return ok ? 1 : 0;
}
