/*
 * Takes the translatable texts of a figure out into one tagged text and puts the translations
 * back. The export gathers the texts object by object, sorts them into reading order and numbers
 * the objects from 1; the identifier behind number n is entry n - 1 of the returned list. The
 * import needs that same list: it walks the translation tags, follows their numbers to the objects
 * and applies each text. Both directions split a question with the same code, because a tag
 * carries only a part's position, not its index.
 */
#include "formats/io_translation.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formats/io_values.h"
#include "kernel/accessors.h"
#include "kernel/box_objects.h"
#include "kernel/figure.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/mcq_kind.h"
#include "objects/text_translation.h"

namespace {

// Written once at the front of the export. The import needs no case for it, as it skips everything
// before the first "@tra".
const char kByteOrderMark[] = "\xEF\xBB\xBF";

// A text of one object to translate; parts of a question keep which part
// they are, so that a translation finds its way back.
struct Part {
    std::string text;
    int32_t index;
};

struct Item {
    std::string text;
    int32_t page_rank;
    double x, y;
    // Rank in which the text was collected; it settles ties in the sort and so keeps the parts of
    // one object together.
    int32_t sequence;
    int32_t id;
};

bool worth_translating(const std::string& text)
{
    return !text.empty() && txt_is_translatable(text.c_str());
}

// The question's texts a translator gets, in layout order: the question
// line (part 0) and the answers (parts from 1, or from 0 without a
// question).
std::vector<Part> question_parts(FigObject* mcq)
{
    std::vector<Part> parts;
    char* question = nullptr;
    obj_get_mcq_question_text(mcq, &question);
    const bool has_question = question && *question;
    mem_free(question);
    int32_t count = 0;
    const McqArea* areas = obj_get_mcq_areas(mcq, &count);
    for (int32_t i = 0; i < count; ++i) {
        const McqArea& area = areas[i];
        if (!area.text || (area.kind != MCQ_AREA_QUESTION && area.kind != MCQ_AREA_ANSWER))
            continue;
        // The index can differ from the position in parts, since texts not worth translating are
        // left out: when the question line is dropped, the first answer (answer_index 0) sits at
        // position 0 with index 1.
        const int32_t index = area.kind == MCQ_AREA_QUESTION ? 0 : area.answer_index + (has_question ? 1 : 0);
        if (worth_translating(area.text))
            parts.push_back({area.text, index});
    }
    return parts;
}

std::vector<Part> object_parts(FigObject* obj, Figure* fig)
{
    if (obj_mcq_data(obj))
        return question_parts(obj);
    std::vector<Part> parts;
    char* text = txt_export_text(obj, fig);
    if (text && worth_translating(text))
        parts.push_back({text, 0});
    mem_free(text);
    return parts;
}

int32_t page_rank(FigObject* obj, int32_t page_count, const int32_t* page_layer_ids)
{
    // The negative ranks sort objects on several layers first and those on none next, both before
    // page 0. A single layer that belongs to no listed page counts as page 0.
    const int32_t layers = obj_get_layer_count(obj);
    if (layers >= 2)
        return -1000;
    if (layers == 0)
        return -999;
    int32_t layer = 0;
    obj_get_layer_at(obj, 0, &layer);
    for (int32_t page = 0; page_layer_ids && page < page_count; ++page)
        if (page_layer_ids[page] == layer)
            return page;
    return 0;
}

bool exported(Figure* fig, FigObject* obj)
{
    // Only whether there is a label expression matters; the expression itself is not used.
    FigObject* expression = nullptr;
    return obj_shows_text(fig, obj) && !fig_text_outside_page(fig, obj) && !obj_label_expression(obj, &expression);
}

std::string number_label(int32_t number, int32_t sub, bool with_sub)
{
    return with_sub ? std::to_string(number) + "." + std::to_string(sub) : std::to_string(number);
}

// ---- Import -----------------------------------------------------------------------------------

struct Label {
    int32_t number;
    int32_t sub;
    bool with_sub;
};

Label read_label(const std::string& text)
{
    // "3.1" gives number 3, sub 1 and with_sub; "3" stops at the terminator and leaves sub at 0.
    Label label = {0, 0, false};
    const char* stop = nullptr;
    io_parse_int(text.c_str(), &label.number, &stop);
    if (stop && *stop == '.') {
        label.with_sub = true;
        io_parse_int(stop + 1, &label.sub, nullptr);
    }
    return label;
}

// Where the translation after a tag ends: the first "@com" or "@tra" before
// the next "@orig", else that "@orig" or the end of the text.
const char* translation_end(const char* start)
{
    const char* orig = std::strstr(start, "@orig");
    const char* end = orig ? orig : start + std::strlen(start);
    for (const char* mark : {"@com", "@tra"}) {
        const char* found = std::strstr(start, mark);
        if (found && found < end)
            end = found;
    }
    return end;
}

struct Import {
    Figure* fig = nullptr;
    const int32_t* ids = nullptr;
    int32_t id_count = 0;
    std::string report;
    int32_t number = 0;
    int32_t sub = 0;
    int32_t id = 0;
    std::vector<Part> parts;  // of the question being translated, as exported
    bool changed = false;
};

// Follows the label's numbering, reporting a gap; false when the item has
// no object to go to.
bool follow_label(Import& im, const Label& label)
{
    // A plain label or a ".0" opens the next object, any other sub continues the current one. If
    // "3" follows "1", number becomes 2, the gap at 2 is reported and counting resumes from 3.
    if (!label.with_sub || label.sub == 0) {
        ++im.number;
        im.sub = 0;
    } else {
        ++im.sub;
    }
    if (label.number != im.number || (label.sub > 0 && label.sub != im.sub)) {
        im.report += "WARNING: index " + number_label(im.number, im.sub, label.with_sub) + " is missing\n";
        im.number = label.number;
        im.sub = label.sub;
    }
    // Later parts do no lookup of their own and go to the object found last.
    if (label.sub != 0)
        return im.id != 0;
    // Labels count from 1. id_count is 0 when there is no list, so a null ids is not read.
    im.id = label.number >= 1 && label.number <= im.id_count ? im.ids[label.number - 1] : 0;
    if (im.id == 0) {
        im.report += "ERROR: identifier of item " + std::to_string(im.number) + " wrong\n";
        return false;
    }
    // The parts are taken before any translation of this item is applied, so the positions still
    // match the exported ones after the first text has changed. A missing object still returns
    // true, which leaves the error message to apply_item.
    FigObject* obj = obj_list_find_by_id(im.fig->objects, im.id);
    im.parts = obj ? object_parts(obj, im.fig) : std::vector<Part>();
    return true;
}

void apply_item(Import& im, const std::string& label, int32_t sub, const std::string& translation)
{
    FigObject* obj = obj_list_find_by_id(im.fig->objects, im.id);
    if (!obj) {
        im.report += "ERROR: Traduction " + label + " not imported (Object " + std::to_string(im.id) +
                     " not found), keeping original text\n";
        return;
    }
    // Turns the position in the label into the part index: with parts of index 1 and 2, sub 1
    // means part 2. A sub outside the parts is passed on as it is.
    const int32_t part = sub >= 0 && size_t(sub) < im.parts.size() ? im.parts[size_t(sub)].index : sub;
    if (txt_apply_translation(translation.c_str(), im.fig, obj, part))
        im.changed = true;
}

} // namespace

