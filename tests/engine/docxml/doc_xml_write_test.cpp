// The document XML text: every written text parses, the parts carry the
// document's values, the figure text survives any content, names are
// escaped, and a write that runs out of memory never hands out a text.
#include <gtest/gtest.h>

#include <expat.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../pages/pages_fixture.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/doc_xml_write.h"
#include "document/tool_layout.h"
#include "formats/io_figure_text.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "kernel/setters.h"
#include "kernel/strbuf.h"
#include "kernel/util.h"

namespace {

// What a parse of a written text found.
struct Parsed {
    bool ok = false;
    std::string error;
    std::string cdata;                       // every CDATA section's content, joined
    std::vector<std::string> layer_names;    // name attributes of layerlist layers
    std::vector<std::string> tools;          // text of tool elements
    std::string copy;                        // text of kmt_document_copy
    // Internal state.
    bool in_cdata = false;
    // Pages have layer elements of their own, so the flag limits the collected names to those
    // inside layerlist.
    bool in_layerlist = false;
    std::string element;
};

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** attrs)
{
    Parsed* p = static_cast<Parsed*>(data);
    p->element = name;
    if (!strcmp(name, "layerlist"))
        p->in_layerlist = true;
    // Expat passes attributes as a list of name and value pairs ended by a null pointer, so the
    // loop steps by two and reads the value at i + 1.
    if (p->in_layerlist && !strcmp(name, "layer"))
        for (int i = 0; attrs[i]; i += 2)
            if (!strcmp(attrs[i], "name"))
                p->layer_names.push_back(attrs[i + 1]);
    // An entry is opened even if no text follows, so an empty tool element still counts and
    // on_text has a string to append to.
    if (!strcmp(name, "tool"))
        p->tools.emplace_back();
}

void XMLCALL on_end(void* data, const XML_Char* name)
{
    Parsed* p = static_cast<Parsed*>(data);
    if (!strcmp(name, "layerlist"))
        p->in_layerlist = false;
    // Without this, the white space after an end tag would still be credited to the element that
    // has just closed.
    p->element.clear();
}

void XMLCALL on_text(void* data, const XML_Char* text, int length)
{
    Parsed* p = static_cast<Parsed*>(data);
    // CDATA is tested first because a section can lie inside any element. Text may come in several
    // pieces, and a figure text may be split over several sections, so each branch appends instead
    // of assigning.
    if (p->in_cdata)
        p->cdata.append(text, static_cast<size_t>(length));
    else if (p->element == "tool")
        p->tools.back().append(text, static_cast<size_t>(length));
    else if (p->element == "kmt_document_copy")
        p->copy.append(text, static_cast<size_t>(length));
}

void XMLCALL on_cdata_start(void* data) { static_cast<Parsed*>(data)->in_cdata = true; }
void XMLCALL on_cdata_end(void* data) { static_cast<Parsed*>(data)->in_cdata = false; }

Parsed parse(const std::string& text)
{
    Parsed p;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &p);
    XML_SetElementHandler(parser, on_start, on_end);
    XML_SetCharacterDataHandler(parser, on_text);
    // Without these two handlers Expat would deliver the section content through on_text with no
    // sign that it came from CDATA.
    XML_SetCdataSectionHandler(parser, on_cdata_start, on_cdata_end);
    p.ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    // The error code and line belong to the parser, so they have to be read before XML_ParserFree.
    if (!p.ok)
        p.error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                  std::to_string(XML_GetCurrentLineNumber(parser));
    XML_ParserFree(parser);
    return p;
}

// Gives names to four of the writer's positional flags. All default to 0, so a test sets just the
// ones it is about.
struct Flags {
    int new_copy = 0, keep_copy = 0, with_current_page = 0, current_view_as_initial = 0;
};

