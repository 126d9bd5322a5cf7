/*
 * Reads and changes a document record's descriptive data, settings, page size and profile, and
 * carries what concerns drawing or editing on to its figure. Setters compare first, so that
 * storing an equal value does not set forced_modified; dirty bits are raised separately, in places
 * even without a change. Two small helpers taking a pointer to member serve the plain settings and
 * the figure modes, and one list of text slots serves comparing, copying and freeing the property
 * texts. Page size flows from centimetres to pixels to the figure's view and origin, so the record
 * is stored before the figure is fitted.
 */
#include "document/doc_properties.h"
#include "document/selection_props.h"

#include <cmath>
#include <cstring>

#include "document/doc_lifecycle.h"
#include "document/doc_tick.h"
#include "document/page_layers.h"
#include "kernel/accessors.h"
#include "kernel/clock.h"
#include "kernel/figure.h"
#include "kernel/figure_settings.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "tools/tool_collect.h"
#include "tools/tool_hover.h"

namespace {

const uint32_t kPageFormatBits = DIRTY_PAGE_FORMAT | DIRTY_STRUCTURE;
const uint32_t kRevealBits = DIRTY_TEXT_CACHE | DIRTY_CONTENT;

// One profile's keyword, permission mask and event filter. The row's index in the table is the
// profile number itself, so reordering rows would change what stored numbers mean.
struct ProfileRow {
    const char* keyword;
    int32_t mask;
    const char* event_filter;
};

// By profile, creator first. A translator only fills in texts, so of the
// objects' scripts only those that run on entering a page fire.
const ProfileRow kProfiles[] = {
    {"creator", PERMISSIONS_CREATOR, nullptr},
    {"editor", PERMISSIONS_EDITOR, nullptr},
    {"traductor", PERMISSIONS_TRANSLATOR, "onEnter"},
    {"player", PERMISSIONS_PLAYER, nullptr},
};
const int32_t kProfileCount = sizeof kProfiles / sizeof kProfiles[0];

// Bounds check for a profile number: 2 gives the "traductor" row, while -1 or 4 gives null.
// Callers pick their own fallback for null.
const ProfileRow* profile_row(int32_t profile)
{
    return profile >= 0 && profile < kProfileCount ? &kProfiles[profile] : nullptr;
}

// The owned texts of a property block that doc_set_properties replaces, in
// field order.
const int kTextCount = 9;
// Hands out the addresses of the text pointers rather than the texts, so callers can replace or
// free them in place. Index i means the same field in any two blocks, which the pairing of
// sources, copies and targets depends on. A new text needs both a new entry and a higher
// kTextCount: raising the count alone would leave a null slot that callers dereference.
void text_slots(DocProperties* props, char** slots[kTextCount])
{
    char** all[kTextCount] = {&props->title,     &props->description,          &props->rubric,
                              &props->type,      &props->keywords,             &props->rubric_list,
                              &props->type_list, &props->rubric_generation_list, &props->type_generation_list};
    for (int i = 0; i < kTextCount; ++i)
        slots[i] = all[i];
}

// Compares just the fields doc_set_properties stores. A block that differs in score or clock alone
// therefore counts as the same.
bool same_properties(DocProperties* stored, DocProperties* given)
{
    char** a[kTextCount];
    char** b[kTextCount];
    text_slots(stored, a);
    text_slots(given, b);
    for (int i = 0; i < kTextCount; ++i)
        if (!str_equal(*a[i], *b[i]))
            return false;
    return stored->rubric_generation == given->rubric_generation &&
           stored->type_generation == given->type_generation;
}

// Also used on a partly filled array after a failed copy, where the later entries are still null.
void free_texts(char** texts, int count)
{
    for (int i = 0; i < count; ++i)
        str_free(&texts[i]);
}

// Shared body of the plain settings; the pointer to member picks the field. Values are compared as
// given, so going from 1 to 2 counts as a change and marks the document. No dirty bit is raised
// here.
int set_setting(DocRecord* doc, int32_t DocSettings::*field, int32_t value)
{
    if (!doc)
        return 0;
    if (doc->settings.*field != value) {
        doc->settings.*field = value;
        doc->forced_modified = 1;
    }
    return 1;
}

int32_t get_setting(DocRecord* doc, int32_t DocSettings::*field)
{
    return doc ? doc->settings.*field : 0;
}

// Stores a figure mode as 0 or 1 and raises its bits.
int set_figure_mode(DocRecord* doc, int32_t Figure::*field, int32_t on, uint32_t bits)
{
    // The figure test covers the record as well: doc->dirty is written below with no other check,
    // which relies on doc_get_figure answering null for a null record.
    Figure* fig = doc_get_figure(doc);
    if (!fig)
        return 0;
    // Stored without comparing, so the bits are raised even when the mode already had this value.
    // forced_modified is left alone: these modes do not count as a change to save.
    fig->*field = on ? 1 : 0;
    doc->dirty |= bits;
    return 1;
}

// A collected list of names, or null when it is empty.
char* collected(DocRecord* doc, int (*collect)(ObjectList*, char**))
{
    Figure* fig = doc_get_figure(doc);
    char* names = nullptr;
    if (!fig || !fig->objects || !collect(fig->objects, &names))
        return nullptr;
    // An empty list is turned into null, so a caller has a single "none" case and nothing to free
    // for it. The return relies on str_free clearing the pointer whose address it gets.
    if (names && !*names)
        str_free(&names);
    return names;
}

// One lock mode alone reads as unlocked: move lock 1 with edit lock 0 gives false.
bool figure_locked(const Figure* fig)
{
    return fig->movelock_mode && fig->editlock_mode;
}

// A pixel count of a page length: false when it is not a finite number
// inside the 32-bit range.
bool to_pixels(double centimetres, double per_unit, int32_t* out)
{
    // Truncates before the range test, so 2147483647.9 still fits. For example 21 cm at 37.8
    // pixels per unit is 793.8, giving 793. The test must precede the cast, because converting an
    // out-of-range double to an integer is undefined; isfinite is needed for NaN, which passes
    // both comparisons.
    double pixels = std::trunc(centimetres * per_unit);
    if (!std::isfinite(pixels) || pixels < INT32_MIN || pixels > INT32_MAX)
        return false;
    *out = static_cast<int32_t>(pixels);
    return true;
}

} // namespace

