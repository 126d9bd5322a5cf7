// The objects of a summary: the pictures of the documents with their type
// texts and titles, the navigation buttons of each page, the rubric tabs
// and the type buttons, and the removal of what an earlier summary made.

#include <charconv>
#include <cmath>
#include <cstring>

#include "document/action_args.h"
#include "document/summary_pages.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/media.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "kernel/strbuf.h"
#include "kernel/style.h"
#include "kernel/style_defaults.h"
#include "kernel/util.h"
#include "objects/action_script.h"
#include "objects/button_kind.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "objects/text_services.h"

namespace {

const char kPointName[] = "SummaryPoint";
const char kTypeTextName[] = "SummaryTypeText";
const char kTitleName[] = "SummaryTitle";
const char kTabName[] = "SummaryRubricTab";
const char kTypeButtonName[] = "SummaryTypeButton";
const char kTypeButtonTextName[] = "SummaryTypeButtonDisabled";
const char kOpenScriptStart[] = "onClick(open_document";

const int32_t kNavigationPixels = 48;
const double kTopReserve = 3.5;
const double kTypeButtonWidth = 4.0;
const double kTypeButtonHeight = 0.7;
const double kRed[4] = {1, 0, 0, 1};
const double kBlue[4] = {0, 0, 1, 1};

struct Navigation {
    const char* icon;
    const char* script;
    bool next;
};
const Navigation kNavigation[] = {
    {"previous_page_action", "onClick(goto_page(previous));", false},
    {"next_page_action", "onClick(goto_page(next));", true},
};

bool named(const FigObject* obj, const char* name)
{
    return obj && str_equal(obj->details->name, name);
}

// The point a medium hangs on when it is a free point of that name.
FigObject* holder_named(FigObject* media, const char* name)
{
    if (!obj_is_media(media))
        return nullptr;
    FigObject* holder = obj_get_parent(media, 0);
    return obj_is_free_point(holder) && named(holder, name) ? holder : nullptr;
}

// Deletes, one at a time, the object that pick chooses first in the list
// until it chooses none; a deletion may take others with it, so the list
// is walked afresh each time. The number of deletions.
template <class Pick>
int32_t delete_while(Figure* fig, Pick pick)
{
    int32_t deleted = 0;
    for (;;) {
        FigObject* victim = nullptr;
        for (FigObject* obj = fig->objects->first; obj && !victim; obj = obj->next)
            victim = pick(obj);
        if (!victim || !fig_delete_object(&victim, fig))
            return deleted;
        ++deleted;
    }
}

// What every object of a summary gets from the figure: its default style,
// the layer, its view state and the default locks.
bool adopt(Figure* fig, FigObject* obj, int32_t layer)
{
    fig_apply_default_style(fig, obj);
    if (!obj_add_layer(obj, layer) || !fig_init_object_state(obj, fig))
        return false;
    fig_apply_default_locks(obj, fig);
    return true;
}

void set_locks(Figure* fig, FigObject* obj, int move, int edit)
{
    fig_set_object_movelock(fig, obj, move);
    fig_set_object_editlock(fig, obj, edit);
}

// Drops a half-made object; nothing for null.
FigObject* discard(Figure* fig, FigObject* obj)
{
    if (obj)
        fig_delete_object(&obj, fig);
    return nullptr;
}

// The markup of the plain text in the face, style and size (the document's
// defaults for null and 0), with a word break before every multiple of
// wrap characters (0: none). The text is written as text, never read as
// markup. Null when memory runs out.
char* plain_markup(Figure* fig, const char* plain, const char* face, const char* style, double size, int32_t wrap)
{
    char* base = nullptr;
    if (!txt_make_markup(fig, "", face, style, size, &base))
        return nullptr;
    TextTree* tree = rtf_new();
    int32_t chars = 0;
    bool ok = tree && rtf_parse(tree, base) && (chars = rtf_replace_range(tree, 0, 0, plain ? plain : "")) >= 0;
    for (int64_t at = wrap; ok && wrap > 0 && at < chars; at += wrap)
        ok = rtf_add_word_break(tree, int32_t(at)) != nullptr;
    char* markup = nullptr;
    if (!ok || !rtf_write(tree, &markup))
        str_free(&markup);
    rtf_free(tree);
    mem_free(base);
    return markup;
}

// A new free text of the name on the layer, holding the markup at the
// point, in the colour (none: the default's), right to left when asked, and
// laid out. Null, with nothing left behind, when a step fails.
FigObject* new_text(Figure* fig, int32_t layer, const char* name, char* markup, Vec2 at, const double* color,
                    int32_t right_to_left)
{
    FigObject* text = markup ? obj_create_freetext(fig->objects) : nullptr;
    bool ok = text && obj_set_name(text, name) && txt_set_markup(text, markup) && txt_set_position(text, &at) &&
              adopt(fig, text, layer);
    mem_free(markup);
    if (ok && color)
        ok = txt_set_colors(fig, text, color, 0, nullptr);
    if (ok && right_to_left)
        ok = txt_set_right_to_left(fig, text, 1, 1);
    if (ok)
        ok = txt_layout(text, fig);
    return ok ? text : discard(fig, text);
}

// A hidden free point of the name carrying a medium of the picture, size
// and script. Null, with nothing left behind, when a step fails; the point
// in *out_point.
FigObject* new_picture(Figure* fig, int32_t layer, const char* point_name, Vec2 at, const char* picture,
                       const char* script, double w, double h, FigObject** out_point)
{
    FigObject* point = obj_create_freepoint(fig->objects, at.x, at.y);
    if (!point || !obj_set_name(point, point_name) || !adopt(fig, point, layer))
        return discard(fig, point);
    fig_set_object_masked(fig, point, 1);
    FigObject* media = obj_create_attachedmedia(fig->objects, point);
    bool ok = media && obj_set_media_size(media, w, h) && obj_set_media_file(media, picture) &&
              obj_set_script_text(media, script) && adopt(fig, media, layer);
    if (!ok)
        return discard(fig, point);
    *out_point = point;
    return media;
}

void set_unfilled(FigObject* obj)
{
    if (!obj->details->style)
        return;
    ObjectStyle style = *obj->details->style;
    style.filled = 0;
    obj_set_style(obj, &style);
}

// The characters of the title on one line of a picture w wide: as many as
// fit when the whole title measures title_width, at least 1; 0 (no break)
// when the title fits or cannot be measured.
int32_t title_wrap(double w, double title_width, int32_t chars)
{
    if (chars <= 0 || !(title_width > 0.0) || !std::isfinite(title_width))
        return 0;
    const double fit = w / title_width * chars;
    if (!std::isfinite(fit) || fit >= chars)
        return 0;
    return fit < 1.0 ? 1 : int32_t(fit);
}

double title_size(int32_t rows)
{
    return rows <= 1 ? 18.0 : rows == 2 ? 14.0 : 10.0;
}

FigObject* new_title(const SummaryEntry* entry, Vec2 centre, Figure* fig, int32_t layer, int32_t rtl,
                     int32_t rows, double w, double h)
{
    const char* title = entry->title ? entry->title : "";
    const double size = title_size(rows);
    double tw = 0.0, th = 0.0;
    txt_measure(fig, title, "Arial", "", size, &tw, &th);
    const int32_t wrap = title_wrap(w, tw, int32_t(str_utf8_length(title)));
    char* markup = plain_markup(fig, title, "Arial", "", size, wrap);
    FigObject* text = new_text(fig, layer, kTitleName, markup, Vec2{centre.x - w / 2, centre.y - h / 2}, nullptr, rtl);
    if (text)
        set_locks(fig, text, 1, 1);
    return text;
}

FigObject* new_type_text(const SummaryEntry* entry, Vec2 centre, Figure* fig, int32_t layer, int32_t titles,
                         int32_t rtl, double w, double h)
{
    const Vec2 at = {centre.x - w / 2, centre.y - h / 4 + (titles ? 0.075 * h : 0.0)};
    char* markup = plain_markup(fig, entry->type_label, nullptr, nullptr, 0, 0);
    FigObject* text = new_text(fig, layer, kTypeTextName, markup, at, kRed, rtl);
    if (text) {
        set_locks(fig, text, 1, 1);
        fig_set_object_masked(fig, text, 1);
    }
    return text;
}

// ---- The page ---------------------------------------------------------------------------------

struct PageFrame {
    double left, right, bottom, top;
    double button;           // the navigation buttons' side
};

bool page_frame(Figure* fig, const SummaryLayout* layout, PageFrame* out)
{
    Vec2 top_left, bottom_right;
    double button = 0.0;
    if (!fig_screen_point_to_world(0, 0, fig, &top_left) ||
        !fig_screen_point_to_world(layout->width_pixels, layout->height_pixels, fig, &bottom_right) ||
        !fig_pixels_to_length(&button, fig, kNavigationPixels))
        return false;
    *out = PageFrame{top_left.x, bottom_right.x, bottom_right.y, top_left.y, std::fabs(button)};
    const bool finite = std::isfinite(out->left) && std::isfinite(out->right) && std::isfinite(out->bottom) &&
                        std::isfinite(out->top) && std::isfinite(out->button);
    return finite && out->right > out->left && out->top > out->bottom;
}

struct Grid {
    double left, top;        // the grid's top left corner
    double cell_w, cell_h;
    double picture_w, picture_h;
};

Grid grid_of(const PageFrame& page, const SummaryLayout* layout)
{
    const double reserved_top = page.top - kTopReserve;
    const double reserved_bottom = page.bottom + page.button + 0.2;
    Grid g{};
    g.cell_w = (page.right - page.left) / layout->columns;
    g.cell_h = (reserved_top - reserved_bottom) / layout->rows;
    const double ratio = double(layout->width_pixels) / layout->height_pixels;
    if (g.cell_h <= 0.0)
        g.cell_w = g.cell_h = 0.0;
    else if (g.cell_w / g.cell_h > ratio)
        g.cell_w = g.cell_h * ratio;
    else
        g.cell_h = g.cell_w / ratio;
    g.left = page.left + (page.right - page.left - layout->columns * g.cell_w) / 2;
    g.top = reserved_bottom + layout->rows * g.cell_h;
    const double scale = layout->titles ? 0.75 : 0.9;
    g.picture_w = scale * g.cell_w;
    g.picture_h = scale * g.cell_h;
    return g;
}

// ---- Steps of the builder ---------------------------------------------------------------------

int32_t remove_earlier(Figure* fig)
{
    return delete_while(fig, [](FigObject* obj) -> FigObject* {
        if (obj_is_text(obj) && (named(obj, kTabName) || named(obj, kTypeButtonTextName) ||
                                 named(obj, kTypeTextName) || named(obj, kTitleName)))
            return obj;
        return holder_named(obj, kTypeButtonName);
    });
}

bool place_entries(Figure* fig, const SummaryLayout* layout, const Grid& g)
{
    bool changed = false;
    for (int32_t k = 0; k < layout->entry_count; ++k) {
        const SummaryEntry* entry = &layout->entries[k];
        const int32_t column = layout->right_to_left ? layout->columns - entry->column - 1 : entry->column;
        const Vec2 centre = {g.left + g.cell_w * column + g.cell_w / 2, g.top - g.cell_h * entry->row - g.cell_h / 2};
        int replaced = 0, done = 0;
        summary_place_entry(entry, centre, fig, entry->layer, layout->titles, layout->right_to_left, layout->rows,
                            &replaced, &done, g.picture_w, g.picture_h);
        changed = changed || replaced || done;
    }
    return changed;
}

FigObject* find_button(Figure* fig, int32_t layer, const char* script)
{
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
        const ButtonData* data = obj_button_data(obj);
        if (data && obj_in_layer(obj, layer) && str_equal(data->action_text, script))
            return obj;
    }
    return nullptr;
}

