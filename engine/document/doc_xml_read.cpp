#include "document/doc_xml_read.h"

#include <expat.h>

#include <charconv>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/figure_reload.h"
#include "document/doc_styles.h"
#include "document/doc_tools.h"
#include "document/doc_xml_write.h"
#include "document/media_store.h"
#include "document/page_lists.h"
#include "document/page_ops.h"
#include "document/pages.h"
#include "document/tool_layout.h"
#include "formats/io_figure_text.h"
#include "formats/io_number.h"
#include "formats/io_values.h"
#include "kernel/figure.h"
#include "kernel/figure_queries.h"
#include "kernel/ptr_array.h"
#include "kernel/strbuf.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "tools/tool_activate.h"

namespace {

// Element ids of the document's element table.
enum DocTagId : int32_t {
    TAG_NONE = 0,
    TAG_VALUE = 1, TAG_NAME = 2, TAG_ID = 3, TAG_SIZE = 4, TAG_COLOR = 5, TAG_BACKGROUND = 6, TAG_RECT = 7,
    TAG_VKD_DATA = 8, TAG_DOCUMENT = 9, TAG_FIGURE = 10, TAG_VIEW = 11, TAG_STRUCTURE = 12, TAG_LAYOUT = 13,
    TAG_LAYERLIST = 14, TAG_PAGELIST = 15, TAG_SETTINGS = 16, TAG_TOOLBAR = 17, TAG_MEDIALIST = 18,
    TAG_COPY = 19, TAG_LAYER = 21, TAG_PAGE = 23, TAG_LAYERS = 24, TAG_CALCULATOR = 25, TAG_CONSTRAINTS = 26,
    TAG_STYLE_PALETTE = 27, TAG_ACTION = 28, TAG_AZIMUTH = 29, TAG_ELEVATION = 30, TAG_APPEARANCE = 31,
    TAG_SHEET = 32, TAG_PROPERTIES = 33, TAG_TITLE = 34, TAG_DESCRIPTION = 35, TAG_RUBRIC = 36, TAG_TYPE = 37,
    TAG_RUBRIC_GENERATION = 38, TAG_TYPE_GENERATION = 39, TAG_KEYWORDS = 40, TAG_RUBRIC_LIST = 41,
    TAG_TYPE_LIST = 42, TAG_RUBRIC_GEN_LIST = 43, TAG_TYPE_GEN_LIST = 44, TAG_SCORE = 45, TAG_ELAPSED_TIME = 46,
    TAG_WINDOW_CONTEXT = 47, TAG_PROFILE = 48, TAG_LEVEL = 49, TAG_TOOLTIPS = 50, TAG_UNDOREDO = 51,
    TAG_AUTOSAVE = 52, TAG_TURNPAGE = 53, TAG_PAGESBROWSER = 54, TAG_RTL = 55, TAG_ARROWS = 56, TAG_BLOCKS = 57,
    TAG_DISPLAY_TOOLTIPS = 58, TAG_DISPLAY_BEVEL = 59, TAG_ANIMATED = 60, TAG_LOCKED = 61, TAG_RECORDING = 62,
    TAG_ATTRIBUTES = 63, TAG_PENCOLOR = 64, TAG_PENSIZE = 65, TAG_FILLED = 66, TAG_FILLCOLOR = 67,
    TAG_POINTSHAPE = 68, TAG_ARROWSHAPE = 69, TAG_FONTFACE = 70, TAG_FONTSIZE = 71, TAG_TOOLSET = 72,
    TAG_TOOL = 73, TAG_IMAGE = 74, TAG_MODEL = 75, TAG_SCENE = 76, TAG_MD5 = 78,
};
const int32_t kLastTagId = 78;

// Contexts of the element walk.
enum ReadState : int32_t {
    RS_TOP, RS_ROOT, RS_DOCUMENT, RS_COPY, RS_IGNORED, RS_STRUCTURE, RS_LAYOUT, RS_LAYER_LIST, RS_PAGE_LIST,
    RS_PAGE, RS_PAGE_NAME, RS_COLOR, RS_PAGE_LAYERS, RS_PAGE_ACTION, RS_APPEARANCE, RS_SURFACE,
    RS_SURFACE_IMAGE, RS_IMAGE_NAME, RS_PROPERTIES, RS_PROPERTY_TEXT, RS_GENERATION, RS_SCORE, RS_ELAPSED,
    RS_SETTINGS, RS_WINDOW_CONTEXT, RS_PROFILE, RS_TOOLTIPS_TEXT, RS_BEVEL_TEXT, RS_ANIMATED_TEXT,
    RS_LOCKED_TEXT, RS_RECORDING, RS_STYLE, RS_STYLE_KIND, RS_STYLE_VALUE, RS_TOOLBAR, RS_TOOLSET, RS_TOOL,
    RS_MEDIA_LIST, RS_IMAGE_ENTRY, RS_MODEL_ENTRY, RS_DIGEST, RS_FILE_NAME, RS_MEDIA_VALUE, RS_SCENE,
    RS_SKIPPED, RS_UNRECOGNISED, RS_LEAF,
};

const int32_t kStackDepth = 64;
const int32_t kDigestLength = 32;

struct ReadContext {
    int32_t format_major, format_minor;
    bool restoring;
    DocRecord* doc;
    int32_t state;
    DocStyleSlot* style_slot;
    char digest[kDigestLength + 1];
    bool entry_has_digest;        // the entry being read named its own digest
    bool base64;
    int32_t media_kind;
    int32_t media_groups;
    char* file_name;
    PtrArray* pieces;             // the stored copy's lines, kept as they come
    StrBuf text;                  // any other element's text, one buffer for all
    const char* raw;              // an image's text as it stands in the input, not gathered yet
    int64_t raw_length;
    bool utf8;                    // Expat hands a line of text over in one call
    bool collect;
    bool skip_blank;
    PageSurface* surface;
    XML_Parser parser;
    const char* input;
    int32_t input_length;
    int64_t skipped;              // input bytes not handed to Expat so far
    int64_t cdata_start;          // input offset of the last CDATA section Expat opened; -1 before
    int64_t tag_end;              // input offset just past the last start tag Expat reported
    int64_t scene_start;
    int32_t page_to_show;
    int32_t stack[kStackDepth];
    int32_t depth;
    bool stopped;                 // the walk refused the document and stopped the parser
};

// ---- Element names ----------------------------------------------------------------------------

struct NamedTag {
    const char* name;
    int32_t id;
};

// Compares as if both were lower case, byte by byte (ASCII only, so no
// locale takes part).
int compare_folded(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char x = (unsigned char)*a, y = (unsigned char)*b;
        if (x >= 'A' && x <= 'Z')
            x = (unsigned char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = (unsigned char)(y - 'A' + 'a');
        if (x != y || !x)
            return x < y ? -1 : x > y ? 1 : 0;
    }
}

struct TagIndex {
    NamedTag tags[kLastTagId];
    int32_t count;
};

// The element table sorted by name without regard to case, built on first
// use from the writer's table.
const TagIndex& tag_index()
{
    static TagIndex index = [] {
        TagIndex built = {};
        for (int32_t id = 1; id <= kLastTagId; ++id) {
            const char* name = doc_tag_name(id);
            if (!name)
                continue;
            int32_t at = built.count++;
            while (at > 0 && compare_folded(built.tags[at - 1].name, name) > 0) {
                built.tags[at] = built.tags[at - 1];
                --at;
            }
            built.tags[at] = NamedTag{name, id};
        }
        return built;
    }();
    return index;
}

// The id of an element name in any letter case; 0 for a name the table
// lacks.
int32_t io_xml_tag_id(const char* name)
{
    const TagIndex& index = tag_index();
    int32_t low = 0, high = index.count;
    while (low < high) {
        int32_t mid = low + (high - low) / 2;
        int order = compare_folded(index.tags[mid].name, name);
        if (order == 0)
            return index.tags[mid].id;
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return TAG_NONE;
}

// ---- Values -----------------------------------------------------------------------------------

bool is_true(const char* value)
{
    return value && std::strcmp(value, "true") == 0;
}

// A number as "%lf" reads it: leading blanks, then as much as forms a
// number; what follows ("21cm") is not looked at.
bool read_double(const char* text, double* out)
{
    double value = 0;
    if (!text || !io_parse_number(text, &value, nullptr))
        return false;
    *out = value;
    return true;
}

bool read_int(const char* text, int32_t* out)
{
    int32_t value = 0;
    if (!text || !io_parse_int(text, &value, nullptr))
        return false;
    *out = value;
    return true;
}

// What atoi answers: the leading integer, 0 when there is none.
int32_t int_or_zero(const char* text)
{
    int32_t value = 0;
    read_int(text, &value);
    return value;
}

// An unsigned number as "%u" reads it: a minus sign wraps the value.
bool read_unsigned(const char* text, uint32_t* out)
{
    if (!text)
        return false;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    uint32_t value = 0;
    std::from_chars_result r = std::from_chars(p, p + std::strlen(p), value);
    if (r.ec != std::errc())
        return false;
    *out = negative ? 0u - value : value;
    return true;
}

// "(%lf, %lf, %lf, %lf)": all four channels or nothing.
bool read_color(const char* text, double* rgba)
{
    if (!text || *text != '(')
        return false;
    const char* p = text + 1;
    double channels[4];
    for (int i = 0; i < 4; ++i) {
        if (i) {
            if (*p != ',')
                return false;
            ++p;
        }
        const char* stop = p;
        if (!io_parse_number(p, &channels[i], &stop))
            return false;
        p = stop;
    }
    for (int i = 0; i < 4; ++i)
        rgba[i] = channels[i];
    return true;
}

// "%d.%d"; false when either part is missing.
bool read_format(const char* text, int32_t* major, int32_t* minor)
{
    const char* stop = nullptr;
    int32_t a = 0, b = 0;
    if (!text || !io_parse_int(text, &a, &stop) || *stop != '.' || !io_parse_int(stop + 1, &b, nullptr))
        return false;
    *major = a;
    *minor = b;
    return true;
}

const char* attribute(const XML_Char** attrs, const char* name)
{
    for (int i = 0; attrs && attrs[i]; i += 2)
        if (std::strcmp(attrs[i], name) == 0)
            return attrs[i + 1];
    return nullptr;
}

int32_t media_groups_of(const char* words)
{
    int32_t groups = 0;
    if (std::strstr(words, "images"))
        groups |= MEDIA_USE_IMAGES;
    if (std::strstr(words, "objects"))
        groups |= MEDIA_USE_OBJECTS;
    if (std::strstr(words, "backgrounds"))
        groups |= MEDIA_USE_BACKGROUNDS;
    return groups;
}

// Page-layer flags from words separated by ",".
uint32_t layer_behavior(const char* words)
{
    uint32_t flags = 0;
    for (const char* word = words; word;) {
        if (std::strncmp(word, "displayed", 9) == 0)
            flags |= PAGE_LAYER_DISPLAYED_ONLY;
        else if (std::strncmp(word, "locked", 6) == 0)
            flags |= PAGE_LAYER_LOCKED;
        else if (std::strncmp(word, "masked", 6) == 0)
            flags |= PAGE_LAYER_MASKED;
        word = std::strchr(word, ',');
        if (word)
            ++word;
    }
    return flags;
}

int32_t shape_code(const char* name, const char* const* names, int32_t first, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (std::strcmp(name, names[i]) == 0)
            return first + i;
    return 0;
}

const char* const kPointShapes[] = {"dit", "dil", "vct", "vcl", "dct", "dcl", "sqt", "sql"};
const char* const kArrowShapes[] = {"non", "nor", "cir", "str"};

// ---- Attributes of leaf elements --------------------------------------------------------------

void read_layer(ReadContext* c, const XML_Char** attrs)
{
    int32_t id = int_or_zero(attribute(attrs, "id"));
    if (!doc_append_layer(c->doc, id))
        return;
    LayerEntry* layer = static_cast<LayerEntry*>(c->doc->layers->items[c->doc->layers->count - 1]);
    // In documents of format 0.1 every page shares layer 1.
    bool old_shared = id == 1 && c->format_major == 0 && c->format_minor == 1;
    layer->shared = is_true(attribute(attrs, "shared")) || old_shared ? 1 : 0;
    layer->on_screen = is_true(attribute(attrs, "on_screen")) ? 1 : 0;
    if (const char* name = attribute(attrs, "name"))
        str_assign(&layer->name, name);
}

void read_page_layer(ReadContext* c, const XML_Char** attrs)
{
    PageRecord* page = doc_current_page_record(c->doc);
    if (!page)
        return;
    int32_t id = int_or_zero(attribute(attrs, "id"));
    LayerEntry* layer = doc_find_layer(c->doc, id);
    const char* behavior = attribute(attrs, "behavior");
    if (!layer || !page_push_layer(page, layer, behavior ? layer_behavior(behavior) : 0))
        return;
    if (is_true(attribute(attrs, "main")))
        page->current_layer = id;
}

// Attributes are taken in the order they stand: "value" sets the current
// angle too unless "current" came first.
void read_angle(const XML_Char** attrs, double* initial, double* current, int32_t* locked)
{
    bool current_read = false;
    for (int i = 0; attrs[i]; i += 2) {
        const char* name = attrs[i];
        double value = 0;
        if (std::strcmp(name, "value") == 0 && read_double(attrs[i + 1], &value)) {
            *initial = value;
            if (!current_read)
                *current = value;
        } else if (std::strcmp(name, "current") == 0 && read_double(attrs[i + 1], &value)) {
            *current = value;
            current_read = true;
        } else if (std::strcmp(name, "locked") == 0) {
            *locked = is_true(attrs[i + 1]) ? 1 : 0;
        }
    }
}

void read_calculator(PageRecord* page, const XML_Char** attrs)
{
    CalculatorPlacement& calc = page->calculator;
    const char* value = nullptr;
    if ((value = attribute(attrs, "x")) && !read_double(value, &calc.x))
        calc.x = 0;
    if ((value = attribute(attrs, "y")) && !read_double(value, &calc.y))
        calc.y = 0;
    if ((value = attribute(attrs, "mode")))
        calc.mode = std::strcmp(value, "alg") != 0 ? 1 : 0;
    if ((value = attribute(attrs, "settable_mode")))
        calc.settable_mode = is_true(value) ? 1 : 0;
    if ((value = attribute(attrs, "precision")) && !read_int(value, &calc.precision))
        calc.precision = 0;
}

void read_page_leaf(ReadContext* c, int32_t tag, const XML_Char** attrs)
{
    PageRecord* page = doc_current_page_record(c->doc);
    if (!page)
        return;
    const char* value = nullptr;
    switch (tag) {
    case TAG_CALCULATOR:
        read_calculator(page, attrs);
        break;
    case TAG_CONSTRAINTS:
        if ((value = attribute(attrs, "move_on_page")))
            page->move_on_page = is_true(value) ? 1 : 0;
        break;
    case TAG_STYLE_PALETTE:
        if ((value = attribute(attrs, "displayed")))
            page->style_palette = is_true(value) ? 1 : 0;
        break;
    case TAG_AZIMUTH:
        read_angle(attrs, &page->opening_azimuth, &page->azimuth, &page->azimuth_locked);
        break;
    case TAG_ELEVATION:
        read_angle(attrs, &page->opening_elevation, &page->elevation, &page->elevation_locked);
        break;
    default:
        break;
    }
}

void read_surface_image(PageSurface* surface, const XML_Char** attrs)
{
    if (!surface)
        return;
    const char* value = nullptr;
    if ((value = attribute(attrs, "alleviation")))
        read_double(value, &surface->alleviation);
    if ((value = attribute(attrs, "position"))) {
        if (std::strcmp(value, "stretch") == 0)
            surface->position = PAGE_IMAGE_STRETCH;
        else if (std::strcmp(value, "tile") == 0)
            surface->position = PAGE_IMAGE_TILE;
        else if (std::strcmp(value, "center") == 0)
            surface->position = PAGE_IMAGE_CENTER;
    }
    if ((value = attribute(attrs, "md5")))
        str_assign(&surface->image, value);
}

// Missing attributes count as 0; one that does not read sets nothing.
void read_rect(DocRecord* doc, const XML_Char** attrs)
{
    const char* names[4] = {"x", "y", "w", "h"};
    double rect[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const char* value = attribute(attrs, names[i]);
        if (value && !read_double(value, &rect[i]))
            return;
    }
    for (int i = 0; i < 4; ++i)
        doc->record_overlay[i] = rect[i];
}

void read_size(DocRecord* doc, const XML_Char** attrs)
{
    double width = doc->page_width, height = doc->page_height;
    read_double(attribute(attrs, "width"), &width);
    read_double(attribute(attrs, "height"), &height);
    doc_set_page_size(doc, width, height);
}

// The settings whose element carries an "enabled" attribute.
void read_enabled(DocRecord* doc, int32_t tag, const XML_Char** attrs)
{
    const char* value = attribute(attrs, "enabled");
    if (!value)
        return;
    int32_t on = is_true(value) ? 1 : 0;
    switch (tag) {
    case TAG_TOOLTIPS: doc_set_tooltips_enabled(doc, on); break;
    case TAG_UNDOREDO: doc_set_undoredo_enabled(doc, on); break;
    case TAG_AUTOSAVE: doc_set_autosave_enabled(doc, on); break;
    case TAG_TURNPAGE: doc_set_turnpage_enabled(doc, on); break;
    case TAG_PAGESBROWSER: doc_set_pagesbrowser_enabled(doc, on); break;
    case TAG_RTL: doc_set_rtl_orientation(doc, on); break;
    case TAG_ARROWS: doc_set_arrows_on_lines(doc, on); break;
    default: break;
    }
}

// Where the event Expat reports stands in the whole input: Expat's own
// count leaves out what was never handed to it.
int64_t input_offset(const ReadContext* c)
{
    return XML_GetCurrentByteIndex(c->parser) + c->skipped;
}

// ---- Text pieces ------------------------------------------------------------------------------

void free_pieces(PtrArray* pieces)
{
    while (void* piece = ptr_array_pop(pieces))
        mem_free(piece);
}

// The pieces joined into one new text; null when memory runs out.
char* join_pieces(const PtrArray* pieces)
{
    size_t total = 0;
    for (int32_t i = 0; i < pieces->count; ++i)
        total += std::strlen(static_cast<const char*>(pieces->items[i]));
    char* text = static_cast<char*>(mem_alloc_zeroed(total + 1));
    if (!text)
        return nullptr;
    size_t at = 0;
    for (int32_t i = 0; i < pieces->count; ++i) {
        size_t n = std::strlen(static_cast<const char*>(pieces->items[i]));
        std::memcpy(text + at, pieces->items[i], n);
        at += n;
    }
    return text;
}

void start_text(ReadContext* c, bool skip_blank)
{
    c->collect = true;
    c->skip_blank = skip_blank;
}

// ---- Entering an element ----------------------------------------------------------------------

int32_t enter_root(ReadContext* c, int32_t tag, const XML_Char** attrs)
{
    DocRecord* doc = c->doc;
    switch (tag) {
    case TAG_DOCUMENT:
        if (const char* version = attribute(attrs, "version"))
            str_assign(&doc->read_version, version);
        if (const char* platform = attribute(attrs, "platform"))
            str_assign(&doc->read_platform, platform);
        return RS_DOCUMENT;
    case TAG_COPY:
        doc->copy_differs = is_true(attribute(attrs, "different")) ? 1 : 0;
        c->base64 = str_equal(attribute(attrs, "encoding"), "base64");
        start_text(c, true);
        return RS_COPY;
    case TAG_STRUCTURE:
        return c->restoring ? RS_STRUCTURE : RS_UNRECOGNISED;
    case TAG_SETTINGS:
        return c->restoring ? RS_SETTINGS : RS_UNRECOGNISED;
    default:
        return RS_UNRECOGNISED;
    }
}

int32_t enter_document(ReadContext* c, int32_t tag, const XML_Char** attrs)
{
    switch (tag) {
    case TAG_FIGURE:
    case TAG_VIEW:
        return RS_IGNORED;
    case TAG_STRUCTURE:
        if (!read_format(attribute(attrs, "format"), &c->format_major, &c->format_minor))
            c->format_major = c->format_minor = 0;
        return RS_STRUCTURE;
    case TAG_SETTINGS:
        return RS_SETTINGS;
    case TAG_TOOLBAR:
        doc_reset_toolbar(c->doc);
        return RS_TOOLBAR;
    case TAG_MEDIALIST:
        return RS_MEDIA_LIST;
    case TAG_PROPERTIES:
        return RS_PROPERTIES;
    default:
        return RS_UNRECOGNISED;
    }
}

int32_t enter_structure(ReadContext* c, int32_t tag, const XML_Char** attrs)
{
    switch (tag) {
    case TAG_LAYOUT:
        return RS_LAYOUT;
    case TAG_LAYERLIST:
        doc_remove_all_layers(c->doc);
        return RS_LAYER_LIST;
    case TAG_PAGELIST:
        read_int(attribute(attrs, "current"), &c->page_to_show);
        c->surface = nullptr;
        doc_remove_all_pages(c->doc);
        return RS_PAGE_LIST;
    default:
        return RS_UNRECOGNISED;
    }
}

PageSurface* page_sheet(DocRecord* doc)
{
    PageRecord* page = doc_current_page_record(doc);
    return page ? &page->sheet : nullptr;
}

int32_t enter_page(ReadContext* c, int32_t tag, const XML_Char** attrs)
{
    switch (tag) {
    case TAG_NAME:
        start_text(c, false);
        return RS_PAGE_NAME;
    case TAG_COLOR:
        c->surface = page_sheet(c->doc);
        start_text(c, false);
        return RS_COLOR;
    case TAG_LAYERS:
        return RS_PAGE_LAYERS;
    case TAG_ACTION:
        start_text(c, false);
        return RS_PAGE_ACTION;
    case TAG_APPEARANCE:
        return RS_APPEARANCE;
    case TAG_CALCULATOR:
    case TAG_CONSTRAINTS:
    case TAG_STYLE_PALETTE:
    case TAG_AZIMUTH:
    case TAG_ELEVATION:
        read_page_leaf(c, tag, attrs);
        return RS_LEAF;
    default:
        return RS_UNRECOGNISED;
    }
}

int32_t enter_properties(ReadContext* c, int32_t tag, const XML_Char** attrs)
{
    switch (tag) {
    case TAG_TITLE: case TAG_DESCRIPTION: case TAG_RUBRIC: case TAG_TYPE: case TAG_KEYWORDS:
    case TAG_RUBRIC_LIST: case TAG_TYPE_LIST: case TAG_RUBRIC_GEN_LIST: case TAG_TYPE_GEN_LIST:
        start_text(c, false);
        return RS_PROPERTY_TEXT;
    case TAG_RUBRIC_GENERATION:
    case TAG_TYPE_GENERATION:
        start_text(c, false);
        return RS_GENERATION;
    case TAG_SCORE:
        read_int(attribute(attrs, "max"), &c->doc->properties.score);
        return RS_SCORE;
    case TAG_ELAPSED_TIME:
        start_text(c, false);
        return RS_ELAPSED;
    default:
        return RS_UNRECOGNISED;
    }
}

int32_t enter_settings(ReadContext* c, int32_t tag, const XML_Char** attrs)
{
    DocRecord* doc = c->doc;
    switch (tag) {
    case TAG_WINDOW_CONTEXT:
        start_text(c, false);
        return RS_WINDOW_CONTEXT;
    case TAG_PROFILE:
        start_text(c, false);
        return RS_PROFILE;
    case TAG_LEVEL:
        if (const char* id = attribute(attrs, "id")) {
            int32_t number = int_or_zero(id);
            doc_set_level(doc, number > 0 ? number - 1 : 0);
        }
        return RS_LEAF;
    case TAG_TOOLTIPS: case TAG_UNDOREDO: case TAG_AUTOSAVE: case TAG_TURNPAGE: case TAG_PAGESBROWSER:
    case TAG_RTL: case TAG_ARROWS:
        read_enabled(doc, tag, attrs);
        return RS_LEAF;
    case TAG_BLOCKS:
        if (const char* realistic = attribute(attrs, "realistic"))
            doc_set_blocks_realistic(doc, is_true(realistic) ? 1 : 0);
        return RS_LEAF;
    case TAG_DISPLAY_TOOLTIPS:
        start_text(c, false);
        return RS_TOOLTIPS_TEXT;
    case TAG_DISPLAY_BEVEL:
        start_text(c, false);
        return RS_BEVEL_TEXT;
    case TAG_ANIMATED:
        start_text(c, false);
        return RS_ANIMATED_TEXT;
    case TAG_LOCKED:
        start_text(c, false);
        return RS_LOCKED_TEXT;
    case TAG_RECORDING:
        return RS_RECORDING;
    case TAG_ATTRIBUTES:
        return RS_STYLE;
    default:
        return RS_UNRECOGNISED;
    }
}

int32_t enter_style(ReadContext* c, int32_t tag)
{
    switch (tag) {
    case TAG_ID:
        start_text(c, false);
        return RS_STYLE_KIND;
    case TAG_PENCOLOR: case TAG_FILLCOLOR: case TAG_PENSIZE: case TAG_FILLED: case TAG_POINTSHAPE:
    case TAG_ARROWSHAPE: case TAG_FONTFACE: case TAG_FONTSIZE:
        start_text(c, false);
        return RS_STYLE_VALUE;
    default:
        return RS_UNRECOGNISED;
    }
}

int32_t enter_media_entry(ReadContext* c, int32_t kind, const XML_Char** attrs)
{
    c->media_kind = kind;
    c->media_groups = kind == MEDIA_IMAGE ? MEDIA_USE_IMAGES : MEDIA_USE_OBJECTS;
    str_free(&c->file_name);
    c->entry_has_digest = false;
    if (const char* group = attribute(attrs, "group"))
        c->media_groups = media_groups_of(group);
    return kind == MEDIA_IMAGE ? RS_IMAGE_ENTRY : RS_MODEL_ENTRY;
}

int32_t enter_entry_child(ReadContext* c, int32_t state, int32_t tag, const XML_Char** attrs)
{
    switch (tag) {
    case TAG_MD5:
        start_text(c, false);
        return RS_DIGEST;
    case TAG_NAME:
        start_text(c, false);
        return RS_FILE_NAME;
    case TAG_VALUE:
        if (state != RS_IMAGE_ENTRY)
            return RS_UNRECOGNISED;
        c->base64 = str_equal(attribute(attrs, "encoding"), "base64");
        start_text(c, true);
        return RS_MEDIA_VALUE;
    case TAG_SCENE:
        if (state != RS_MODEL_ENTRY)
            return RS_UNRECOGNISED;
        c->scene_start = input_offset(c);
        return RS_SCENE;
    default:
        return RS_UNRECOGNISED;
    }
}

// The context an element opens, after the action its start takes.
int32_t enter(ReadContext* c, int32_t state, int32_t tag, const XML_Char** attrs)
{
    DocRecord* doc = c->doc;
    switch (state) {
    case RS_TOP:
        return tag == TAG_VKD_DATA ? RS_ROOT : tag == TAG_DOCUMENT ? RS_DOCUMENT : RS_UNRECOGNISED;
    case RS_ROOT:
        return enter_root(c, tag, attrs);
    case RS_DOCUMENT:
        return enter_document(c, tag, attrs);
    case RS_STRUCTURE:
        return enter_structure(c, tag, attrs);
    case RS_LAYOUT:
        if (tag != TAG_SIZE)
            return RS_UNRECOGNISED;
        read_size(doc, attrs);
        return RS_LEAF;
    case RS_LAYER_LIST:
        if (tag != TAG_LAYER)
            return RS_UNRECOGNISED;
        read_layer(c, attrs);
        return RS_LEAF;
    case RS_PAGE_LIST:
        if (tag != TAG_PAGE)
            return RS_UNRECOGNISED;
        if (doc_append_page(doc)) {
            PageRecord* page = doc_current_page_record(doc);
            page->azimuth_locked = 0;
            page->elevation_locked = 0;
        }
        return RS_PAGE;
    case RS_PAGE:
        return enter_page(c, tag, attrs);
    case RS_PAGE_LAYERS:
        if (tag != TAG_LAYER)
            return RS_UNRECOGNISED;
        read_page_layer(c, attrs);
        return RS_LEAF;
    case RS_APPEARANCE:
        if (tag != TAG_SHEET && tag != TAG_BACKGROUND)
            return RS_UNRECOGNISED;
        if (PageRecord* page = doc_current_page_record(doc))
            c->surface = tag == TAG_SHEET ? &page->sheet : &page->background;
        else
            c->surface = nullptr;
        return RS_SURFACE;
    case RS_SURFACE:
        if (tag == TAG_COLOR) {
            start_text(c, false);
            return RS_COLOR;
        }
        if (tag != TAG_IMAGE)
            return RS_UNRECOGNISED;
        read_surface_image(c->surface, attrs);
        return RS_SURFACE_IMAGE;
    case RS_SURFACE_IMAGE:
        if (tag != TAG_MD5)
            return RS_UNRECOGNISED;
        start_text(c, false);
        return RS_IMAGE_NAME;
    case RS_PROPERTIES:
        return enter_properties(c, tag, attrs);
    case RS_SETTINGS:
        return enter_settings(c, tag, attrs);
    case RS_RECORDING:
        if (tag != TAG_RECT)
            return RS_UNRECOGNISED;
        read_rect(doc, attrs);
        return RS_LEAF;
    case RS_STYLE:
        return enter_style(c, tag);
    case RS_TOOLBAR:
        if (tag != TAG_TOOLSET)
            return RS_UNRECOGNISED;
        tool_layout_add_group(doc->toolbar);
        return RS_TOOLSET;
    case RS_TOOLSET:
        if (tag != TAG_TOOL)
            return RS_UNRECOGNISED;
        start_text(c, false);
        return RS_TOOL;
    case RS_MEDIA_LIST:
        if (tag == TAG_IMAGE)
            return enter_media_entry(c, MEDIA_IMAGE, attrs);
        if (tag == TAG_MODEL)
            return enter_media_entry(c, MEDIA_MODEL, attrs);
        return RS_UNRECOGNISED;
    case RS_IMAGE_ENTRY:
    case RS_MODEL_ENTRY:
        return enter_entry_child(c, state, tag, attrs);
    case RS_SKIPPED:
    case RS_SCENE:
        return RS_SKIPPED;
    default:
        return RS_UNRECOGNISED;
    }
}

// ---- Leaving an element -----------------------------------------------------------------------

// Hands the text to its holder, which then owns it.
void keep_text(char** holder, char** text)
{
    mem_free(*holder);
    *holder = *text;
    *text = nullptr;
}

char** property_of(DocProperties* props, int32_t tag)
{
    switch (tag) {
    case TAG_TITLE: return &props->title;
    case TAG_DESCRIPTION: return &props->description;
    case TAG_RUBRIC: return &props->rubric;
    case TAG_TYPE: return &props->type;
    case TAG_KEYWORDS: return &props->keywords;
    case TAG_RUBRIC_LIST: return &props->rubric_list;
    case TAG_TYPE_LIST: return &props->type_list;
    case TAG_RUBRIC_GEN_LIST: return &props->rubric_generation_list;
    case TAG_TYPE_GEN_LIST: return &props->type_generation_list;
    default: return nullptr;
    }
}

void apply_style_value(ReadContext* c, int32_t tag, const char* text)
{
    DocStyleSlot* slot = c->style_slot;
    int32_t number = 0;
    switch (tag) {
    case TAG_FONTFACE:
        doc_set_default_font_face(c->doc, text);
        return;
    case TAG_FONTSIZE:
        if (read_int(text, &number))
            c->doc->default_font_size = number;
        return;
    default:
        break;
    }
    if (!slot)
        return;
    switch (tag) {
    case TAG_PENCOLOR: read_color(text, slot->pencolor); break;
    case TAG_FILLCOLOR: read_color(text, slot->fillcolor); break;
    case TAG_PENSIZE: read_int(text, &slot->pensize); break;
    case TAG_FILLED: slot->filled = is_true(text) ? 1 : 0; break;
    case TAG_POINTSHAPE:
        if ((number = shape_code(text, kPointShapes, 1, 8)) != 0)
            slot->pointshape = number;
        break;
    case TAG_ARROWSHAPE:
        if ((number = shape_code(text, kArrowShapes, 0, 4)) != 0)
            slot->arrowshape = number;
        break;
    default:
        break;
    }
}

bool is_blank(const XML_Char* text, int length)
{
    for (int i = 0; i < length; ++i)
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n')
            return false;
    return true;
}

// Gathers the image's text taken from the input as the character handler
// would have: the lines that are not blank, without their line feeds.
void gather_raw(ReadContext* c)
{
    const char* text = c->raw;
    const int64_t length = c->raw_length;
    c->raw = nullptr;
    for (int64_t at = 0; text && at < length;) {
        const void* feed = std::memchr(text + at, '\n', size_t(length - at));
        const int64_t end = feed ? static_cast<const char*>(feed) - text : length;
        if (!is_blank(text + at, int(end - at)))
            buf_append_bytes(&c->text, text + at, int32_t(end - at));
        at = end + 1;
    }
}

// Base64 text is decoded when it decodes to something; any other text is
// taken as the bytes themselves. The digest always comes from the bytes.
void register_image(ReadContext* c, const char* text, int32_t length)
{
    if (c->base64) {
        unsigned char* decoded = nullptr;
        int32_t size = base64_decode_alloc(&decoded, text);
        if (decoded) {
            // The decoder sized its block for the text, line breaks included;
            // the store keeps only the bytes.
            if (void* fitted = mem_realloc(size_t(size), decoded))
                decoded = static_cast<unsigned char*>(fitted);
            media_register_block(c->doc, c->media_kind, c->media_groups, c->file_name, size, &decoded);
            return;
        }
        // Decoding checks the text itself; only when it fails is the text
        // looked at again, to tell text that is no base64 from memory
        // running out.
        if (base64_decoded_length(text) > 0)
            return;
    }
    media_register(c->doc, c->media_kind, c->media_groups, nullptr, c->file_name, length, text, nullptr);
}

// An image's base64 text taken from the input, decoded where it stands;
// text that is no base64 is gathered and taken as the bytes themselves, as
// register_image does. False, with nothing done, when there is no such
// text to read.
bool register_raw_image(ReadContext* c)
{
    if (!c->raw || c->text.used > 0 || !c->base64)
        return false;
    unsigned char* decoded = nullptr;
    int32_t size = base64_decode_span(&decoded, c->raw, size_t(c->raw_length));
    if (decoded) {
        if (void* fitted = mem_realloc(size_t(size), decoded))
            decoded = static_cast<unsigned char*>(fitted);
        media_register_block(c->doc, c->media_kind, c->media_groups, c->file_name, size, &decoded);
        return true;
    }
    gather_raw(c);
    if (c->text.used > 0) {
        c->text.data[c->text.used] = '\0';
        if (base64_decoded_length(c->text.data) <= 0)
            media_register(c->doc, c->media_kind, c->media_groups, nullptr, c->file_name, c->text.used,
                           c->text.data, nullptr);
    }
    return true;
}

// The scene element's own bytes, start tag to end tag, become the model.
// An entry that named no digest of its own gets the digest of its bytes:
// the digest read for an earlier entry would merge two models into one.
void register_model(ReadContext* c)
{
    // The end event spans the end tag, blanks before its ">" included.
    int64_t end = input_offset(c) + XML_GetCurrentByteCount(c->parser);
    if (c->scene_start < 0 || end <= c->scene_start || end > c->input_length)
        return;
    const char* imposed = c->entry_has_digest ? c->digest : nullptr;
    media_register(c->doc, c->media_kind, c->media_groups, imposed, c->file_name,
                   (int32_t)(end - c->scene_start), c->input + c->scene_start, nullptr);
}

void apply_text(ReadContext* c, int32_t state, const char* name, char* text)
{
    DocRecord* doc = c->doc;
    PageRecord* page = doc_current_page_record(doc);
    int32_t number = 0;
    uint32_t seconds = 0;
    switch (state) {
    case RS_PAGE_NAME:
        if (page)
            keep_text(&page->name, &text);
        break;
    case RS_COLOR:
        if (c->surface)
            read_color(text, c->surface->color);
        break;
    case RS_PAGE_ACTION:
        if (page)
            keep_text(&page->action_script, &text);
        break;
    case RS_IMAGE_NAME:
        if (c->surface)
            keep_text(&c->surface->image, &text);
        break;
    case RS_PROPERTY_TEXT:
        if (char** holder = property_of(&doc->properties, io_xml_tag_id(name)))
            keep_text(holder, &text);
        break;
    case RS_GENERATION:
        number = int_or_zero(text);
        if (io_xml_tag_id(name) == TAG_RUBRIC_GENERATION)
            doc->properties.rubric_generation = number;
        else
            doc->properties.type_generation = number;
        break;
    case RS_ELAPSED:
        if (read_unsigned(text, &seconds))
            doc->properties.elapsed_seconds = seconds;
        break;
    case RS_WINDOW_CONTEXT: doc_set_window_context(doc, text); break;
    case RS_TOOLTIPS_TEXT: doc_set_tooltips_enabled(doc, is_true(text) ? 1 : 0); break;
    case RS_BEVEL_TEXT: doc_set_blocks_realistic(doc, is_true(text) ? 1 : 0); break;
    case RS_ANIMATED_TEXT: doc_set_animated(doc, is_true(text) ? 1 : 0); break;
    case RS_LOCKED_TEXT: doc_set_locked(doc, is_true(text) ? 1 : 0); break;
    case RS_STYLE_KIND:
        number = doc_style_slot_of_keyword(text);
        c->style_slot = number >= 0 ? &doc->default_styles[number] : nullptr;
        break;
    case RS_STYLE_VALUE:
        apply_style_value(c, io_xml_tag_id(name), text);
        break;
    case RS_TOOL:
        tool_layout_add_to_last_group(doc->toolbar, text);
        break;
    case RS_DIGEST:
        std::strncpy(c->digest, text, kDigestLength);
        c->digest[kDigestLength] = '\0';
        c->entry_has_digest = true;
        break;
    case RS_FILE_NAME:
        keep_text(&c->file_name, &text);
        break;
    default:
        break;
    }
    mem_free(text);
}

// ---- Expat handlers ---------------------------------------------------------------------------

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** attrs)
{
    ReadContext* c = static_cast<ReadContext*>(data);
    if (c->stopped)
        return;
    // The walk keeps one context per open element; a document nested
    // deeper than that is refused rather than read wrongly.
    if (c->depth >= kStackDepth) {
        c->stopped = true;
        XML_StopParser(c->parser, XML_FALSE);
        return;
    }
    c->stack[c->depth++] = c->state;
    c->tag_end = input_offset(c) + XML_GetCurrentByteCount(c->parser);
    int32_t tag = c->state == RS_SKIPPED || c->state == RS_SCENE ? TAG_NONE : io_xml_tag_id(name);
    free_pieces(c->pieces);
    c->text.used = 0;
    c->raw = nullptr;
    c->collect = false;
    c->skip_blank = false;
    c->state = c->state == RS_UNRECOGNISED ? RS_UNRECOGNISED : enter(c, c->state, tag, attrs);
}

void XMLCALL on_end(void* data, const XML_Char* name)
{
    ReadContext* c = static_cast<ReadContext*>(data);
    if (c->stopped || c->depth <= 0)
        return;
    if (c->pieces->count > 0) {
        if (c->state == RS_COPY) {
            PtrArray* fresh = ptr_array_new(64);
            if (fresh) {
                PtrArray* lines = c->doc->stored_copy;
                c->doc->stored_copy = c->pieces;
                c->pieces = fresh;
                if (lines) {
                    free_pieces(lines);
                    ptr_array_free(lines);
                }
            }
        }
        free_pieces(c->pieces);
    } else if (c->state == RS_MEDIA_VALUE && (c->raw || c->text.used > 0)) {
        // An image's text is megabytes: it is read where it stands.
        if (c->media_kind == MEDIA_IMAGE && !register_raw_image(c)) {
            gather_raw(c);
            if (c->text.used > 0) {
                c->text.data[c->text.used] = '\0';
                register_image(c, c->text.data, c->text.used);
            }
        }
        c->raw = nullptr;
        c->text.used = 0;
    } else if (c->text.used > 0) {
        if (char* text = static_cast<char*>(mem_alloc_zeroed(size_t(c->text.used) + 1))) {
            std::memcpy(text, c->text.data, size_t(c->text.used));
            apply_text(c, c->state, name, text);
        }
        c->text.used = 0;
    } else if (c->state == RS_SCENE) {
        register_model(c);
    }
    c->collect = false;
    c->state = c->stack[--c->depth];
}

void XMLCALL on_text(void* data, const XML_Char* text, int length)
{
    ReadContext* c = static_cast<ReadContext*>(data);
    if (c->stopped || !c->collect || length <= 0 || (c->skip_blank && is_blank(text, length)))
        return;
    // An image's text comes a line at a time: one buffer, reused from
    // element to element, takes the lines without an allocation each.
    if (c->state != RS_COPY) {
        gather_raw(c);
        buf_append_bytes(&c->text, text, length);
        return;
    }
    char* piece = static_cast<char*>(mem_alloc_zeroed((size_t)length + 1));
    if (!piece)
        return;
    std::memcpy(piece, text, (size_t)length);
    if (ptr_array_push(c->pieces, piece) < 0)
        mem_free(piece);
}

// A document in any encoding but UTF-8 is converted by Expat, which then
// hands a text over in calls of at most 1024 bytes.
void XMLCALL on_declaration(void* data, const XML_Char*, const XML_Char* encoding, int)
{
    ReadContext* c = static_cast<ReadContext*>(data);
    c->utf8 = !encoding || compare_folded(encoding, "UTF-8") == 0;
}

void XMLCALL on_cdata_start(void* data)
{
    ReadContext* c = static_cast<ReadContext*>(data);
    c->cdata_start = input_offset(c);
}

// Offset of the first occurrence of the pattern in text[from, length); -1
// when there is none. Its first byte is rare in the text searched, so
// memchr does the bulk of the work.
int64_t find_in(const char* text, int64_t from, int64_t length, const char* pattern, size_t size)
{
    const char* end = text + length;
    for (const char* at = text + from; end - at >= int64_t(size); ++at) {
        at = static_cast<const char*>(std::memchr(at, pattern[0], size_t(end - at) - size + 1));
        if (!at)
            return -1;
        if (std::memcmp(at, pattern, size) == 0)
            return at - text;
    }
    return -1;
}

// True when every byte is printable ASCII, a tab, a line feed or (with
// cr_allowed) a carriage return, and (without amp_allowed) none is "&".
// Such text Expat accepts in a CDATA section (with "&" and carriage
// returns) whatever the document's ASCII-compatible encoding, and hands
// over as it stands from the text of an element (without either).
// Anything else is left for Expat to judge.
bool plain_text(const char* text, int64_t length, bool amp_allowed, bool cr_allowed)
{
    int64_t i = 0;
#if defined(__SSE2__)
    // The figure text and the images are megabytes of it: sixteen bytes at
    // a time. A byte that is not allowed is matched by an unused test
    // (a zero byte, never printable, or a second tab).
    const __m128i below = _mm_set1_epi8(0x1f), del = _mm_set1_epi8(0x7f), tab = _mm_set1_epi8('\t'),
                  lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8(cr_allowed ? '\r' : '\t'),
                  amp = _mm_set1_epi8(amp_allowed ? '\0' : '&');
    int all = 0xffff;
    for (; i + 16 <= length; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        // Bytes from 0x80 compare as negative, so they fail the first test.
        __m128i printable = _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi8(v, del), _mm_cmpeq_epi8(v, amp)),
                                             _mm_cmpgt_epi8(v, below));
        __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        all &= _mm_movemask_epi8(_mm_or_si128(printable, blank));
    }
    if (all != 0xffff)
        return false;
