// Whole documents: a written document reads back into a fresh record that
// writes the same text byte for byte, and damaged texts fail with their
// key (or read, where nothing that matters is damaged) without touching
// any other open document.
#include "docread_fixture.h"

#include <cstring>

#include "document/doc_properties.h"
#include "document/media_store.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "document/tool_layout.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/history.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/point.h"
#include "kernel/object_list.h"
#include "kernel/number_constructors.h"
#include "kernel/ptr_array.h"

namespace {

// The index is a zero-based position in the list and is not checked, so it must stay below the
// page count passed to make_doc. The list stores untyped pointers, hence the cast.
PageRecord* page_at(DocRecord* doc, int32_t index) { return static_cast<PageRecord*>(doc->pages->items[index]); }
LayerEntry* layer_at(DocRecord* doc, int32_t index) { return static_cast<LayerEntry*>(doc->layers->items[index]); }

// Empty when both are equal, else the first difference in context.
std::string difference(const std::string& a, const std::string& b)
{
    if (a == b)
        return "";
    // Ends at the first byte that differs, or at the end of the shorter text when one text is a
    // prefix of the other.
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    // Steps back at most 80 bytes and clamps at zero, because size_t would wrap around. A mismatch
    // at byte 200 shows bytes 120 to 279, one at byte 30 shows bytes 0 to 159. Since at never
    // exceeds either length, both substr calls start within their text.
    size_t from = at < 80 ? 0 : at - 80;
    return "at " + std::to_string(at) + ":\n" + a.substr(from, 160) + "\n----\n" + b.substr(from, 160);
}

// Three pages of two layers, figure objects with names that XML and CDATA
// reserve, and every part of the document away from its default.
DocPtr rich_doc()
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 3, 2);
    DocRecord* d = doc.get();
    ObjectList* objects = d->figure->objects;
    FigObject* a = obj_create_freepoint(objects, 1, 2);
    FigObject* b = obj_create_freepoint(objects, -3.5, 0.25);
    EXPECT_NE(obj_create_segment(objects, a, b), nullptr);
    FigObject* n = obj_create_freenumber(objects, 2.5);
    EXPECT_NE(n, nullptr);
    // Objects read without an identifier are given one.
    a->id = 11;
    b->id = 12;
    n->id = 13;
    // The figure is written inside a CDATA section, which a plain "]]>" would end early. The names
    // try the terminator in the middle of a name and twice in a row, and the characters that
    // markup reserves.
    obj_set_name(a, "A]]>b");
    obj_set_name(b, "C & <D>");
    obj_set_name(n, "n]]>]]>");

    // Zeroed first, so that properties not set below are null or zero instead of stray memory.
    DocProperties props = {};
    props.title = const_cast<char*>("Title & <more> ]]>");
    props.description = const_cast<char*>("two\nlines");
    props.keywords = const_cast<char*>("k1, k2");
    props.type_list = const_cast<char*>("t1;t2");
    props.rubric_generation = 1;
    EXPECT_EQ(doc_set_properties(d, &props), 1);
    doc_set_score(d, 10);
    doc_set_page_size(d, 21, 29.7);
    doc_set_window_context(d, "ctx & more");
    const double rect[4] = {1.5, 2, 100, 50.25};
    memcpy(d->record_overlay, rect, sizeof rect);

    doc_set_tooltips_enabled(d, 0);
    doc_set_pagesbrowser_enabled(d, 1);
    doc_set_rtl_orientation(d, 1);
    doc_set_arrows_on_lines(d, 1);
    doc_set_blocks_realistic(d, 0);
    doc_set_autosave_enabled(d, 0);
    doc_set_level(d, 2);
    doc_set_animated(d, 1);
    doc_set_locked(d, 1);
    // Different slots get different fields, so a reader that mixes up two slots or two fields
    // gives a different text.
    d->default_styles[0].pointshape = 7;
    d->default_styles[1].arrowshape = 3;
    d->default_styles[3].pensize = 5;
    const double fill[4] = {0.25, 0.5, 0.75, 1};
    memcpy(d->default_styles[3].fillcolor, fill, sizeof fill);
    d->default_styles[12].filled = 1;
    doc_set_default_font_face(d, "Serif & Co");
    doc_set_default_font_size(d, 14);

    // Names are stored as heap copies, because the document keeps them after this function
    // returns.
    layer_at(d, 0)->name = str_dup("L <1> & \"q\"");
    layer_at(d, 0)->on_screen = 1;
    layer_at(d, 1)->shared = 1;
    PageRecord* first = page_at(d, 0);
    first->name = str_dup("First & <page>");
    first->action_script = str_dup("go(1) && stop()");
    first->sheet.color[0] = 0.5;
    first->background.position = PAGE_IMAGE_CENTER;
    first->background.alleviation = 0.25;
    first->calculator.x = 12.5;
    first->calculator.mode = 0;
    first->calculator.precision = 4;
    first->move_on_page = 1;
    first->style_palette = 1;
    // The current and the opening angles are set together, so the page stands at its opening view
    // when it is written.
    first->azimuth = first->opening_azimuth = 30;
    first->elevation = first->opening_elevation = 60;
    first->azimuth_locked = 0;
    first->layers[0].flags = PAGE_LAYER_DISPLAYED_ONLY | PAGE_LAYER_MASKED;
    // The page refers to its current layer by the layer's id, not by its position in the list.
    first->current_layer = layer_at(d, 1)->id;
    page_at(d, 2)->name = str_dup("Three");
    page_at(d, 2)->layers[1].flags = PAGE_LAYER_LOCKED;

    // An image shown as the first page's background, and a model.
    static const char kImage[] = "\x89PNG\r\n\x1a\n\0binary ]]> bytes";
    char name[MEDIA_NAME_SIZE];
    // The bytes hold a zero after the first eight, so the length comes from sizeof less the
    // literal's own terminator; strlen would cut the image short there. The zero, the control
    // bytes and the "]]>" also mean that the image cannot travel as plain text.
    EXPECT_EQ(media_register(d, MEDIA_IMAGE, MEDIA_USE_IMAGES | MEDIA_USE_BACKGROUNDS, nullptr, "pic & <1>.png",
                             int32_t(sizeof kImage - 1), kImage, name),
              1);
    // The background uses the name that media_register put into the buffer, so it matches the
    // stored entry even where that differs from the requested file name.
    first->background.image = str_dup(name);
    // The model is itself XML with a CDATA section. CDATA sections cannot nest, so the writer has
    // to carry this one without letting its end close anything around it.
    const std::string scene = "<scene version=\"1\">\n\t<mesh points=\"0 0 0\"/><![CDATA[a]]>\n</scene>";
    EXPECT_EQ(media_register(d, MEDIA_MODEL, MEDIA_USE_OBJECTS, nullptr, "m.3ds", int32_t(scene.size()),
                             scene.data(), nullptr),
              1);

    // Seven entries, with two equal separators side by side, so that a layout which merges
    // neighbours would not come back the same.
    const char* tools[] = {"pointer", "-", "--", "freepoint", "--", "--", "segment"};
    d->toolbar = tool_layout_build(tools, 7);
    EXPECT_NE(d->toolbar, nullptr);
    return doc;
}