FigObject* new_button(Figure* fig, int32_t layer, const Navigation& nav, const PageFrame& page, bool rtl)
{
    const double size = page.button;
    double x = 0.0;
    if (rtl)
        x = nav.next ? page.left + 0.1 + size / 2 : page.left + 0.2 + 1.5 * size;
    else
        x = nav.next ? page.right - 0.1 - size / 2 : page.right - 0.2 - 1.5 * size;
    const Vec2 at = {x, page.bottom + 0.1 + size / 2};
    FigObject* button = obj_create_button_icon(fig->objects);
    bool ok = button && obj_set_button_icon(button, nav.icon) && obj_set_button_script(button, nav.script) &&
              btn_set_size(size, size, button) && btn_set_style(button, BUTTON_CLICK) &&
              btn_set_pressed(button, BUTTON_RELEASED) && obj_set_button_position(button, &at) &&
              adopt(fig, button, layer);
    if (!ok)
        return discard(fig, button);
    set_locks(fig, button, 1, 1);
    return button;
}

// Every page gets its two buttons once; a rebuild keeps them but shows
// them as the new page count asks, so that a page that is no longer the
// last one can be left forwards.
bool place_navigation(Figure* fig, const SummaryLayout* layout, const PageFrame& page)
{
    bool changed = false;
    for (int32_t i = 0; i < layout->page_count; ++i) {
        const int32_t layer = layout->page_layers[i];
        if (layer == 0)
            continue;
        for (const Navigation& nav : kNavigation) {
            FigObject* button = find_button(fig, layer, nav.script);
            if (!button && (button = new_button(fig, layer, nav, page, layout->right_to_left != 0)))
                changed = true;
            const bool end = nav.next ? i == layout->page_count - 1 : i == 0;
            if (button)
                fig_set_object_masked(fig, button, !layout->browse || end);
        }
    }
    return changed;
}