char* fig_export_texts(int32_t* out_word_count, Figure* fig, int32_t page_count, const int32_t* page_layer_ids,
                       int32_t rtl, int32_t** out_ids, int32_t* out_id_count, int32_t* out_assigned)
{
    // The outputs are cleared before the arguments are checked, so a null return leaves no list or
    // count behind.
    if (out_word_count)
        *out_word_count = 0;
    if (out_ids)
        *out_ids = nullptr;
    if (out_id_count)
        *out_id_count = 0;
    if (out_assigned)
        *out_assigned = 0;
    if (!fig || !fig->objects || !out_ids || !out_id_count || !out_assigned)
        return nullptr;
    std::vector<Item> items;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
        if (!exported(fig, obj))
            continue;
        // The import finds objects by identifier, so one without gets it now, and *out_assigned
        // tells the caller that the figure was changed.
        if (obj->id == 0) {
            if (!obj_assign_id(fig->objects, obj))
                continue;
            *out_assigned = 1;
        }
        Vec2 at{};
        if (!obj_get_mcq_position(obj, &at))
            obj_get_text_position(obj, &at);
        for (Part& part : object_parts(obj, fig))
            items.push_back({std::move(part.text), page_rank(obj, page_count, page_layer_ids), at.x, at.y,
                             int32_t(items.size()), obj->id});
    }
    // Larger y comes first, then x from the left, or from the right with rtl.
    std::stable_sort(items.begin(), items.end(), [rtl](const Item& a, const Item& b) {
        if (a.page_rank != b.page_rank)
            return a.page_rank < b.page_rank;
        if (a.y != b.y)
            return a.y > b.y;
        if (a.x != b.x)
            return rtl ? a.x > b.x : a.x < b.x;
        return a.sequence < b.sequence;
    });
    std::string out = kByteOrderMark;
    std::vector<int32_t> ids;
    int32_t words = 0;
    for (size_t i = 0; i < items.size();) {
        // Texts with the same identifier are neighbours after the sort and form one numbered item;
        // a run of two gets "3.0" and "3.1", a single text just "3".
        size_t run = i + 1;
        while (run < items.size() && items[run].id == items[i].id)
            ++run;
        // Pushed before the labels are made, so that ids.size() is already this item's number.
        ids.push_back(items[i].id);
        for (size_t k = i; k < run; ++k) {
            const std::string label = number_label(int32_t(ids.size()), int32_t(k - i), run - i > 1);
            out += "@original " + label + "@\n" + items[k].text + "\n@traduction " + label + "@\n" + items[k].text +
                   "\n\n\n";
            words += txt_count_words(items[k].text.c_str());
        }
        i = run;
    }
    char* text = str_dup(out.c_str());
    int32_t* list = ids.empty() ? nullptr
                                : static_cast<int32_t*>(mem_dup(ids.data(), sizeof(int32_t) * ids.size()));
    // An empty ids with a null list is no failure: a figure without texts gives just the byte
    // order mark.
    if (!text || (!ids.empty() && !list)) {
        mem_free(text);
        mem_free(list);
        return nullptr;
    }
    *out_ids = list;
    *out_id_count = int32_t(ids.size());
    if (out_word_count)
        *out_word_count = words;
    return text;
}