#endif
    for (; i < length; ++i) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        bool printable = b >= 0x20 && b < 0x7f && (b != '&' || amp_allowed);
        if (!printable && b != '\t' && b != '\n' && !(b == '\r' && cr_allowed))
            return false;
    }
    return true;
}

// True when Expat hands the text of an element over as it stands: plain
// text without "&" or "]]>" (carriage returns only with cr_allowed).
bool plain_content(const char* text, int64_t length, bool cr_allowed)
{
    return plain_text(text, length, false, cr_allowed) && find_in(text, 0, length, "]]>", 3) < 0;
}

// Expat hands a non-UTF-8 text over in calls of at most this many bytes.
const int64_t kLongestLine = 1024;

// Takes the text that follows a start tag, up to the next "<", the way
// on_text would take it from Expat, which hands it over a line at a time:
// dropped where no element gathers it, else (an image's value) the lines
// that are not blank, without their line feeds. False, with nothing taken,
// for text Expat might hand over otherwise.
bool take_text(ReadContext* c, const char* text, int64_t length)
{
    if (!c->collect)
        return plain_content(text, length, true);
    if (c->state != RS_MEDIA_VALUE || !c->skip_blank || !plain_content(text, length, false))
        return false;
    if (!c->utf8) {
        for (int64_t at = 0; at < length;) {
            const void* feed = std::memchr(text + at, '\n', size_t(length - at));
            const int64_t end = feed ? static_cast<const char*>(feed) - text : length;
            if (end - at > kLongestLine)
                return false;
            at = end + 1;
        }
    }
    // Base64 decodes from the input as it stands; the lines are gathered
    // only when something else needs them.
    c->raw = text;
    c->raw_length = length;
    return true;
}

