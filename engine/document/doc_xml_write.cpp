/*
 * Serialises a document record into XML text held in one growing buffer. io_write_document first
 * settles the live state (sequences, text editing, scattered widgets), has the figure written to
 * text, then appends properties, figure, structure, settings, toolbar and media, and last the
 * stored copy. The small put helpers share an XmlOut whose failed flag sticks, so the code appends
 * without checking each step and finish alone decides between handing out the text and freeing it.
 * io_write_document_layout runs the structure part alone, and doc_differs_from_copy updates the
 * flag that is written with a kept copy.
 */
#include "document/doc_xml_write.h"
#include "document/seq_record.h"

#include <charconv>

#include <cmath>
#include <cstring>

#include "document/app_context.h"
#include "document/arrange.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/doc_styles.h"
#include "document/media_store.h"
#include "document/pages.h"
#include "document/tool_layout.h"
#include "formats/io_figure.h"
#include "formats/io_figure_text.h"
#include "kernel/figure.h"
#include "kernel/ptr_array.h"
#include "kernel/strbuf.h"
#include "kernel/util.h"

namespace {

// Pairs a numeric element id with its XML name; doc_tag_name searches the table of these.
struct TagEntry {
    int32_t id;
    const char* name;
};

// The ids have gaps (20, 22 and 77 have no entry), so the table is searched by id and can't be
// indexed by it. The order of entries carries no meaning, but an id must stay unique because the
// first match wins.
const TagEntry kDocTags[] = {
    {1, "value"}, {2, "name"}, {3, "id"}, {4, "size"}, {5, "color"}, {6, "background"}, {7, "rect"},
    {8, "vkd_data"}, {9, "kmt_document"}, {10, "rn_figure"}, {11, "tz_view"},
    {12, "kmt_document_structure"}, {13, "layout"}, {14, "layerlist"}, {15, "pagelist"},
    {16, "kmt_settings"}, {17, "kmt_toolbar"}, {18, "kmt_medialist"}, {19, "kmt_document_copy"},
    {21, "layer"}, {23, "page"}, {24, "layers"}, {25, "calculator"}, {26, "constraints"},
    {27, "style_palette"}, {28, "action"}, {29, "azimuth"}, {30, "elevation"}, {31, "appearance"},
    {32, "sheet"}, {33, "kmt_properties"}, {34, "title"}, {35, "description"}, {36, "rubric"},
    {37, "type"}, {38, "rubric_generation"}, {39, "type_generation"}, {40, "keywords"},
    {41, "rubricList"}, {42, "typeList"}, {43, "rubricGenList"}, {44, "typeGenList"}, {45, "score"},
    {46, "elapsed_time"}, {47, "windowcontext"}, {48, "profile"}, {49, "level"}, {50, "tooltips"},
    {51, "undoredo"}, {52, "autosave"}, {53, "turnpage"}, {54, "pagesbrowser"},
    {55, "rtlorientation"}, {56, "arrowsonlines"}, {57, "blocks"}, {58, "displaytooltips"},
    {59, "displaybevelblocks"}, {60, "animated"}, {61, "locked"}, {62, "sequence_recording"},
    {63, "attributes"}, {64, "pencolor"}, {65, "pensize"}, {66, "filled"}, {67, "fillcolor"},
    {68, "pointshape"}, {69, "arrowshape"}, {70, "fontface"}, {71, "fontsize"}, {72, "toolset"},
    {73, "tool"}, {74, "image"}, {75, "model3d"}, {76, "scene"}, {78, "md5"},
};

// Which of pen colour, pen size, filled, fill colour, point shape, arrow
// shape and font each default style slot writes.
enum : uint8_t {
    // One bit per attribute, so a slot's set is a plain OR and put_settings tests each bit on its
    // own. All seven fit in the uint8_t used for the sets; an eighth flag would be 128 and still
    // fit, a ninth would not.
    W_PENCOLOR = 1,
    W_PENSIZE = 2,
    W_FILLED = 4,
    W_FILLCOLOR = 8,
    W_POINTSHAPE = 16,
    W_ARROWSHAPE = 32,
    W_FONT = 64,
};
const uint8_t kLine = W_PENCOLOR | W_PENSIZE;
const uint8_t kSurface = W_PENCOLOR | W_PENSIZE | W_FILLED | W_FILLCOLOR;
// Text slots carry a font but no pen size.
const uint8_t kText = W_PENCOLOR | W_FILLED | W_FILLCOLOR | W_FONT;
// Solids write a fill colour without the filled flag, unlike kSurface.
const uint8_t kSolid = W_PENCOLOR | W_PENSIZE | W_FILLCOLOR;
const uint8_t kWidget = W_PENCOLOR | W_FILLED | W_FILLCOLOR;
// Indexed by the same slot number as doc->default_styles and doc_style_slot_keyword, so the rows
// must stay in slot order. If DOC_STYLE_SLOT_COUNT grows without a new row here, the missing entry
// is zero and that slot writes only its id.
const uint8_t kSlotWrites[DOC_STYLE_SLOT_COUNT] = {
    W_PENCOLOR | W_POINTSHAPE,            // point
    kLine | W_ARROWSHAPE,                 // line
    kLine, kSurface, kLine, kSurface,     // vector, circle, arccircle, polygon
    kLine, kLine, kLine,                  // locus, graph, conic
    kText, kText, kText,                  // text, textzone, textnote
    W_FILLED | W_FILLCOLOR | W_FONT,      // button
    kSolid, kSolid, kSolid, kSolid,       // prism, pyramid, regularpolyhedron, net
    W_FILLCOLOR, W_FILLCOLOR, W_FILLCOLOR, W_FILLCOLOR, // cylinder, cone, sphere, model3
    kWidget, kWidget, kWidget, kWidget,   // slider, qcm, cellarray, dataview
    kSurface,                             // grid
    kSurface | W_ARROWSHAPE,              // axis
    kSolid,                               // facet
    kSurface,                             // media
    W_FILLED | W_FILLCOLOR,               // group
    kSurface | W_POINTSHAPE,              // trace
    kSurface,                             // container
};

// Point shape codes start at 1, so code 3 is the word at index 2, "vct". put_settings passes that
// first code and the count 8 to put_shape by hand; both must follow a change to this table.
const char* const kPointShapes[] = {"dit", "dil", "vct", "vcl", "dct", "dcl", "sqt", "sql"};
// Arrow shape codes start at 0, so code 2 is "cir" directly. The count 4 is likewise repeated in
// the put_shape call.
const char* const kArrowShapes[] = {"non", "nor", "cir", "str"};

// The text grows in one buffer; the first refused append marks the whole
// write failed, so no shortened text is ever handed out.
struct XmlOut {
    // Owned here until finish either passes its data to the caller or frees it.
    StrBuf buf;
    // Set once and not cleared again; code that appends to buf without put_bytes must test and set
    // it itself.
    bool failed;
};

// Does nothing once a write has failed, which lets callers chain appends without looking at
// results.
void put_bytes(XmlOut* out, const char* bytes, int32_t n)
{
    if (!out->failed && !buf_append_bytes(&out->buf, bytes, n))
        out->failed = true;
}

// Copies text as it stands, without escaping, so it suits markup and fixed words; a null pointer
// writes nothing. Free text goes through put_escaped.
void put(XmlOut* out, const char* text)
{
    if (text)
        put_bytes(out, text, (int32_t)strlen(text));
}

void tabs(XmlOut* out, int n)
{
    for (int i = 0; i < n; ++i)
        put_bytes(out, "\t", 1);
}

// A general-format number with the given significant digits ("%g" style),
// written without the C locale.
void put_number(XmlOut* out, double x, int digits)
{
    // One byte is held back from to_chars for the terminator, which to_chars does not write
    // itself. Should the conversion fail, the terminator goes to the start and an empty string is
    // written. With 6 digits 1234567 becomes 1.23457e+06, with 3 digits 0.12345 becomes 0.123.
    char text[64];
    auto result = std::to_chars(text, text + sizeof text - 1, x, std::chars_format::general, digits);
    *(result.ec == std::errc() ? result.ptr : text) = '\0';
    put(out, text);
}

void put_int(XmlOut* out, long long value)
{
    // The longest 64-bit value, a minus sign and 19 digits, takes 20 characters, so the buffer has
    // room to spare.
    char text[32];
    auto result = std::to_chars(text, text + sizeof text - 1, value);
    *(result.ec == std::errc() ? result.ptr : text) = '\0';
    put(out, text);
}

// Writes text with the characters XML reserves written as entities; with
// quotes also the two quote characters, for attribute values.
void put_escaped(XmlOut* out, const char* text, bool quotes)
{
    if (!text)
        return;
    // Start of the stretch of plain characters not yet written. Plain text is appended in whole
    // runs: for a<b the run "a" goes out, then the entity, then the run restarts at "b".
    const char* run = text;
    for (const char* p = text;; ++p) {
        const char* entity = nullptr;
        switch (*p) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = quotes ? "&quot;" : nullptr; break;
        case '\'': entity = quotes ? "&apos;" : nullptr; break;
        default: break;
        }
        // Plain characters only extend the run. The terminating zero passes this test on purpose,
        // so that the last run is still flushed below before returning.
        if (*p && !entity)
            continue;
        put_bytes(out, run, (int32_t)(p - run));
        if (!*p)
            return;
        put(out, entity);
        run = p + 1;
    }
}