TEST(DocRoundTrip, WrittenDocumentsReadBackToTheSameText)
{
    DocPtr doc = rich_doc();
    WriteFlags fresh;
    fresh.new_copy = 1;
    WriteFlags keep;
    keep.keep_copy = 1;
    std::string text = write_doc(doc.get(), fresh);
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(xml_parses(text));
    ReadResult r = read_doc(text);
    ASSERT_EQ(r.ok, 1) << r.key;
    // Makes sure the text carries the media at all, as comparing two texts that both lack it would
    // prove nothing. The two entries counted next are the image and the model.
    ASSERT_NE(text.find("<kmt_medialist"), std::string::npos);
    EXPECT_EQ(ptr_array_count(r.doc->media), 2);
    // Written with keep_copy, so the copy that came in with the text must go out again unchanged;
    // the comparison covers it along with the rest.
    std::string again = write_doc(r.doc.get(), keep);
    EXPECT_TRUE(xml_parses(again));
    EXPECT_EQ(difference(again, text), "");

    // The read record reads again to the same text, and a fresh copy of it
    // is the same copy.
    ReadResult r2 = read_doc(again);
    ASSERT_EQ(r2.ok, 1) << r2.key;
    EXPECT_EQ(difference(write_doc(r2.doc.get(), keep), text), "");
    EXPECT_EQ(difference(write_doc(r2.doc.get(), fresh), text), "");

    // Without a copy, and on another page with the page written.
    doc_set_current_page_number(doc.get(), 2);
    WriteFlags on_page;
    on_page.with_current_page = 1;
    std::string plain = write_doc(doc.get(), on_page);
    // Checked before reading, so that the page number found in the record below is known to come
    // from the text.
    ASSERT_NE(plain.find("<pagelist current=\"2\">"), std::string::npos);
    ReadResult r3 = read_doc(plain);
    ASSERT_EQ(r3.ok, 1) << r3.key;
    EXPECT_EQ(r3.doc->current_page, 2u);
    EXPECT_EQ(difference(write_doc(r3.doc.get(), on_page), plain), "");
    // The text was written with neither copy flag, so the read record must hold no copy.
    EXPECT_EQ(r3.doc->stored_copy, nullptr);
}