bool place_tabs(Figure* fig, const SummaryLayout* layout, const PageFrame& page)
{
    if (layout->rubric_count < 2 || !layout->rubric_names)
        return false;
    bool changed = false;
    const double y = page.bottom + 0.9 * (page.top - page.bottom);
    for (int32_t i = 0; i < layout->rubric_count; ++i) {
        const double x = layout->right_to_left ? page.right - 2 - 4.0 * i : page.left + 2 + 4.0 * i;
        char* markup = plain_markup(fig, layout->rubric_names[i], nullptr, nullptr, 0, 0);
        FigObject* tab = new_text(fig, layout->shared_layer, kTabName, markup, Vec2{x, y}, nullptr,
                                  layout->right_to_left);
        if (tab) {
            fig_set_object_movelock(fig, tab, 1);
            changed = true;
        }
    }
    return changed;
}

bool append_reference(StrBuf* buf, int32_t id)
{
    char digits[16];
    auto written = std::to_chars(digits, digits + sizeof digits, id);
    return buf_append_str(buf, "$") && buf_append_bytes(buf, digits, int32_t(written.ptr - digits)) &&
           buf_append_str(buf, ",");
}

// Appends the references of the type texts that show the type name (or,
// with others set, every other type text).
bool append_type_texts(Figure* fig, StrBuf* buf, const char* type_name, bool others)
{
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
        if (!obj_is_text(obj) || !named(obj, kTypeTextName))
            continue;
        char* plain = nullptr;
        txt_get_plain_text(obj, &plain, fig);
        const bool same = str_equal(plain ? plain : "", type_name ? type_name : "");
        mem_free(plain);
        if (same != others && (!obj_assign_id(fig->objects, obj) || !append_reference(buf, obj->id)))
            return false;
    }
    return true;
}