// Writes the figure text as CDATA content that an XML parser hands back
// byte for byte: a "]]>" inside it would end the section, so the section is
// closed after its "]]" and a new one opened before its ">".
void put_cdata_content(XmlOut* out, const char* text, int32_t length)
{
    int32_t start = 0;
    // The bound keeps i + 2 inside the text, which need not be terminated. A text shorter than
    // three bytes skips the loop and is written whole by the last append.
    for (int32_t i = 0; i + 2 < length; ++i) {
        if (text[i] == ']' && text[i + 1] == ']' && text[i + 2] == '>') {
            put_bytes(out, text + start, i + 2 - start);
            put(out, "]]><![CDATA[");
            // The next piece begins at the ">" itself. For a]]>b the first section holds a]] and
            // the second >b, and a parser joins them to the original five characters. Matches
            // can't overlap, since a new one needs two fresh brackets after that ">".
            start = i + 2;
        }
    }
    put_bytes(out, text + start, length - start);
}

// Writes four components as "(r, g, b, a)" with three significant digits each, so 0.33333 is
// stored as 0.333 and finer differences are lost.
void put_color(XmlOut* out, const double* rgba)
{
    put(out, "(");
    for (int i = 0; i < 4; ++i) {
        if (i)
            put(out, ", ");
        put_number(out, rgba[i], 3);
    }
    put(out, ")");
}