// Hands the input to Expat. Two kinds of text are looked at here instead,
// when Expat would hand them over unchanged: the text of a CDATA section
// that no element gathers (the figure block, megabytes long; plain ASCII),
// and a long text after a start tag (an image's value). Expat is then
// handed the input around them and gives the same answers. The pieces end
// only just after a section's start or just after a ">" that follows a
// "<", never inside a section's or an element's text, so every text
// arrives in the same calls as from one piece.
bool parse_input(ReadContext* c)
{
    static const char kOpen[] = "<![CDATA[";
    static const char kClose[] = "]]>";
    const int64_t kLongText = 1024;
    const char* text = c->input;
    const int64_t length = c->input_length;
    int64_t fed = 0;
    // From UTF-16 input the bytes of a section opener may be parts of other
    // characters: such input goes to Expat whole.
    const unsigned char* head = reinterpret_cast<const unsigned char*>(text);
    const bool utf16 = length < 2 || !head[0] || !head[1] || (head[0] == 0xfe && head[1] == 0xff) ||
                       (head[0] == 0xff && head[1] == 0xfe);
    const auto feed_to = [&](int64_t end) {
        bool ok = XML_Parse(c->parser, text + fed, int(end - fed), XML_FALSE) == XML_STATUS_OK;
        fed = end;
        return ok;
    };
    for (int64_t from = utf16 ? length : 0; from < length;) {
        const char* mark = static_cast<const char*>(std::memchr(text + from, '<', size_t(length - from)));
        if (!mark)
            break;
        const int64_t open = mark - text;
        if (length - open >= int64_t(sizeof kOpen - 1) && std::memcmp(mark, kOpen, sizeof kOpen - 1) == 0) {
            const int64_t content = open + int64_t(sizeof kOpen - 1);
            if (!feed_to(content))
                return false;
            from = content;
            // The bytes may stand in a comment or an instruction: only a
            // section Expat opened right there is looked at.
            if (c->cdata_start != open)
                continue;
            const int64_t close = find_in(text, content, length, kClose, sizeof kClose - 1);
            if (close < 0)
                break;
            from = close + int64_t(sizeof kClose - 1);
            if (c->collect || !plain_text(text + content, close - content, true, true))
                continue;
            c->skipped += close - content;
            fed = close;
            continue;
        }
        const char* gt = static_cast<const char*>(std::memchr(mark, '>', size_t(length - open)));
        if (!gt)
            break;
        const int64_t after = gt - text + 1;
        const char* next = static_cast<const char*>(std::memchr(gt, '<', size_t(length - after + 1)));
        const int64_t end = next ? next - text : length;
        from = end;
        if (end - after < kLongText)
            continue;
        if (!feed_to(after))
            return false;
        // Only right after a start tag, inside an element, is the text the
        // element's.
        if (c->tag_end == after && c->depth > 0 && take_text(c, text + after, end - after)) {
            c->skipped += end - after;
            fed = end;
        }
    }
    return XML_Parse(c->parser, text + fed, int(length - fed), XML_TRUE) == XML_STATUS_OK;
}

} // namespace