// "onClick(toggle_objects_visibility($a,$b,300));onClick(hide_objects($c,300));"
char* type_button_script(Figure* fig, const char* type_name)
{
    StrBuf buf{};
    const bool ok = buf_append_str(&buf, "onClick(toggle_objects_visibility(") &&
                    append_type_texts(fig, &buf, type_name, false) && buf_append_str(&buf, "300));") &&
                    buf_append_str(&buf, "onClick(hide_objects(") && append_type_texts(fig, &buf, type_name, true) &&
                    buf_append_str(&buf, "300));");
    if (!ok) {
        buf_free(&buf);
        return nullptr;
    }
    return buf.data;
}

bool place_type_button(Figure* fig, const SummaryLayout* layout, const PageFrame& page, int32_t t)
{
    const char* type_name = layout->type_names[t] ? layout->type_names[t] : "";
    const double x = page.left + double(t + 1) / (layout->type_count + 1) * (page.right - page.left);
    const double y = page.bottom + 0.05 * (page.top - page.bottom);
    char* script = type_button_script(fig, type_name);
    FigObject* point = nullptr;
    FigObject* media = script ? new_picture(fig, layout->shared_layer, kTypeButtonName, Vec2{x, y},
                                            layout->type_button_picture, script, kTypeButtonWidth,
                                            kTypeButtonHeight, &point)
                              : nullptr;
    mem_free(script);
    if (!media)
        return false;
    set_locks(fig, media, 1, 0);
    const Vec2 at = {x - 0.31 * double(std::strlen(type_name)) / 2, y - 0.35};
    char* markup = plain_markup(fig, type_name, nullptr, nullptr, 0, 0);
    if (!new_text(fig, layout->shared_layer, kTypeButtonTextName, markup, at, kBlue, 0))
        discard(fig, point);
    return true;
}