const char* yes_no(int32_t value) { return value ? "true" : "false"; }

// Properties left at their empty state are omitted, so a missing element stands for an empty text,
// a zero flag or no elapsed time. doc is not const here because the edit clock is flushed into it
// on the way.
void put_properties(XmlOut* out, DocRecord* doc)
{
    DocProperties* props = &doc->properties;
    put(out, "<kmt_properties>\n");
    const struct {
        int32_t tag;
        const char* text;
    } texts[] = {
        {34, props->title},         {35, props->description},   {36, props->rubric},
        {37, props->type},          {40, props->keywords},      {41, props->rubric_list},
        {42, props->type_list},     {43, props->rubric_generation_list},
        {44, props->type_generation_list},
    };
    // The two generation flags, tags 38 and 39, are not in this list since they are numbers; they
    // follow the loop as literal markup.
    for (const auto& t : texts) {
        if (!t.text || !*t.text)
            continue;
        const char* name = doc_tag_name(t.tag);
        put(out, "\t<");
        put(out, name);
        put(out, ">");
        put_escaped(out, t.text, false);
        put(out, "</");
        put(out, name);
        put(out, ">\n");
    }
    if (props->rubric_generation)
        put(out, "\t<rubric_generation>1</rubric_generation>\n");
    if (props->type_generation)
        put(out, "\t<type_generation>1</type_generation>\n");
    // A negative props->score means no maximum is set. The element appears when there is a source
    // or a maximum: a maximum of 20 with a source worth 12.5 gives max 20 and content 12.5, a
    // source without a defined value gives "?", and a maximum alone gives an empty element.
    double score_value = 0;
    int32_t score_defined = 0;
    int has_source = doc_get_score_source(doc, &score_value, &score_defined);
    if (has_source || props->score >= 0) {
        put(out, "\t<score min=\"0\"");
        if (props->score >= 0) {
            put(out, " max=\"");
            put_int(out, props->score);
            put(out, "\"");
        }
        if (has_source) {
            put(out, ">");
            if (score_defined)
                put_number(out, score_value, 6);
            else
                put(out, "?");
            put(out, "</score>\n");
        } else {
            put(out, "/>\n");
        }
    }
    // Must come before elapsed_seconds is read, so that the test and the number below use the
    // value after the flush.
    doc_flush_edit_clock(doc);
    if (props->elapsed_seconds > 0) {
        put(out, "\t<elapsed_time>");
        put_int(out, (long long)(uint32_t)(uint64_t)props->elapsed_seconds);
        put(out, "</elapsed_time>\n");
    }
    put(out, "</kmt_properties>\n");
}

// Writes one background or sheet of a page; tag is the element name. A position that is neither
// tile nor center is written as stretch, and a surface without an image still gets its image
// element, with an empty md5.
void put_surface(XmlOut* out, const char* tag, const PageSurface& surface)
{
    tabs(out, 4);
    put(out, "<");
    put(out, tag);
    put(out, ">\n");
    tabs(out, 5);
    put(out, "<color>");
    put_color(out, surface.color);
    put(out, "</color>\n");
    tabs(out, 5);
    put(out, "<image position=\"");
    put(out, surface.position == PAGE_IMAGE_TILE ? "tile" : surface.position == PAGE_IMAGE_CENTER ? "center" : "stretch");
    put(out, "\" alleviation=\"");
    put_number(out, surface.alleviation, 3);
    put(out, "\"><md5>");
    put_escaped(out, surface.image, false);
    put(out, "</md5></image>\n");
    tabs(out, 4);
    put(out, "</");
    put(out, tag);
    put(out, ">\n");
}