// ---- Properties ----------------------------------------------------------------------------

DocProperties* doc_get_properties(DocRecord* doc)
{
    // Points into the record, so it must not outlive it. A change written through this pointer
    // does not set forced_modified.
    return doc ? &doc->properties : nullptr;
}

// Works in three stages: compare, copy all texts, then swap them in. Everything that can fail
// happens before the stored block is touched.
int doc_set_properties(DocRecord* doc, const DocProperties* props)
{
    if (!doc || !props)
        return 0;
    // A shallow copy, made because text_slots needs a writable block. Its texts still belong to
    // the caller and must not be freed here.
    DocProperties given = *props;
    if (same_properties(&doc->properties, &given))
        return 1;
    // Copies first: the given texts may be the stored ones.
    char** sources[kTextCount];
    text_slots(&given, sources);
    // Starts as all null so that free_texts can run after a failure part-way. A null source keeps
    // a null copy and is no failure; only str_dup answering null for an existing text is.
    char* copies[kTextCount] = {};
    for (int i = 0; i < kTextCount; ++i)
        if (*sources[i] && !(copies[i] = str_dup(*sources[i]))) {
            free_texts(copies, kTextCount);
            return 0;
        }
    // Nothing from here on can fail. Each old text is freed just before its slot takes over the
    // copy, so the copies array must not be freed afterwards.
    char** targets[kTextCount];
    text_slots(&doc->properties, targets);
    for (int i = 0; i < kTextCount; ++i) {
        str_free(targets[i]);
        *targets[i] = copies[i];
    }
    doc->properties.rubric_generation = given.rubric_generation;
    doc->properties.type_generation = given.type_generation;
    doc->forced_modified = 1;
    return 1;
}

// Frees what the block owns, not the block itself, which is a member of the record when it comes
// from a document.
void docprops_free(DocProperties* props)
{
    if (!props)
        return;
    char** texts[kTextCount];
    text_slots(props, texts);
    for (char** text : texts)
        str_free(text);
    props->rubric_generation = 0;
    props->type_generation = 0;
}

int32_t doc_get_score(DocRecord* doc)
{
    return doc ? doc->properties.score : 0;
}

int doc_set_score(DocRecord* doc, int32_t score)
{
    if (!doc)
        return 0;
    if (doc->properties.score != score) {
        doc->properties.score = score;
        doc->forced_modified = 1;
    }
    return 1;
}