int io_read_document_xml(DocRecord* doc, int32_t length, const char* text, int32_t restoring)
{
    if (!doc || !text || length < 0)
        return 0;
    XML_Parser parser = XML_ParserCreate(nullptr);
    ReadContext* c = static_cast<ReadContext*>(mem_alloc_zeroed(sizeof(ReadContext)));
    if (c)
        c->pieces = ptr_array_new(64);
    if (!parser || !c || !c->pieces) {
        if (parser)
            XML_ParserFree(parser);
        if (c)
            ptr_array_free(c->pieces);
        mem_free(c);
        return 0;
    }
    c->restoring = restoring != 0;
    c->doc = doc;
    c->state = RS_TOP;
    c->parser = parser;
    c->input = text;
    c->input_length = length;
    c->cdata_start = -1;
    c->tag_end = -1;
    c->utf8 = true;
    c->scene_start = -1;
    c->page_to_show = 1;
    XML_SetUserData(parser, c);
    XML_SetElementHandler(parser, on_start, on_end);
    XML_SetCharacterDataHandler(parser, on_text);
    XML_SetStartCdataSectionHandler(parser, on_cdata_start);
    XML_SetXmlDeclHandler(parser, on_declaration);
    int ok = parse_input(c) && !c->stopped;
    if (ok && !c->restoring)
        doc_goto_page(doc, c->page_to_show, 1);
    free_pieces(c->pieces);
    ptr_array_free(c->pieces);
    buf_free(&c->text);
    str_free(&c->file_name);
    mem_free(c);
    XML_ParserFree(parser);
    return ok;
}