// The written text; "" when the write fails.
std::string write_doc(DocRecord* doc, Flags f = {})
{
    int32_t length = -1;
    char* text = nullptr;
    // The two fixed zeros lie between keep_copy and with_current_page; the second of them is the
    // switch for used media.
    if (!io_write_document(doc, &length, &text, f.new_copy, f.keep_copy, 0, 0, f.with_current_page,
                           f.current_view_as_initial))
        return "";
    std::string out(text, static_cast<size_t>(length));
    // Equal lengths show that the text is closed by a zero and holds none inside, so callers may
    // treat it as a C string.
    EXPECT_EQ(strlen(text), static_cast<size_t>(length));
    mem_free(text);
    return out;
}

std::string write_layout(DocRecord* doc)
{
    int32_t length = 0;
    char* text = nullptr;
    // The layout writer takes its arguments in another order than the document writer: text first,
    // then the document, then the length.
    if (!io_write_document_layout(&text, doc, &length))
        return "";
    std::string out(text, static_cast<size_t>(length));
    mem_free(text);
    return out;
}

// The figure text exactly as the document writer asks for it.
std::string figure_text(Figure* fig)
{
    // The zeroed struct leaves the other options off. These settings have to follow those of the
    // document writer, or the comparisons with the CDATA content would fail.
    FigureWriteOptions options = {};
    options.write_timer_values = 1;
    options.write_user_change_values = 1;
    int32_t length = 0;
    char* text = nullptr;
    if (!io_write_figure(nullptr, &options, fig, &length, &text))
        return "";
    std::string out(text, static_cast<size_t>(length));
    mem_free(text);
    return out;
}