TEST(DocRoundTrip, ReadDocumentsArePlainAndUnmodified)
{
    DocPtr doc = rich_doc();
    ReadResult r = read_doc(write_doc(doc.get()));
    ASSERT_EQ(r.ok, 1) << r.key;
    // The figure's change hooks set modified to 1, as doc_hooks_test.cpp shows, so a finished read
    // has to leave the flag at 0. Otherwise a document that was only opened would count as
    // changed.
    EXPECT_EQ(r.doc->modified, 0);
    EXPECT_EQ(r.doc->forced_modified, 0);
    // Building the objects must leave no undo step, or the first undo would take apart what was
    // just opened.
    EXPECT_EQ(r.doc->undo_history->undo, nullptr);
    EXPECT_EQ(r.doc->figure->current_tool, 1);
    EXPECT_EQ(r.doc->current_page, 1u);
    EXPECT_EQ(r.doc->figure->page_confinement, 1);
}

TEST(DocRoundTrip, OpenedAndSavedUnchangedKeepsPointsOnObjects)
{
    // Points on a segment, a circle and a conic and two crossings depend on
    // other objects; saved straight after opening, they keep their positions.
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 1, 1);
    ObjectList* l = doc->figure->objects;
    FigObject* a = obj_create_freepoint(l, 0, 0);
    FigObject* b = obj_create_freepoint(l, 4, 0);
    FigObject* c = obj_create_freepoint(l, 1, 3);
    // The braces create the carriers in order after the three free points, which makes them
    // objects 4, 5 and 6. The points placed on them in the loop become 7, 8 and 9. The text
    // searched for below relies on this order.
    FigObject* carriers[] = {obj_create_segment(l, a, b), obj_create_circle2pts(l, a, c),
                             obj_create_parabolafopt(l, c, b)};
    const double parameters[] = {0.25, 0.3, 0.6};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(carriers[i], nullptr);
        FigObject* p = obj_create_pointon(l, carriers[i]);
        ASSERT_NE(p, nullptr);
        obj_point_on_set_parameter(p, parameters[i]);
    }
    FigObject* line = obj_create_line2pts(l, b, c);
    // Both hints lie on the line through b and c, y = 4 - x: one at b, the other beyond c. Each
    // therefore points towards a different crossing with the circle.
    Vec2 hints[] = {{4, 0}, {-1, 5}};
    for (const Vec2& hint : hints)
        ASSERT_NE(obj_create_pointinter(l, line, carriers[1], &hint), nullptr);
    // Brings the dependent positions up to date with the parameters set above before the text is
    // taken.
    obj_list_recompute_all(l, nullptr);
    std::string text = write_doc(doc.get());
    ASSERT_FALSE(text.empty());
    // Object 7 lies on object 4, the segment from (0,0) to (4,0). Parameter 0.25 puts it at 0.25 *
    // 4 = 1 along x, hence the position 1,0 followed by the parameter itself.
    ASSERT_NE(text.find("create_pointon(7,4,1,0,0.25)"), std::string::npos) << text;

    ReadResult opened = read_doc(text);
    ASSERT_EQ(opened.ok, 1) << opened.key;
    EXPECT_EQ(difference(write_doc(opened.doc.get()), text), "");
}

// One text with the result expected from reading it. The key is "" for a text that reads, since
// read_doc turns a missing key into an empty string.
struct Damage {
    const char* what;
    std::string text;
    int ok;
    const char* key;
};