// Writes the opening angle as value and adds current only when the view has since moved. Opening
// 30 and current 45 give value 30 and current 45; with current_as_initial set the result is value
// 45 alone, so the present view becomes the opening one.
void put_angle(XmlOut* out, const char* tag, int32_t locked, double current, double initial, bool current_as_initial)
{
    tabs(out, 3);
    put(out, "<");
    put(out, tag);
    put(out, " value=\"");
    put_number(out, current_as_initial ? current : initial, 3);
    put(out, "\"");
    // The exact doubles are compared but three digits are written, so angles of 30 and 30.0001
    // still produce both attributes, each reading 30.
    if (!current_as_initial && current != initial) {
        put(out, " current=\"");
        put_number(out, current, 3);
        put(out, "\"");
    }
    if (locked == 1)
        put(out, " locked=\"true\"");
    put(out, "/>\n");
}

// Writes one page inside the page list. Name, constraints, palette and action appear only when
// set, while appearance, calculator, both angles and the layer list are written for each page.
void put_page(XmlOut* out, const PageRecord* page, bool current_as_initial)
{
    tabs(out, 2);
    put(out, "<page>\n");
    if (page->name && *page->name) {
        tabs(out, 3);
        put(out, "<name>");
        put_escaped(out, page->name, false);
        put(out, "</name>\n");
    }
    tabs(out, 3);
    put(out, "<appearance>\n");
    put_surface(out, "sheet", page->sheet);
    put_surface(out, "background", page->background);
    tabs(out, 3);
    put(out, "</appearance>\n");
    tabs(out, 3);
    put(out, "<calculator x=\"");
    put_number(out, page->calculator.x, 6);
    put(out, "\" y=\"");
    put_number(out, page->calculator.y, 6);
    put(out, "\" mode=\"");
    put(out, page->calculator.mode ? "num" : "alg");
    put(out, "\" settable_mode=\"");
    put(out, yes_no(page->calculator.settable_mode));
    put(out, "\" precision=\"");
    put_int(out, page->calculator.precision);
    put(out, "\"/>\n");
    if (page->move_on_page) {
        tabs(out, 3);
        put(out, "<constraints move_on_page=\"true\"/>\n");
    }
    if (page->style_palette) {
        tabs(out, 3);
        put(out, "<style_palette displayed=\"true\"/>\n");
    }
    put_angle(out, "azimuth", page->azimuth_locked, page->azimuth, page->opening_azimuth, current_as_initial);
    put_angle(out, "elevation", page->elevation_locked, page->elevation, page->opening_elevation,
              current_as_initial);
    tabs(out, 3);
    put(out, "<layers>\n");
    // Pages refer to layers by id only; name, on_screen and shared are written once in the layer
    // list of put_structure. The order of the entries here is the order in the file. An entry
    // whose layer pointer is null is left out.
    for (int32_t i = 0; i < page->layer_count; ++i) {
        const PageLayer& entry = page->layers[i];
        if (!entry.layer)
            continue;
        tabs(out, 4);
        put(out, "<layer id=\"");
        put_int(out, entry.layer->id);
        put(out, "\"");
        // Other flag bits don't open the attribute, which keeps an empty behavior out of the file.
        // This mask must name the same flags as the three tests below.
        if (entry.flags & (PAGE_LAYER_DISPLAYED_ONLY | PAGE_LAYER_LOCKED | PAGE_LAYER_MASKED)) {
            put(out, " behavior=\"");
            // Empty until a word has been written, then a comma, so displayed and masked together
            // give "displayed,masked" and locked alone gives "locked".
            const char* sep = "";
            if (entry.flags & PAGE_LAYER_DISPLAYED_ONLY) {
                put(out, "displayed");
                sep = ",";
            }
            if (entry.flags & PAGE_LAYER_LOCKED) {
                put(out, sep);
                put(out, "locked");
                sep = ",";
            }
            if (entry.flags & PAGE_LAYER_MASKED) {
                put(out, sep);
                put(out, "masked");
            }
            put(out, "\"");
        }
        // The page's current layer is kept as an id, so it is marked by comparison; if no entry
        // has that id, no layer is marked main.
        if (entry.layer->id == page->current_layer)
            put(out, " main=\"true\"");
        put(out, "/>\n");
    }
    tabs(out, 3);
    put(out, "</layers>\n");
    if (page->action_script) {
        tabs(out, 3);
        put(out, "<action>");
        put_escaped(out, page->action_script, false);
        put(out, "</action>\n");
    }
    tabs(out, 2);
    put(out, "</page>\n");
}