std::string lf_only(std::string text)
{
    // Erasing one character at the match drops the carriage return and keeps the line feed, so
    // "a\r\nb" becomes "a\nb". The search goes on from the same place.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

// Both helpers take an index from 0, while the ids in the XML start at 1: layer_at(doc, 1) is the
// layer written with id 2.
PageRecord* page_at(DocRecord* doc, int32_t index) { return static_cast<PageRecord*>(doc->pages->items[index]); }
LayerEntry* layer_at(DocRecord* doc, int32_t index) { return static_cast<LayerEntry*>(doc->layers->items[index]); }

// A document of three pages of two layers each, with points, properties,
// settings and a toolbar.
DocPtr rich_doc()
{
    DocPtr doc = make_doc(0, 3, 2);
    Figure* fig = doc->figure;
    FigObject* a = obj_create_freepoint(fig->objects, 1, 2);
    FigObject* b = obj_create_freepoint(fig->objects, -3.5, 0.25);
    EXPECT_NE(obj_create_segment(fig->objects, a, b), nullptr);
    obj_set_name(a, "A");
    DocProperties props = {};
    // The fields are plain char pointers, so the literals need a cast. They are not heap memory
    // and must not end up owned by the record, which is why they go through doc_set_properties.
    props.title = const_cast<char*>("Title & <more>");
    props.keywords = const_cast<char*>("k1, k2");
    props.rubric_generation = 1;
    EXPECT_EQ(doc_set_properties(doc.get(), &props), 1);
    doc_set_score(doc.get(), 10);
    doc_set_page_size(doc.get(), 21, 29.7);
    doc_set_window_context(doc.get(), "ctx");
    // The four numbers are x, y, width and height. Index 1 is left at its 0, which the expected
    // rect shows as y="0".
    doc->record_overlay[0] = 1.5;
    doc->record_overlay[2] = 100;
    doc->record_overlay[3] = 50.25;
    // Written directly into the record, so the names must be heap copies that the record can
    // release.
    layer_at(doc.get(), 1)->name = str_dup("A");
    layer_at(doc.get(), 1)->on_screen = 1;
    page_at(doc.get(), 0)->name = str_dup("First <page>");
    page_at(doc.get(), 0)->action_script = str_dup("go(1) && stop()");
    // A double dash ends a toolset and a single dash is kept as a tool. The doubled separator
    // makes no empty set, so seven entries give three toolsets: pointer with the dash, freepoint,
    // and segment.
    const char* tools[] = {"pointer", "-", "--", "freepoint", "--", "--", "segment"};
    doc->toolbar = tool_layout_build(tools, 7);
    EXPECT_NE(doc->toolbar, nullptr);
    return doc;
}

TEST(DocXmlWrite, EveryPartIsWrittenAndParses)
{
    DocPtr doc = rich_doc();
    Flags copy;
    copy.new_copy = 1;
    copy.with_current_page = 1;
    std::string text = write_doc(doc.get(), copy);
    ASSERT_FALSE(text.empty());
    Parsed p = parse(text);
    ASSERT_TRUE(p.ok) << p.error << "\n" << text;
    // Each piece is searched on its own, so this loop proves presence and the line breaks within a
    // piece, not the order of the pieces.
    for (const char* expected : {
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vkd_data>\n<kmt_document version=\"",
             "\" platform=\"Windows\">\n<kmt_properties>\n",
             "\t<title>Title &amp; &lt;more&gt;</title>\n\t<keywords>k1, k2</keywords>\n",
             "\t<rubric_generation>1</rubric_generation>\n\t<score min=\"0\" max=\"10\"/>\n</kmt_properties>\n"
             "<![CDATA[\n",
             "]]>\n\n<kmt_document_structure format=\"0.2\">\n",
             "\t\t<size width=\"21cm\" height=\"29.7cm\"/>\n",
             "\t\t<layer id=\"2\" name=\"A\" on_screen=\"true\"/>\n",
             "\t<pagelist current=\"1\">\n\t\t<page>\n\t\t\t<name>First &lt;page&gt;</name>\n",
             "\t\t\t<action>go(1) &amp;&amp; stop()</action>\n",
             "\t<windowcontext>ctx</windowcontext>\n\t<profile>creator</profile>\n",
             "\t<sequence_recording><rect x=\"1.5\" y=\"0\" w=\"100\" h=\"50.25\"/></sequence_recording>\n",
             "\t<attributes>\n\t\t<id>point</id>\n",
             "\t<attributes>\n\t\t<id>container</id>\n",
             "\n<kmt_toolbar format=\"0.1\">\n\t<toolset>\n\t\t<tool>pointer</tool>\n\t\t<tool>-</tool>\n"
             "\t</toolset>\n\t<toolset>\n\t\t<tool>freepoint</tool>\n\t</toolset>\n\t<toolset>\n"
             "\t\t<tool>segment</tool>\n\t</toolset>\n</kmt_toolbar>\n</kmt_document>\n",
             "<kmt_document_copy encoding=\"base64\" different=\"false\">\n\t",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The writer puts a line break right after the section start, hence the leading line feed
    // before the figure text.
    EXPECT_EQ(p.cdata, "\n" + lf_only(figure_text(doc->figure)));
    EXPECT_EQ(text.find("kmt_medialist"), std::string::npos);

    // Three pages, each with its two layers.
    size_t pages = 0;
    // The closing bracket in the search text keeps pagelist from being counted as a page.
    for (size_t at = text.find("<page>"); at != std::string::npos; at = text.find("<page>", at + 1))
        ++pages;
    EXPECT_EQ(pages, 3u);

    // The copy is the document element, in lines of at most 76 characters
    // after the tab; only the final padded group may join a full line.
    size_t from = text.find("<kmt_document ");
    size_t to = text.find("</kmt_document>\n") + strlen("</kmt_document>\n");
    unsigned char* decoded = nullptr;
    int32_t n = base64_decode_alloc(&decoded, p.copy.c_str());
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(decoded), static_cast<size_t>(n)), text.substr(from, to - from));
    mem_free(decoded);
    // Adding 1 steps over the line break, so line_start stands on the tab of the first line, and
    // the lengths below include that tab.
    size_t line_start = text.find("\n\t", text.find("<kmt_document_copy")) + 1;
    size_t copy_end = text.find("\n</kmt_document_copy>");
    while (line_start < copy_end) {
        size_t line_end = text.find('\n', line_start);
        // A normal line is a tab and at most 76 characters, 77 in all. The last line ends at
        // copy_end and may also carry the final group of four, which gives 81.
        EXPECT_LE(line_end - line_start, line_end == copy_end ? 81u : 77u);
        line_start = line_end + 1;
    }
}

TEST(DocXmlWrite, LayoutTextOfASmallDocumentIsExact)
{
    DocPtr doc = make_doc(0, 1, 2);
    doc_set_page_size(doc.get(), 21, 29.7);
    PageRecord* page = page_at(doc.get(), 0);
    // Layer flags are bits: 5 is 1 and 4, written as "displayed,masked", and 2 is written as
    // "locked".
    page->layers[0].flags = 5;
    page->layers[1].flags = 2;
    // The page refers to its current layer by id, not by index. That id, here 2, decides which
    // layer is written with main="true".
    page->current_layer = layer_at(doc.get(), 1)->id;
    layer_at(doc.get(), 0)->shared = 1;
    // The opening angle is written as the value and the current one beside it when they differ,
    // here 45 and 30. The elevation has equal angles and so gets no current attribute.
    page->azimuth = 30;
    page->opening_azimuth = 45;
    // Three digits survive in the text: 123.456 becomes 123, and the colour part 0.6666 becomes
    // 0.667.
    page->elevation = 123.456;
    page->opening_elevation = 123.456;
    page->azimuth_locked = 1;
    page->elevation_locked = 0;
    page->sheet.color[0] = 0.6666;
    page->background.position = PAGE_IMAGE_TILE;
    page->background.image = str_dup("0123456789abcdef0123456789abcdef");
    page->background.alleviation = 0.5;
    page->calculator.x = 12.5;
    page->calculator.y = -3;
    page->calculator.mode = 1;
    page->calculator.settable_mode = 0;
    page->calculator.precision = 4;
    page->move_on_page = 1;
    // A value of 0 leaves the attribute out, so the constraints element shows move_on_page alone.
    page->style_palette = 0;
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<vkd_data>\n"
        "<kmt_document_structure format=\"0.2\">\n"
        "\t<layout>\n"
        "\t\t<size width=\"21cm\" height=\"29.7cm\"/>\n"
        "\t</layout>\n"
        "\t<layerlist>\n"
        "\t\t<layer id=\"1\" shared=\"true\"/>\n"
        "\t\t<layer id=\"2\"/>\n"
        "\t</layerlist>\n"
        "\t<pagelist>\n"
        "\t\t<page>\n"
        "\t\t\t<appearance>\n"
        "\t\t\t\t<sheet>\n"
        "\t\t\t\t\t<color>(0.667, 1, 1, 1)</color>\n"
        "\t\t\t\t\t<image position=\"stretch\" alleviation=\"0\"><md5></md5></image>\n"
        "\t\t\t\t</sheet>\n"
        "\t\t\t\t<background>\n"
        "\t\t\t\t\t<color>(0.98, 0.98, 0.98, 1)</color>\n"
        "\t\t\t\t\t<image position=\"tile\" alleviation=\"0.5\"><md5>0123456789abcdef0123456789abcdef</md5></image>\n"
        "\t\t\t\t</background>\n"
        "\t\t\t</appearance>\n"
        "\t\t\t<calculator x=\"12.5\" y=\"-3\" mode=\"num\" settable_mode=\"false\" precision=\"4\"/>\n"
        "\t\t\t<constraints move_on_page=\"true\"/>\n"
        "\t\t\t<azimuth value=\"45\" current=\"30\" locked=\"true\"/>\n"
        "\t\t\t<elevation value=\"123\"/>\n"
        "\t\t\t<layers>\n"
        "\t\t\t\t<layer id=\"1\" behavior=\"displayed,masked\"/>\n"
        "\t\t\t\t<layer id=\"2\" behavior=\"locked\" main=\"true\"/>\n"
        "\t\t\t</layers>\n"
        "\t\t</page>\n"
        "\t</pagelist>\n"
        "</kmt_document_structure>\n"
        "</vkd_data>\n";
    EXPECT_EQ(write_layout(doc.get()), expected);

    // With the current view as initial the current angle becomes the value.
    Flags view;
    // The text now has value="30" and no current attribute: a reader would open the page at the
    // turned angle, and the opening angle 45 is not in that element any more. The lock is written
    // as before.
    view.current_view_as_initial = 1;
    std::string text = write_doc(doc.get(), view);
    EXPECT_NE(text.find("\t\t\t<azimuth value=\"30\" locked=\"true\"/>\n"), std::string::npos) << text;
    EXPECT_TRUE(parse(text).ok);
}

TEST(DocXmlWrite, StyleSlotsWriteTheirColumnsAndShapeNames)
{
    DocPtr doc = make_doc(0, 1, 1);
    // A shape without a name is written as its number, 9, while arrow shape 0 has the name "non".
    doc->default_styles[0].pointshape = 9;       // point: no name for 9
    doc->default_styles[1].arrowshape = 0;       // line
    // Each kind of slot writes its own set of columns: a line has a pen size and an arrow shape, a
    // point goes from its colour straight to its shape, and a button adds the fill and the
    // document's default font.
    doc->default_styles[1].pensize = 3;
    doc->default_styles[12].filled = 1;          // button
    doc->default_styles[12].fillcolor[0] = 0.6666;
    doc_set_default_font_face(doc.get(), "Serif & Co");
    doc_set_default_font_size(doc.get(), 14);
    // The level is stored from 0 and written from 1, so 2 appears as id 3.
    doc->settings.level = 2;
    doc_start_edit_clock(doc.get(), 1);
    // Set while the edit clock runs, so the written time may be a little above 42. The expected
    // piece stops after the digit 4 and accepts 42 to 49.
    doc->properties.elapsed_seconds = 42;
    std::string text = write_doc(doc.get());
    ASSERT_TRUE(parse(text).ok);
    for (const char* expected : {
             "\t<attributes>\n\t\t<id>point</id>\n\t\t<pencolor>",
             "</pencolor>\n\t\t<pointshape>9</pointshape>\n\t</attributes>\n",
             "\t\t<id>line</id>\n\t\t<pencolor>(0, 0, 1, 1)</pencolor>\n\t\t<pensize>3</pensize>\n"
             "\t\t<arrowshape>non</arrowshape>\n\t</attributes>\n",
             "\t\t<id>button</id>\n\t\t<filled>true</filled>\n\t\t<fillcolor>(0.667, ",
             "</fillcolor>\n\t\t<fontface>Serif &amp; Co</fontface>\n\t\t<fontsize>14</fontsize>\n\t</attributes>\n",
             "\t<level id=\"3\"/>\n",
             "\t<elapsed_time>4",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    size_t slots = 0;
    for (size_t at = text.find("<attributes>"); at != std::string::npos; at = text.find("<attributes>", at + 1))
        ++slots;
    // One attributes element for each style slot, including slots that this test leaves alone.
    EXPECT_EQ(slots, 32u);
    // A score that was not set and a recording frame of zeros leave their elements out instead of
    // writing them with zeros.
    EXPECT_EQ(text.find("<score"), std::string::npos);
    EXPECT_EQ(text.find("sequence_recording"), std::string::npos);
}

TEST(DocXmlWrite, TextEditingEndsAndTheCallersModificationStaysOpen)
{
    // Runs once without and once with a modification opened by the caller. The writer has to end
    // the text editing in both rounds and give back the bracket as it found it.
    for (int caller_open = 0; caller_open < 2; ++caller_open) {
        DocPtr doc = make_doc(0, 1, 1);
        FigObject* a = obj_create_freepoint(doc->figure->objects, 0, 0);
        ASSERT_NE(a, nullptr);
        if (caller_open) {
            ASSERT_EQ(doc_begin_modification(doc.get(), 0), 1);
        }
        doc->figure->edit_text = a;
        EXPECT_FALSE(write_doc(doc.get()).empty());
        EXPECT_EQ(doc->figure->edit_text, nullptr);
        EXPECT_EQ(doc_modification_open(doc.get()), caller_open) << caller_open;
        if (caller_open)
            doc_end_modification(doc.get());
    }
}

TEST(DocXmlWrite, FigureTextHoldingCdataEndReadsBackWhole)
{
    DocPtr doc = rich_doc();
    FigObject* p = obj_create_freepoint(doc->figure->objects, 4, 4);
    ASSERT_NE(p, nullptr);
    // The name holds the section end twice, the second time after an extra bracket, so "]]]>" must
    // be recognised from its second character on. The script text adds a third place.
    obj_set_name(p, "x]]>y]]]>z");
    obj_set_script_text(p, "onClick(show(\"]]>\"));");
    std::string figure = figure_text(doc->figure);
    ASSERT_NE(figure.find("]]>"), std::string::npos);
    std::string text = write_doc(doc.get());
    Parsed parsed = parse(text);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    // The parser hands line ends over as line feeds, as it does for any
    // XML text.
    EXPECT_EQ(parsed.cdata, "\n" + lf_only(figure));
    // The bytes written are the figure text's own once the section breaks
    // are taken out.
    size_t from = text.find("<![CDATA[\n") + strlen("<![CDATA[\n");
    // The end is found by the section end together with the structure tag that follows. A plain
    // search for the section end would stop at the first break inside the figure text.
    std::string inside = text.substr(from, text.find("]]>\n\n<kmt_document_structure") - from);
    // Each break closes one section and opens the next. Taking the breaks out must give the figure
    // text byte for byte, with its carriage returns, which the parsed form above no longer has.
    for (size_t at = inside.find("]]><![CDATA["); at != std::string::npos; at = inside.find("]]><![CDATA["))
        inside.erase(at, strlen("]]><![CDATA["));
    EXPECT_EQ(inside, figure);
}

TEST(DocXmlWrite, LayerAndToolNamesAreEscaped)
{
    DocPtr doc = rich_doc();
    str_free(&layer_at(doc.get(), 0)->name);
    layer_at(doc.get(), 0)->name = str_dup("a<b&\"c'");
    const char* tools[] = {"x<y&\"z'", "pointer"};
    // The toolbar built by rich_doc has to be released before the pointer is replaced, or it would
    // be lost.
    tool_layout_free(&doc->toolbar);
    doc->toolbar = tool_layout_build(tools, 2);
    // Both writers produce the layer list and so both must escape it. The toolbar is checked in
    // the full text alone.
    for (int layout_only = 0; layout_only < 2; ++layout_only) {
        std::string text = layout_only ? write_layout(doc.get()) : write_doc(doc.get());
        Parsed p = parse(text);
        ASSERT_TRUE(p.ok) << p.error;
        ASSERT_EQ(p.layer_names.size(), 2u);
        EXPECT_EQ(p.layer_names[0], "a<b&\"c'");
        // The parse shows that the name reads back; this line fixes the written form, with quote
        // and apostrophe escaped as well.
        EXPECT_NE(text.find("name=\"a&lt;b&amp;&quot;c&apos;\""), std::string::npos);
        if (!layout_only) {
            ASSERT_EQ(p.tools.size(), 2u);
            EXPECT_EQ(p.tools[0], "x<y&\"z'");
        }
    }
}

TEST(DocXmlWrite, CopiesAndMissingParts)
{
    int32_t length = 5;
    // Any pointer that is not null will do here. It is not followed and just makes visible that
    // the failed call sets it to null.
    char* text = reinterpret_cast<char*>(&length);
    EXPECT_EQ(io_write_document(nullptr, &length, &text, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(io_write_document_layout(&text, nullptr, &length), 0);
    EXPECT_FALSE(doc_differs_from_copy(nullptr));

    // A kept copy is written as stored, marked by whether the document
    // still matches it.
    DocPtr doc = make_doc(0, 2, 1);
    // The stored lines are base64 already and go out one per line without a tab, unlike a newly
    // made copy. The array takes heap strings.
    doc->stored_copy = ptr_array_new(2);
    ptr_array_push(doc->stored_copy, str_dup("QUJD"));
    ptr_array_push(doc->stored_copy, str_dup("REVG"));
    // Both marks are cleared because either could make the document count as different. The write
    // that expects "false" must come before the elevation is changed.
    doc->modified = 0;
    doc->forced_modified = 0;
    Flags keep;
    keep.keep_copy = 1;
    std::string kept = write_doc(doc.get(), keep);
    EXPECT_NE(kept.find("<kmt_document_copy encoding=\"base64\" different=\"false\">\nQUJD\nREVG\n"
                        "</kmt_document_copy>\n</vkd_data>\n"),
              std::string::npos)
        << kept;
    EXPECT_TRUE(parse(kept).ok);
    page_at(doc.get(), 1)->elevation = 10;
    // This question also leaves a mark: finding a turned page sets a flag in the record, so
    // turning the page back does not bring the answer to false again.
    EXPECT_TRUE(doc_differs_from_copy(doc.get()));
    page_at(doc.get(), 1)->elevation = page_at(doc.get(), 1)->opening_elevation;
    EXPECT_TRUE(doc_differs_from_copy(doc.get())); // the flag stays
    EXPECT_NE(write_doc(doc.get(), keep).find("different=\"true\""), std::string::npos);

    // A media list is written even while it holds no entry; no toolbar
    // layout writes no toolbar.
    doc->media = ptr_array_new(1);
    std::string media = write_doc(doc.get());
    EXPECT_NE(media.find("\n<kmt_medialist format=\"0.3\">\n</kmt_medialist>\n</kmt_document>\n"),
              std::string::npos);
    EXPECT_EQ(media.find("kmt_toolbar"), std::string::npos);
    // The record still holds its stored copy, but without keep_copy the writer leaves it out.
    EXPECT_EQ(media.find("kmt_document_copy"), std::string::npos);
}

TEST(DocXmlWrite, RunningOutOfMemoryNeverHandsOutAShortText)
{
    DocPtr doc = rich_doc();
    Flags copy;
    copy.new_copy = 1;
    const std::string whole = write_doc(doc.get(), copy);
    const std::string layout = write_layout(doc.get());
    ASSERT_FALSE(whole.empty());
    int successes = 0;
    int failures = 0;
    // The limit n grows by one per round, and the loop ends after three successful document
    // writes. The limit of 5000 ends it if that does not happen, which the count after the loop
    // would report.
    for (int64_t n = 0; n < 5000 && successes < 3; ++n) {
        mem_fail_after(n);
        int32_t length = -1;
        char* text = nullptr;
        int ok = io_write_document(doc.get(), &length, &text, 1, 0, 0, 0, 0, 0);
        // Set again with the same n, so that the layout write has its own allowance and does not
        // start with what the document write left over.
        mem_fail_after(n);
        int32_t layout_length = -1;
        char* layout_text = nullptr;
        int layout_ok = io_write_document_layout(&layout_text, doc.get(), &layout_length);
        mem_fail_after(-1);
        if (ok) {
            // Success under a limit has to give the complete text. Comparing with whole catches a
            // piece dropped by a failed allocation that went unreported.
            EXPECT_EQ(std::string(text, static_cast<size_t>(length)), whole) << n;
            ++successes;
        } else {
            EXPECT_EQ(text, nullptr);
            EXPECT_EQ(length, 0);
            ++failures;
        }
        if (layout_ok)
            EXPECT_EQ(std::string(layout_text, static_cast<size_t>(layout_length)), layout) << n;
        else
            EXPECT_EQ(layout_text, nullptr);
        // After a failure both pointers are null, so these calls release something only in the
        // rounds that succeeded.
        mem_free(text);
        mem_free(layout_text);
    }
    EXPECT_EQ(successes, 3);
    // At least one write must have failed, or the limits would have tested nothing.
    EXPECT_GT(failures, 0);
}

} // namespace