int doc_get_score_source(DocRecord* doc, double* out_value, int32_t* out_defined)
{
    // Outputs are cleared before any check, so each refusal leaves zeros. They are tested one by
    // one because either may be null.
    if (out_value)
        *out_value = 0.0;
    if (out_defined)
        *out_defined = 0;
    Figure* fig = doc_get_figure(doc);
    if (!fig || !fig->objects || !out_value || !out_defined)
        return 0;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
        // The first object with the state ends the search, even when its value is undefined; later
        // ones are not consulted.
        if (!(obj->state & STATE_SCORE))
            continue;
        NumberValue value{};
        // With an undefined value the answer is still 1 but *out_defined stays 0, which tells "a
        // score object without a value" from "no score object" (0).
        if (obj_get_number_value(obj, &value) && value.status != NUMBER_UNDEFINED) {
            *out_value = value.value;
            *out_defined = 1;
        }
        return 1;
    }
    return 0;
}

// ---- Edit clock ----------------------------------------------------------------------------

int doc_start_edit_clock(DocRecord* doc, int32_t on)
{
    if (!doc)
        return 0;
    // A start of 0 doubles as the stopped state. Starting or stopping does not add the time run so
    // far, so call doc_flush_edit_clock first to keep it.
    doc->properties.clock_start = on == 1 ? clock_epoch_seconds() : 0;
    return 1;
}

// With a start of 1000 and now at 1060, 60 seconds are added and the start becomes 1060, so the
// same time is not counted twice. If the clock was set back to 990, nothing is added and counting
// goes on from 990.
int doc_flush_edit_clock(DocRecord* doc)
{
    if (!doc)
        return 0;
    DocProperties& props = doc->properties;
    if (!props.clock_start) {
        props.elapsed_seconds = 0;
        return 1;
    }
    // Read once, so that the end of this interval and the start of the next are the same second.
    int64_t now = clock_epoch_seconds();
    if (now > props.clock_start)
        props.elapsed_seconds += now - props.clock_start;
    props.clock_start = now;
    return 1;
}

// ---- Default font and markup ---------------------------------------------------------------

int doc_set_default_font_face(DocRecord* doc, const char* face)
{
    return doc ? str_assign(&doc->default_font_face, face) : 0;
}

const char* doc_get_default_font_face(DocRecord* doc)
{
    return doc ? doc->default_font_face : nullptr;
}

int doc_set_default_font_size(DocRecord* doc, int32_t size)
{
    if (!doc)
        return 0;
    doc->default_font_size = size;
    return 1;
}

int32_t doc_get_default_font_size(DocRecord* doc)
{
    return doc ? doc->default_font_size : 0;
}

int doc_set_default_text_markup(DocRecord* doc, const char* markup)
{
    return doc ? str_assign(&doc->default_text_markup, markup) : 0;
}

const char* doc_get_default_text_markup(DocRecord* doc)
{
    return doc ? doc->default_text_markup : nullptr;
}

// ---- Page size -----------------------------------------------------------------------------

int doc_set_page_size(DocRecord* doc, double width, double height)
{
    // NaN has to be refused here: it differs from itself, so it would look like a new size on each
    // call.
    if (!doc || !std::isfinite(width) || !std::isfinite(height))
        return 0;
    if (width != doc->page_width || height != doc->page_height) {
        doc->page_width = width;
        doc->page_height = height;
        // Reads the page size from the record, hence after the two stores. Its answer is ignored:
        // a record without a figure still keeps the new size.
        doc_update_figure_size(doc);
        doc->forced_modified = 1;
    }
    doc->dirty |= kPageFormatBits;
    return 1;
}

int doc_get_page_size(DocRecord* doc, double* out_width, double* out_height)
{
    if (out_width)
        *out_width = 0.0;
    if (out_height)
        *out_height = 0.0;
    if (!doc || !out_width || !out_height)
        return 0;
    *out_width = doc->page_width;
    *out_height = doc->page_height;
    return 1;
}

int doc_get_page_size_pixels(DocRecord* doc, int32_t* out_width, int32_t* out_height)
{
    if (out_width)
        *out_width = 0;
    if (out_height)
        *out_height = 0;
    Figure* fig = doc_get_figure(doc);
    // Converted into locals first, so the outputs get both values or neither: a width that fits
    // with a height that does not leaves both at 0.
    int32_t width = 0;
    int32_t height = 0;
    if (!fig || !out_width || !out_height || !to_pixels(doc->page_width, fig->px_per_unit_x, &width) ||
        !to_pixels(doc->page_height, fig->px_per_unit_y, &height))
        return 0;
    *out_width = width;
    *out_height = height;
    return 1;
}