// Shared by the full document and the layout text. The two switches let the full write record the
// current page and freeze the present view, while the layout write turns both off. Missing layer
// or page arrays are written as empty lists, and null items are skipped.
void put_structure(XmlOut* out, DocRecord* doc, bool with_current_page, bool current_as_initial)
{
    put(out, "<kmt_document_structure format=\"0.2\">\n");
    put(out, "\t<layout>\n\t\t<size width=\"");
    put_number(out, doc->page_width, 6);
    put(out, "cm\" height=\"");
    put_number(out, doc->page_height, 6);
    put(out, "cm\"/>\n\t</layout>\n");
    put(out, "\t<layerlist>\n");
    int32_t layer_count = doc->layers ? doc->layers->count : 0;
    for (int32_t i = 0; i < layer_count; ++i) {
        const LayerEntry* layer = (const LayerEntry*)doc->layers->items[i];
        if (!layer)
            continue;
        put(out, "\t\t<layer id=\"");
        put_int(out, layer->id);
        put(out, "\"");
        if (layer->name && *layer->name) {
            put(out, " name=\"");
            put_escaped(out, layer->name, true);
            put(out, "\"");
        }
        if (layer->on_screen)
            put(out, " on_screen=\"true\"");
        if (layer->shared)
            put(out, " shared=\"true\"");
        put(out, "/>\n");
    }
    put(out, "\t</layerlist>\n");
    put(out, "\t<pagelist");
    if (with_current_page) {
        put(out, " current=\"");
        put_int(out, doc->current_page);
        put(out, "\"");
    }
    put(out, ">\n");
    int32_t page_count = doc->pages ? doc->pages->count : 0;
    for (int32_t i = 0; i < page_count; ++i) {
        const PageRecord* page = (const PageRecord*)doc->pages->items[i];
        if (page)
            put_page(out, page, current_as_initial);
    }
    put(out, "\t</pagelist>\n");
    put(out, "</kmt_document_structure>\n");
}

// Turns a shape code into its word, where names[0] belongs to the code first. A code outside the
// table is written as its number, so it is not lost and names is not read out of range.
void put_shape(XmlOut* out, int32_t code, const char* const* names, int32_t first, int32_t count)
{
    if (code >= first && code < first + count)
        put(out, names[code - first]);
    else
        put_int(out, code);
}

void put_settings(XmlOut* out, DocRecord* doc)
{
    const DocSettings& s = doc->settings;
    put(out, "<kmt_settings format=\"0.2\">\n");
    if (doc->window_context && *doc->window_context) {
        put(out, "\t<windowcontext>");
        put_escaped(out, doc->window_context, false);
        put(out, "</windowcontext>\n");
    }
    put(out, "\t<profile>");
    put(out, doc_profile_name(doc));
    put(out, "</profile>\n");
    put(out, "\t<level id=\"");
    // The level is held from 0 and written from 1. Widening before the addition keeps the largest
    // 32-bit level from overflowing.
    put_int(out, (long long)s.level + 1);
    put(out, "\"/>\n");
    const struct {
        const char* tag;
        int32_t value;
    } flags[] = {
        {"tooltips", s.tooltips},   {"undoredo", s.undoredo}, {"autosave", s.autosave},
        {"turnpage", s.turnpage_enabled}, {"rtlorientation", s.rtl}, {"arrowsonlines", s.arrows},
        {"pagesbrowser", s.pagesbrowser},
    };
    for (const auto& f : flags) {
        put(out, "\t<");
        put(out, f.tag);
        put(out, " enabled=\"");
        put(out, yes_no(f.value));
        put(out, "\"/>\n");
    }
    put(out, "\t<blocks realistic=\"");
    put(out, yes_no(s.realistic));
    put(out, "\"/>\n");
    // Asked of the document through doc_is_locked, not taken from the settings; it stays 0 if the
    // call leaves it alone.
    int32_t locked = 0;
    doc_is_locked(doc, &locked);
    put(out, "\t<animated>");
    put(out, yes_no(s.animated));
    put(out, "</animated>\n\t<locked>");
    put(out, yes_no(locked));
    put(out, "</locked>\n");
    // Four doubles: x, y, width and height. The element is written when width or height is
    // non-zero, whatever the position.
    const double* rect = doc->record_overlay;
    if (rect[2] != 0 || rect[3] != 0) {
        // Each piece after the first also closes the quote of the value before it; the last quote
        // is closed after the loop.
        const char* names[] = {" x=\"", "\" y=\"", "\" w=\"", "\" h=\""};
        put(out, "\t<sequence_recording><rect");
        for (int i = 0; i < 4; ++i) {
            put(out, names[i]);
            put_number(out, rect[i], 6);
        }
        put(out, "\"/></sequence_recording>\n");
    }
    // Each slot is written, with its keyword as id and just the attributes chosen for it in
    // kSlotWrites. An attribute to be saved for a slot therefore needs both its bit in the table
    // and a branch here.
    for (int32_t slot = 0; slot < DOC_STYLE_SLOT_COUNT; ++slot) {
        const DocStyleSlot& style = doc->default_styles[slot];
        uint8_t writes = kSlotWrites[slot];
        put(out, "\t<attributes>\n\t\t<id>");
        put(out, doc_style_slot_keyword(slot));
        put(out, "</id>\n");
        if (writes & W_PENCOLOR) {
            put(out, "\t\t<pencolor>");
            put_color(out, style.pencolor);
            put(out, "</pencolor>\n");
        }
        if (writes & W_PENSIZE) {
            put(out, "\t\t<pensize>");
            put_int(out, style.pensize);
            put(out, "</pensize>\n");
        }
        if (writes & W_FILLED) {
            put(out, "\t\t<filled>");
            put(out, yes_no(style.filled));
            put(out, "</filled>\n");
        }
        if (writes & W_FILLCOLOR) {
            put(out, "\t\t<fillcolor>");
            put_color(out, style.fillcolor);
            put(out, "</fillcolor>\n");
        }
        if (writes & W_POINTSHAPE) {
            put(out, "\t\t<pointshape>");
            put_shape(out, style.pointshape, kPointShapes, 1, 8);
            put(out, "</pointshape>\n");
        }
        if (writes & W_ARROWSHAPE) {
            put(out, "\t\t<arrowshape>");
            put_shape(out, style.arrowshape, kArrowShapes, 0, 4);
            put(out, "</arrowshape>\n");
        }
        // The font is not part of the slot: the document's single default face and size are
        // repeated in each slot that has W_FONT.
        if (writes & W_FONT) {
            put(out, "\t\t<fontface>");
            put_escaped(out, doc->default_font_face, false);
            put(out, "</fontface>\n\t\t<fontsize>");
            put_int(out, doc->default_font_size);
            put(out, "</fontsize>\n");
        }
        put(out, "\t</attributes>\n");
    }
    put(out, "</kmt_settings>\n");
}