// Replaces the first occurrence only. A pattern that is not found fails the test, as the case
// would otherwise run on an undamaged text without anyone noticing.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST(DocRoundTrip, DamagedDocumentsFailWithTheirKeyAndTouchNothingElse)
{
    DocPtr source = rich_doc();
    WriteFlags fresh;
    fresh.new_copy = 1;
    const std::string good = write_doc(source.get(), fresh);
    ASSERT_FALSE(good.empty());
    // Just past the end of the figure's last part. The truncation cases use this offset to tell a
    // text that loses some of its figure from one that loses only what follows.
    const size_t figure_end = good.find("</tz_view>") + strlen("</tz_view>");
    // One hundred elements, all properly closed, so that depth is the only thing wrong with the
    // text.
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "<x>";
    for (int i = 0; i < 100; ++i)
        deep += "</x>";

    // The first row is the control: the undamaged text must read. In the figure rows,
    // create_segment(3,1,2) is record 3 with parents 1 and 2, so 99 names a parent that does not
    // exist. Damage inside the figure gives objects_parse_error, broken XML around it
    // document_parse_error. Elements the reader does not know and an unreadable copy do not stop
    // it.
    std::vector<Damage> cases = {
        {"whole", good, 1, ""},
        {"without the last line feed", good.substr(0, good.size() - 1), 1, ""},
        {"nested too deep", replaced(good, "<kmt_settings format=\"0.2\">\n", "<kmt_settings format=\"0.2\">\n" + deep),
         0, "document_parse_error"},
        {"copy not base64", replaced(good, "different=\"false\">\n\t", "different=\"false\">\n\t@@=@=@"), 1, ""},
        {"unknown elements",
         replaced(replaced(good, "<kmt_settings format=\"0.2\">\n",
                           "<kmt_settings format=\"0.2\">\n<future a=\"1\"><page><name>x</name></page></future>\n"),
                  "</kmt_document>\n", "<kmt_future><layerlist/></kmt_future>\n</kmt_document>\n"),
         1, ""},
        {"figure record garbage", replaced(good, "create_freepoint(1,", "create_freepoint(1,x"), 0,
         "objects_parse_error"},
        {"figure parent missing", replaced(good, "create_segment(3,1,2)", "create_segment(3,1,99)"), 0,
         "objects_parse_error"},
        {"figure parents short", replaced(good, "create_segment(3,1,2)", "create_segment(3,1)"), 0,
         "objects_parse_error"},
        {"figure record unknown", replaced(good, "create_freepoint(", "no_such_record(1);\ncreate_freepoint("), 0,
         "objects_parse_error"},
        {"figure without its end", replaced(good, "</rn_figure>", ""), 0, "objects_parse_error"},
        {"not XML after the figure", good.substr(0, figure_end) + "\n]]>\n<<&&>>\n", 0, "document_parse_error"},
        {"binary bytes", std::string("\x01\x02\xff\xfe binary", 12), 0, "document_parse_error"},
        {"empty", "", 0, "document_parse_error"},
        {"mismatched tags", replaced(good, "</kmt_properties>", "</kmt_propertie>"), 0, "document_parse_error"},
    };
    // Cuts at shares of the real length, so the cases follow the text when the format grows. With
    // 10000 bytes, 0.05 keeps the first 500.
    for (double share : {0.05, 0.2, 0.4, 0.6, 0.8, 0.95}) {
        size_t cut = static_cast<size_t>(double(good.size()) * share);
        cases.push_back({"truncated", good.substr(0, cut), 0,
                         cut < figure_end ? "objects_parse_error" : "document_parse_error"});
    }

    // A second document stays open during all the reads. Its text is taken before the loop and
    // compared after it, so state shared between documents that a failed read disturbs would show.
    DocPtr open = rich_doc();
    const std::string before = write_doc(open.get());
    for (const Damage& c : cases) {
        ReadResult r = read_doc(c.text);
        EXPECT_EQ(r.ok, c.ok) << c.what << " " << c.text.size();
        EXPECT_EQ(r.key, c.key) << c.what << " " << c.text.size();
        if (r.ok) {
            // Damaged texts that still read may lose content, so only well-formed output is asked
            // for here, not the same bytes.
            EXPECT_TRUE(xml_parses(write_doc(r.doc.get())));
        }
        // Checked after failed reads too: a read must not leave a page change pending.
        EXPECT_EQ(r.doc->dirty & (DIRTY_NEXT_PAGE | DIRTY_PREVIOUS_PAGE), 0u);
    }
    EXPECT_EQ(difference(write_doc(open.get()), before), "");
}

} // namespace