char* fig_import_texts(const char* text, Figure* fig, const int32_t* ids, int32_t id_count, int32_t* out_changed)
{
    if (out_changed)
        *out_changed = 0;
    if (!text || !fig || !fig->objects)
        return nullptr;
    Import im;
    im.fig = fig;
    im.ids = ids;
    im.id_count = ids ? id_count : 0;
    for (const char* tag = std::strstr(text, "@tra"); tag; tag = std::strstr(tag, "@tra")) {
        const std::string expected = std::to_string(im.number + 1);
        const char* space = std::strchr(tag + 4, ' ');
        // A malformed tag ends the import, but translations already applied stay, and *out_changed
        // still reports them.
        if (!space) {
            im.report += "ERROR: cannot find index of item " + expected + " in translation tag. Aborting...\n";
            break;
        }
        const char* close = std::strchr(space + 1, '@');
        if (!close) {
            im.report += "ERROR: missing @ in translation tag at index " + expected +
                         " not found in translation tag. Aborting...\n";
            break;
        }
        const std::string label_text(space + 1, size_t(close - space - 1));
        if (label_text.empty()) {
            im.report += "ERROR: missing index of item " + expected + " in translation tag. Aborting...\n";
            break;
        }
        const Label label = read_label(label_text);
        const bool has_object = follow_label(im, label);
        // The translation starts on the line after the tag.
        const char* start = close[1] == '\n' ? close + 2 : close[1] && close[2] ? close + 3 : close + 1;
        // start is past the tag's line end by now, be it "\n" or "\r\n".
        const char* end = translation_end(start);
        if (has_object)
            apply_item(im, label_text, label.sub, std::string(start, size_t(end - start)));
        // The end lies beyond the current tag, so the search moves on, and a "@tra" found there is
        // the next tag.
        tag = end;
    }
    if (out_changed)
        *out_changed = im.changed ? 1 : 0;
    // Null also means that there was nothing to report; *out_changed tells whether a text was
    // replaced.
    return im.report.empty() ? nullptr : str_dup(im.report.c_str());
}