int doc_update_figure_size(DocRecord* doc)
{
    int32_t width = 0;
    int32_t height = 0;
    if (!doc_get_page_size_pixels(doc, &width, &height))
        return 0;
    // Read without a check, since the successful call above has already required a record with a
    // figure.
    Figure* fig = doc->figure;
    fig->view_width = width;
    fig->view_height = height;
    // A 793-pixel width puts the origin at 396. The view size is already stored by now, whatever
    // fig_set_origin answers.
    return fig_set_origin(fig, width / 2, height / 2);
}

// ---- Profile -------------------------------------------------------------------------------

int32_t doc_get_profile(DocRecord* doc)
{
    return doc ? doc->profile : DOC_PROFILE_PLAYER;
}

int doc_set_profile(DocRecord* doc, int32_t profile)
{
    Figure* fig = doc_get_figure(doc);
    if (!fig)
        return 0;
    const ProfileRow* row = profile_row(profile);
    // The one step that can fail comes first, so a failure leaves profile and permissions as they
    // were. A null filter clears the translator's when switching to another profile.
    if (!str_assign(&fig->event_filter, row ? row->event_filter : nullptr))
        return 0;
    // The number is stored even when no row matches; doc_profile_name then answers null for it.
    doc->profile = profile;
    fig->permissions = row ? row->mask : PERMISSIONS_CREATOR;
    return 1;
}

const char* doc_profile_name(DocRecord* doc)
{
    const ProfileRow* row = doc ? profile_row(doc->profile) : nullptr;
    return row ? row->keyword : nullptr;
}

// Gives the table index as the profile number. Case counts: "editor" is 1, "Editor" is -1.
int32_t doc_profile_from_name(const char* name)
{
    if (!name)
        return -1;
    for (int32_t i = 0; i < kProfileCount; ++i)
        if (std::strcmp(name, kProfiles[i].keyword) == 0)
            return i;
    return -1;
}

// ---- Lock and figure modes -----------------------------------------------------------------

int doc_is_locked(DocRecord* doc, int32_t* out_locked)
{
    if (out_locked)
        *out_locked = 0;
    Figure* fig = doc_get_figure(doc);
    if (!fig || !out_locked)
        return 0;
    *out_locked = figure_locked(fig) ? 1 : 0;
    return 1;
}

int doc_set_locked(DocRecord* doc, int32_t locked)
{
    Figure* fig = doc_get_figure(doc);
    if (!fig)
        return 0;
    // Taken before the two setters run; reading it later would hide the change and leave the
    // document unmarked.
    bool was = figure_locked(fig);
    fig_set_move_lock_active_mode(fig, locked);
    fig_set_edit_lock_active_mode(fig, locked);
    if (figure_locked(fig) != was)
        doc->forced_modified = 1;
    // Which layers are locked in the figure follows the document's lock.
    doc_apply_page_layers(doc, 0);
    doc->dirty |= DIRTY_CONTENT;
    return 1;
}

int doc_set_edittext_oneclick(DocRecord* doc, int32_t on)
{
    return set_figure_mode(doc, &Figure::edit_text_one_click, on, DIRTY_CONTENT);
}

int doc_set_revealed(DocRecord* doc, int32_t on)
{
    if (!set_figure_mode(doc, &Figure::revealed, on, kRevealBits))
        return 0;
    // Runs after the mode is stored, so the hover is worked out under the new mode. doc->figure is
    // known to exist because set_figure_mode succeeded.
    tool_refresh_hover(doc->figure, -1);
    return 1;
}

int doc_is_revealed(DocRecord* doc)
{
    Figure* fig = doc_get_figure(doc);
    return fig && fig->revealed ? 1 : 0;
}

int doc_set_uncheck_mcq_on_click(DocRecord* doc, int32_t on)
{
    // Passes no bits, so switching this mode does not by itself ask the host for a redraw.
    return set_figure_mode(doc, &Figure::uncheck_mcq_button_mode, on, 0);
}

int doc_set_authoring_display(DocRecord* doc, int32_t on)
{
    return set_figure_mode(doc, &Figure::authoring_display, on, 0);
}

int doc_set_displaytooltip_mode(DocRecord* doc, int32_t on)
{
    return set_figure_mode(doc, &Figure::tooltip_mode, on, DIRTY_CONTENT);
}

int doc_get_displaytooltip_mode(DocRecord* doc)
{
    Figure* fig = doc_get_figure(doc);
    return fig && fig->tooltip_mode ? 1 : 0;
}

// ---- Settings ------------------------------------------------------------------------------

int doc_set_blocks_realistic(DocRecord* doc, int32_t on)
{
    return set_setting(doc, &DocSettings::realistic, on);
}