namespace {

// The figure block as the writer split it around every "]]>" of the figure
// text, joined again; null when the text holds no split (or no memory).
char* join_cdata_splits(const char* text, int32_t length, int32_t* out_length)
{
    static const char kSplit[] = "]]><![CDATA[";
    const int32_t split = (int32_t)sizeof kSplit - 1;
    // Most documents hold no split: finding none is a memchr over the text.
    bool found = false;
    for (const char* at = text; !found;) {
        const char* end = text + length;
        at = end - at >= split ? static_cast<const char*>(std::memchr(at, ']', size_t(end - at) - size_t(split) + 1))
                               : nullptr;
        if (!at)
            break;
        found = std::memcmp(at, kSplit, (size_t)split) == 0;
        ++at;
    }
    if (!found)
        return nullptr;
    char* joined = static_cast<char*>(mem_alloc_zeroed((size_t)length + 1));
    if (!joined)
        return nullptr;
    int32_t at = 0;
    for (int32_t i = 0; i < length;) {
        if (i + split <= length && text[i] == ']' && std::memcmp(text + i, kSplit, (size_t)split) == 0) {
            i += split;
            continue;
        }
        joined[at++] = text[i++];
    }
    *out_length = at;
    return joined;
}

int read_figure_block(DocRecord* doc, int32_t length, const char* text)
{
    FigureReadOptions options = {};
    options.inherit_owner_layers = 1;
    int32_t joined_length = 0;
    char* joined = join_cdata_splits(text, length, &joined_length);
    int ok = joined ? io_read_figure(doc->figure, joined_length, joined, &options)
                    : io_read_figure(doc->figure, length, text, &options);
    mem_free(joined);
    mem_free(options.name_out);
    return ok;
}

} // namespace