bool listed(const SummaryLayout* layout, const char* script)
{
    for (int32_t k = 0; k < layout->entry_count; ++k)
        if (str_equal(layout->entries[k].script, script))
            return true;
    return false;
}

int32_t remove_unlisted(Figure* fig, const SummaryLayout* layout)
{
    return delete_while(fig, [layout](FigObject* obj) -> FigObject* {
        FigObject* point = holder_named(obj, kPointName);
        const char* script = obj_action_script(obj);
        if (point && str_has_prefix(kOpenScriptStart, script, nullptr) && !listed(layout, script))
            return point;
        return nullptr;
    });
}

// True when the script reads as exactly one open_document command on a
// click whose one argument is the file.
bool reads_back(const char* script, const char* file)
{
    ActionTable table{};
    table.text = str_dup(script);
    bool ok = table.text && act_table_parse(&table) && table.count == 1 &&
              str_equal(table.entries[0].event, "onClick") && str_equal(table.entries[0].command, "open_document");
    int32_t id_count = 0, string_count = 0;
    int32_t* ids = nullptr;
    char** strings = nullptr;
    ok = ok && act_split_arguments(table.entries[0].arguments, &id_count, &ids, &string_count, &strings) &&
         id_count == 0 && string_count == 1 && str_equal(strings[0], file);
    mem_free(ids);
    act_free_strings(&strings, &string_count);
    act_table_clear(&table);
    return ok;
}

void report(Figure* fig, bool added, bool removed)
{
    if ((added || removed) && fig->event_hooks.changed)
        fig->event_hooks.changed(fig);
    if (added && fig->event_hooks.objects_changed_after_build)
        fig->event_hooks.objects_changed_after_build(fig);
}