void put_toolbar(XmlOut* out, const ToolLayout* layout)
{
    put(out, "<kmt_toolbar format=\"0.1\">\n");
    int32_t groups = tool_layout_group_count(layout);
    for (int32_t g = 0; g < groups; ++g) {
        int32_t entries = tool_layout_entry_count(layout, g);
        // Groups without entries leave no trace, so later groups move up: with groups 0 and 2
        // filled and 1 empty, the file holds two toolsets.
        if (entries <= 0)
            continue;
        put(out, "\t<toolset>\n");
        for (int32_t e = 0; e < entries; ++e) {
            put(out, "\t\t<tool>");
            put_escaped(out, tool_layout_entry_name(layout, g, e), true);
            put(out, "</tool>\n");
        }
        put(out, "\t</toolset>\n");
    }
    put(out, "</kmt_toolbar>\n");
}

// The words of an entry's usage bits, in their fixed order.
void put_media_groups(XmlOut* out, int32_t usage)
{
    static const struct {
        int32_t bit;
        const char* word;
    } kGroups[] = {
        {MEDIA_USE_IMAGES, "images"},
        {MEDIA_USE_OBJECTS, "objects"},
        {MEDIA_USE_BACKGROUNDS, "backgrounds"},
    };
    // Doubles as the opening of the attribute: the first word found brings the attribute name and
    // quote, later ones a comma. Images and backgrounds together give "images,backgrounds".
    const char* separator = " group=\"";
    for (const auto& group : kGroups) {
        if (usage & group.bit) {
            put(out, separator);
            put(out, group.word);
            separator = ",";
        }
    }
    // Closes the quote only if the loop opened it, so this mask has to list the same bits as
    // kGroups.
    if (usage & (MEDIA_USE_IMAGES | MEDIA_USE_OBJECTS | MEDIA_USE_BACKGROUNDS))
        put(out, "\"");
}

// An image's bytes go out as base64 lines; a model's scene text is itself
// XML and goes out as it is.
void put_media_entry(XmlOut* out, const MediaEntry* entry)
{
    // Anything that is not an image is treated as a model here; put_media_list has already dropped
    // other kinds.
    const char* element = entry->kind == MEDIA_IMAGE ? "image" : "model3d";
    put(out, "\t<");
    put(out, element);
    put_media_groups(out, entry->usage);
    put(out, ">\n\t\t<md5>");
    put(out, entry->name);
    put(out, "</md5>\n\t\t<name>");
    put_escaped(out, entry->file_name, false);
    put(out, "</name>\n");
    if (entry->kind == MEDIA_IMAGE) {
        put(out, "\t\t<value encoding=\"base64\">\n");
        // Appends to the buffer directly, so the failed flag is tested and set here as put_bytes
        // would do.
        if (!out->failed && !buf_append_base64(&out->buf, "\t\t", entry->length, entry->bytes))
            out->failed = true;
        put(out, "\n\t\t</value>\n");
    } else {
        put_bytes(out, reinterpret_cast<const char*>(entry->bytes), entry->length);
    }
    put(out, "\t</");
    put(out, element);
    put(out, ">\n");
}