int io_read_document(DocRecord* doc, int32_t length, const char* text, const char** error_key)
{
    if (error_key)
        *error_key = nullptr;
    if (!doc)
        return 0;
    int ok = 0;
    if (!doc->figure || !text || length < 0) {
        if (error_key)
            *error_key = "objects_parse_error";
    } else {
        fig_reset_keeping_settings(doc->figure);
        fig_activate_tool(nullptr, doc->figure, TOOL_CMD_POINTER);
        if (!read_figure_block(doc, length, text)) {
            if (error_key)
                *error_key = "objects_parse_error";
        } else if (!io_read_document_xml(doc, length, text, 0)) {
            if (error_key)
                *error_key = "document_parse_error";
        } else {
            doc_clear_history(doc);
            ok = 1;
        }
    }
    doc->dirty &= ~uint32_t(DIRTY_NEXT_PAGE | DIRTY_PREVIOUS_PAGE);
    return ok;
}

int io_build_reset_document(const char* copy_text, int32_t* out_length, char** out_text)
{
    if (out_length)
        *out_length = 0;
    if (out_text)
        *out_text = nullptr;
    if (!copy_text || !out_length || !out_text)
        return 0;
    unsigned char* element = nullptr;
    int32_t element_length = base64_decode_alloc(&element, copy_text);
    if (!element || element_length <= 0) {
        mem_free(element);
        return 0;
    }
    StrBuf buf = {};
    bool done = buf_append_str(&buf, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vkd_data>\n") &&
                buf_append_bytes(&buf, element, element_length) &&
                buf_append_str(&buf, "<kmt_document_copy encoding=\"base64\" different=\"false\">") &&
                buf_append_str(&buf, copy_text) &&
                buf_append_str(&buf, "</kmt_document_copy>\n</vkd_data>\n");
    mem_free(element);
    if (!done) {
        buf_free(&buf);
        return 0;
    }
    *out_text = buf.data;
    *out_length = buf.used;
    return 1;
}

int io_get_copy_document(DocRecord* doc, int32_t* out_length, char** out_bytes)
{
    if (out_length)
        *out_length = 0;
    if (out_bytes)
        *out_bytes = nullptr;
    if (!doc || !out_length || !out_bytes || ptr_array_count(doc->stored_copy) <= 0)
        return 0;
    char* joined = join_pieces(doc->stored_copy);
    if (!joined)
        return 0;
    int32_t length = base64_decoded_length(joined);
    char* bytes = length > 0 ? static_cast<char*>(mem_alloc_zeroed((size_t)length + 1)) : nullptr;
    if (bytes && base64_decode(joined, length, reinterpret_cast<unsigned char*>(bytes)) != length) {
        mem_free(bytes);
        bytes = nullptr;
    }
    mem_free(joined);
    if (!bytes)
        return 0;
    *out_bytes = bytes;
    *out_length = length;
    return 1;
}

int io_move_stored_copy(DocRecord* target, DocRecord* source)
{
    if (!target || !source)
        return 0;
    if (target == source)
        return 1;
    if (PtrArray* lines = target->stored_copy) {
        free_pieces(lines);
        ptr_array_free(lines);
    }
    target->stored_copy = source->stored_copy;
    source->stored_copy = nullptr;
    return 1;
}

int io_reset_random_sequences(DocRecord* doc)
{
    if (!doc || !doc->figure)
        return 0;
    fig_clear_number_texts(doc->figure->objects);
    return 1;
}