bool layout_usable(const SummaryLayout* layout)
{
    return layout->rows > 0 && layout->columns > 0 && layout->width_pixels > 0 && layout->height_pixels > 0 &&
           layout->page_count >= 0 && layout->entry_count >= 0 && (layout->page_layers || !layout->page_count) &&
           (layout->entries || !layout->entry_count) && (layout->type_names || layout->type_count <= 0);
}

}  // namespace

char* summary_open_script(const char* file)
{
    if (!file || !*file)
        return nullptr;
    StrBuf buf{};
    bool ok = buf_append_str(&buf, "onClick(open_document(\"");
    for (const char* p = file; ok && *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F)
            ok = false;
        else if (c == '"' || c == '\\')
            ok = buf_append_bytes(&buf, "\\", 1) && buf_append_bytes(&buf, p, 1);
        else
            ok = buf_append_bytes(&buf, p, 1);
    }
    // What the script reader would make of it is the test: a file it would
    // read otherwise (a "$" reads as an object reference) is refused.
    if (!ok || !buf_append_str(&buf, "\"));") || !reads_back(buf.data, file)) {
        buf_free(&buf);
        return nullptr;
    }
    return buf.data;
}

FigObject* summary_find_media_by_script(FigObject* start, ObjectList* list, const char* script)
{
    if (!list || !script)
        return nullptr;
    for (FigObject* obj = start ? start->next : list->first; obj; obj = obj->next)
        if (obj_is_media(obj) && str_equal(obj_action_script(obj), script))
            return obj;
    return nullptr;
}

int summary_place_entry(const SummaryEntry* entry, Vec2 centre, Figure* fig, int32_t layer, int32_t titles,
                        int32_t right_to_left, int32_t rows, int* replaced, int* done, double width,
                        double height)
{
    if (replaced)
        *replaced = 0;
    if (done)
        *done = 0;
    if (!entry || !fig || !fig->objects || layer == 0 || !entry->picture_name || !*entry->picture_name ||
        !entry->script || !(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height))
        return 0;
    // Only a summary's own picture is replaced: an author's link to the
    // same document on a point of their own stays. A deletion may take
    // later objects with it, so the search starts over after each.
    int32_t removed = 0;
    FigObject* start = nullptr;
    while (FigObject* media = summary_find_media_by_script(start, fig->objects, entry->script)) {
        FigObject* point = holder_named(media, kPointName);
        if (!point) {
            start = media;
            continue;
        }
        if (!fig_delete_object(&point, fig))
            break;
        ++removed;
        start = nullptr;
    }
    if (replaced)
        *replaced = removed > 0;
    FigObject* point = nullptr;
    FigObject* media = new_picture(fig, layer, kPointName, centre, entry->picture_name, entry->script, width, height,
                                   &point);
    if (!media)
        return 0;
    set_locks(fig, point, 1, 1);
    set_locks(fig, media, 0, 1);
    set_unfilled(media);
    FigObject* type_text = nullptr;
    bool ok = !entry->show_type ||
              (type_text = new_type_text(entry, centre, fig, layer, titles, right_to_left, width, height));
    ok = ok && (!titles || new_title(entry, centre, fig, layer, right_to_left, rows, width, height));
    if (!ok) {
        discard(fig, type_text);
        discard(fig, point);
        return 0;
    }
    if (done)
        *done = 1;
    return 1;
}

int summary_build(Figure* fig, const SummaryLayout* layout)
{
    PageFrame page{};
    if (!fig || !fig->objects || !layout || !layout_usable(layout) || !page_frame(fig, layout, &page))
        return 0;
    const Grid grid = grid_of(page, layout);
    const bool removed = remove_earlier(fig) > 0;
    bool added = place_entries(fig, layout, grid);
    added = place_navigation(fig, layout, page) || added;
    added = place_tabs(fig, layout, page) || added;
    for (int32_t t = 0; t < layout->type_count; ++t)
        added = place_type_button(fig, layout, page, t) || added;
    const bool gone = remove_unlisted(fig, layout) > 0;
    report(fig, added, removed || gone);
    return 1;
}