// With only_used set, images and object media that nothing shows are left
// out; what only page backgrounds use always stays.
void put_media_list(XmlOut* out, DocRecord* doc, bool only_used)
{
    put(out, "<kmt_medialist format=\"0.3\">\n");
    for (int32_t i = 0; i < doc->media->count; ++i) {
        const MediaEntry* entry = static_cast<const MediaEntry*>(doc->media->items[i]);
        if (!entry || (entry->kind != MEDIA_IMAGE && entry->kind != MEDIA_MODEL))
            continue;
        // The usage mask is tested first, so an entry used only for backgrounds, or with no usage
        // bits, is written without asking media_is_unused.
        if (only_used && (entry->usage & (MEDIA_USE_IMAGES | MEDIA_USE_OBJECTS)) &&
            media_is_unused(doc, entry->kind, entry->usage, entry->name))
            continue;
        put_media_entry(out, entry);
    }
    put(out, "</kmt_medialist>\n");
}

// The stored copy's lines, with room for all of them taken at once.
void put_kept_copy(XmlOut* out, DocRecord* doc)
{
    const PtrArray* lines = doc->stored_copy;
    if (!lines || lines->count <= 0)
        return;
    // 80 bytes a line is an estimate that saves repeated growth, not a limit; the appends below
    // still check for room themselves.
    if (!out->failed && !buf_reserve(lines->count * 80, &out->buf))
        out->failed = true;
    put(out, "<kmt_document_copy encoding=\"base64\" different=\"");
    put(out, yes_no(doc->copy_differs));
    put(out, "\">\n");
    for (int32_t i = 0; i < lines->count; ++i) {
        put(out, (const char*)lines->items[i]);
        put(out, "\n");
    }
    put(out, "</kmt_document_copy>\n");
}

// A text being edited in place is ended first so that its new content is
// written, as a modification of its own; a modification the caller had open
// is opened again afterwards.
void end_text_editing(DocRecord* doc)
{
    Figure* fig = doc->figure;
    if (!fig_text_is_editing(fig) || !fig->services || !fig->services->end_text_edit)
        return;
    int was_open = doc_modification_open(doc);
    doc_begin_modification(doc, 0);
    fig->services->end_text_edit(fig);
    doc_end_modification(doc);
    // Reopens only if ending our own modification also closed the caller's; if one is still open,
    // a second begin is not issued.
    if (was_open && !doc_modification_open(doc))
        doc_begin_modification(doc, 0);
}

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Hands out the text, or frees it when any append failed.
int finish(XmlOut* out, int32_t* out_length, char** out_text)
{
    if (out->failed || !out->buf.data) {
        buf_free(&out->buf);
        return 0;
    }
    *out_text = out->buf.data;
    *out_length = out->buf.used;
    out->buf.data = nullptr;
    return 1;
}

} // namespace

// An id outside the table gives null and leaves the remembered pair alone.
const char* doc_tag_name(int32_t id)
{
    // Runs of the same element are common, so the last answer is kept.
    static int32_t last_id = 0;
    static const char* last_name = nullptr;
    // last_name is tested as well because last_id starts at 0: before the first hit, asking for id
    // 0 would otherwise count as remembered.
    if (id == last_id && last_name)
        return last_name;
    for (const TagEntry& entry : kDocTags) {
        if (entry.id == id) {
            last_id = id;
            last_name = entry.name;
            return entry.name;
        }
    }
    return nullptr;
}