int32_t doc_get_blocks_realistic(DocRecord* doc)
{
    return get_setting(doc, &DocSettings::realistic);
}

int doc_set_tooltips_enabled(DocRecord* doc, int32_t on)
{
    return set_setting(doc, &DocSettings::tooltips, on);
}

int32_t doc_get_tooltips_enabled(DocRecord* doc)
{
    return get_setting(doc, &DocSettings::tooltips);
}

int doc_set_undoredo_enabled(DocRecord* doc, int32_t on)
{
    return set_setting(doc, &DocSettings::undoredo, on);
}

int32_t doc_get_undoredo_enabled(DocRecord* doc)
{
    return get_setting(doc, &DocSettings::undoredo);
}

int doc_set_pagesbrowser_enabled(DocRecord* doc, int32_t on)
{
    return set_setting(doc, &DocSettings::pagesbrowser, on);
}

int32_t doc_get_pagesbrowser_enabled(DocRecord* doc)
{
    return get_setting(doc, &DocSettings::pagesbrowser);
}

int doc_set_autosave_enabled(DocRecord* doc, int32_t on)
{
    return set_setting(doc, &DocSettings::autosave, on);
}

int32_t doc_get_autosave_enabled(DocRecord* doc)
{
    return get_setting(doc, &DocSettings::autosave);
}

int doc_set_turnpage_enabled(DocRecord* doc, int32_t on)
{
    if (!set_setting(doc, &DocSettings::turnpage_enabled, on))
        return 0;
    // Copied even when the enabled value did not change: with enabled 1 and active 0, setting 1
    // again turns active back to 1 without marking the document.
    doc->settings.turnpage_active = on;
    return 1;
}

int32_t doc_get_turnpage_enabled(DocRecord* doc)
{
    return get_setting(doc, &DocSettings::turnpage_enabled);
}

int doc_set_turnpage_active(DocRecord* doc, int32_t on)
{
    if (!doc)
        return 0;
    // Written directly rather than through set_setting, which would set forced_modified.
    doc->settings.turnpage_active = on;
    return 1;
}

int32_t doc_get_turnpage_active(DocRecord* doc)
{
    return get_setting(doc, &DocSettings::turnpage_active);
}

int doc_set_rtl_orientation(DocRecord* doc, int32_t on)
{
    return set_setting(doc, &DocSettings::rtl, on);
}

int32_t doc_get_rtl_orientation(DocRecord* doc)
{
    return get_setting(doc, &DocSettings::rtl);
}

int doc_set_arrows_on_lines(DocRecord* doc, int32_t on)
{
    return set_setting(doc, &DocSettings::arrows, on);
}

int32_t doc_get_arrows_on_lines(DocRecord* doc)
{
    return get_setting(doc, &DocSettings::arrows);
}

int doc_set_animated(DocRecord* doc, int32_t on)
{
    if (!doc)
        return 0;
    // Reduced to 0 or 1 before comparing, unlike the plain settings: with 1 stored, a call with 5
    // is no change.
    int32_t value = on ? 1 : 0;
    if (doc->settings.animated != value) {
        doc->settings.animated = value;
        doc->dirty |= DIRTY_CONTENT;
        doc->forced_modified = 1;
    }
    // Both calls run even when the setting is unchanged, which brings a figure whose modes differ
    // back in line with the document.
    fig_set_animation_mode(doc->figure, value);
    doc_apply_animated(doc);
    return 1;
}

int32_t doc_is_animated(DocRecord* doc)
{
    return doc && doc->settings.animated ? 1 : 0;
}

int doc_set_level(DocRecord* doc, int32_t level)
{
    Figure* fig = doc_get_figure(doc);
    // Refusing negative levels keeps -1 free as doc_get_level's answer for a null record.
    if (!fig || level < 0)
        return 0;
    // Stored before the figure is asked and not undone if it refuses. Level 3 is kept and marks
    // the document although the answer is 0, so here 0 does not prove that nothing changed.
    set_setting(doc, &DocSettings::level, level);
    return fig_set_level_and_calculator(fig, level);
}

int32_t doc_get_level(DocRecord* doc)
{
    return doc ? doc->settings.level : -1;
}

ResourceCatalog* doc_get_resource_catalog(DocRecord* doc)
{
    return doc ? doc->resources : nullptr;
}

char* doc_get_token_classes(DocRecord* doc)
{
    return collected(doc, fig_collect_token_classes);
}

char* doc_get_property_names(DocRecord* doc)
{
    return collected(doc, fig_collect_property_names);
}