// Returns 1 with a text the caller owns, or 0 with length 0 and a null text for missing arguments,
// no figure, a figure that can't be written or a failed append. Writing can change the document:
// sequences stop, text editing ends, widgets go back and the copy flag may be set. All that
// touches the figure has to happen before io_write_figure takes its text. new_copy takes
// precedence over keep_copy.
int io_write_document(DocRecord* doc, int32_t* out_length, char** out_text, int32_t new_copy, int32_t keep_copy,
                      int32_t leave_sequences, int32_t only_used_media, int32_t with_current_page,
                      int32_t current_view_as_initial)
{
    if (out_length)
        *out_length = 0;
    if (out_text)
        *out_text = nullptr;
    if (!doc || !out_length || !out_text || !doc->figure)
        return 0;

    // A recording or playback in progress would write a figure that is not
    // the document's own: it ends (rewound) first unless the caller keeps it.
    if (!leave_sequences)
        seq_stop_all(doc);
    end_text_editing(doc);
    // Scattered widgets are a way of looking, not a change: the file keeps
    // them where they stood.
    arrange_unscatter(doc->figure, 0);
    FigureWriteOptions options;
    memset(&options, 0, sizeof options);
    options.write_timer_values = 1;
    options.write_user_change_values = 1;
    int32_t figure_length = 0;
    char* figure_text = nullptr;
    if (!io_write_figure(nullptr, &options, doc->figure, &figure_length, &figure_text))
        return 0;
    // Called for its effect, not its result: it brings doc->copy_differs up to date before
    // put_kept_copy writes it. A new copy is by definition not different and needs no check.
    if (keep_copy && !new_copy)
        doc_differs_from_copy(doc);

    XmlOut out;
    memset(&out, 0, sizeof out);
    put(&out, kDeclaration);
    put(&out, "<vkd_data>\n");
    // Kept as an offset, not a pointer, because the buffer can move as it grows. The range up to
    // element_end covers exactly the kmt_document element, so a new copy holds neither the XML
    // declaration nor any copy.
    int32_t element_start = out.buf.used;
    int32_t major = 0, minor = 0, patch = 0, build = 0;
    ctx_get_version(&major, &minor, &patch, &build);
    put(&out, "<kmt_document version=\"");
    put_int(&out, major);
    put(&out, ".");
    put_int(&out, minor);
    put(&out, ".");
    put_int(&out, patch);
    put(&out, " (");
    put_int(&out, build);
    put(&out, ")\" platform=\"Windows\">\n");
    put_properties(&out, doc);
    put(&out, "<![CDATA[\n");
    put_cdata_content(&out, figure_text, figure_length);
    put(&out, "]]>\n");
    // No early return lies between io_write_figure and this point, even when appends fail, so the
    // figure text is released on each path.
    mem_free(figure_text);
    put(&out, "\n");
    put_structure(&out, doc, with_current_page != 0, current_view_as_initial != 0);
    put(&out, "\n");
    put_settings(&out, doc);
    if (doc->toolbar) {
        put(&out, "\n");
        put_toolbar(&out, doc->toolbar);
    }
    if (doc->media) {
        put(&out, "\n");
        put_media_list(&out, doc, only_used_media != 0);
    }
    put(&out, "</kmt_document>\n");
    int32_t element_end = out.buf.used;

    if (new_copy) {
        put(&out, "<kmt_document_copy encoding=\"base64\" different=\"false\">\n");
        // After a failed append the recorded offsets may not describe a complete element, so
        // nothing is coded from them.
        if (!out.failed) {
            // The buffer may move while it grows, so the element is coded
            // from a copy.
            int32_t size = element_end - element_start;
            char* element = (char*)mem_dup(out.buf.data + element_start, (size_t)size);
            if (!element || !buf_append_base64(&out.buf, "\t", size, element))
                out.failed = true;
            mem_free(element);
        }
        put(&out, "\n</kmt_document_copy>\n");
    } else if (keep_copy) {
        put_kept_copy(&out, doc);
    }
    put(&out, "</vkd_data>\n");
    return finish(&out, out_length, out_text);
}

// Writes only the layout size, layers and pages, the form that the restoring walk of
// io_read_document_xml takes. The current page is left out, and each page keeps its opening angles
// with the current ones beside them where they differ. Unlike the full write it needs no figure
// and ends no editing or sequence.
int io_write_document_layout(char** out_text, DocRecord* doc, int32_t* out_length)
{
    if (out_length)
        *out_length = 0;
    if (out_text)
        *out_text = nullptr;
    if (!doc || !out_length || !out_text)
        return 0;
    XmlOut out;
    memset(&out, 0, sizeof out);
    put(&out, kDeclaration);
    put(&out, "<vkd_data>\n");
    put_structure(&out, doc, false, false);
    put(&out, "</vkd_data>\n");
    return finish(&out, out_length, out_text);
}

// Tells whether the document has moved away from its stored copy: already marked, modified, not on
// page 1, or a page turned from its opening angles. Null gives false.
bool doc_differs_from_copy(DocRecord* doc)
{
    if (!doc)
        return false;
    bool differs = doc->copy_differs || doc_is_modified(doc) || doc->current_page != 1;
    int32_t page_count = doc->pages ? doc->pages->count : 0;
    for (int32_t i = 0; i < page_count && !differs; ++i) {
        const PageRecord* page = (const PageRecord*)doc->pages->items[i];
        if (page && (page->elevation != page->opening_elevation || page->azimuth != page->opening_azimuth))
            differs = true;
    }
    // The answer is remembered, so it outlasts its cause: a view turned and then turned back still
    // counts as different on later calls, for as long as copy_differs stays set.
    if (differs)
        doc->copy_differs = 1;
    return differs;
}
