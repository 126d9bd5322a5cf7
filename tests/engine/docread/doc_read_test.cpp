// Reading one element at a time: what each element sets, what it leaves,
// and the stored copy with the operations around it.
#include "docread_fixture.h"

#include <cstring>
#include <vector>

#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/media_store.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "document/tool_layout.h"
#include "kernel/ptr_array.h"
#include "kernel/strbuf.h"

namespace {

// The array slots are untyped pointers, and neither the index nor the array itself is checked
// here. A test that uses this accessor or the next one has to know beforehand that the entry
// exists, which is why many of them assert the read result or the count first.
PageRecord* page_at(DocRecord* doc, int32_t index) { return static_cast<PageRecord*>(doc->pages->items[index]); }
LayerEntry* layer_at(DocRecord* doc, int32_t index) { return static_cast<LayerEntry*>(doc->layers->items[index]); }

// Layer list shared by many tests: ids 1 and 2, where only the second carries a name and a flag.
// The name is written with an entity, so reading it back as "B & C" shows that references are
// resolved in attribute values.
const char kTwoLayers[] = "<layer id=\"1\"/><layer id=\"2\" name=\"B &amp; C\" on_screen=\"true\"/>";

// Format "0.1" makes the first layer shared whatever its attribute says, even shared="no". With
// "0.2", or with a format that is no number, the attribute alone decides. The second layer has no
// attribute and stays unshared in every case, so the rule must not spread beyond the first layer.
TEST(DocRead, StructureFormatZeroPointOneSharesLayerOne)
{
    struct Case {
        const char* format;
        const char* shared_attr;
        uint8_t layer1_shared;
    } cases[] = {
        {"0.1", "", 1}, {"0.2", "", 0}, {"0.2", " shared=\"true\"", 1}, {"oops", "", 0}, {"0.1", " shared=\"no\"", 1},
    };
    for (const Case& c : cases) {
        std::string layers = std::string("<layer id=\"1\"") + c.shared_attr + "/><layer id=\"2\"/>";
        ReadResult r = read_doc(doc_text(structure(c.format, layers, {"<layers><layer id=\"1\"/></layers>"})));
        // A failed read must end the test here, because the lines below dereference the document
        // and its layers.
        ASSERT_EQ(r.ok, 1) << c.format;
        ASSERT_EQ(doc_layer_count(r.doc.get()), 2);
        EXPECT_EQ(layer_at(r.doc.get(), 0)->shared, c.layer1_shared) << c.format << c.shared_attr;
        EXPECT_EQ(layer_at(r.doc.get(), 1)->shared, 0) << c.format;
    }
}

TEST(DocRead, LayersTakeTheirNamesAndFlags)
{
    ReadResult r = read_doc(doc_text(structure("0.2", kTwoLayers, {""})));
    ASSERT_EQ(r.ok, 1);
    ASSERT_EQ(doc_layer_count(r.doc.get()), 2);
    // A layer without a name attribute has a null name, not an empty string, so code that shows
    // layer names has to allow for null.
    EXPECT_EQ(layer_at(r.doc.get(), 0)->name, nullptr);
    EXPECT_STREQ(layer_at(r.doc.get(), 1)->name, "B & C");
    EXPECT_EQ(layer_at(r.doc.get(), 1)->on_screen, 1);
    EXPECT_EQ(layer_at(r.doc.get(), 1)->id, 2);
}

// The value attribute sets the opening angle and, unless current is given as well, the current
// angle. The order in the text must not matter: current="30" value="45" still gives 45 and 30, so
// a later value may not overwrite a current that was already read. A number is read from the front
// of the text, so "12.5deg" gives 12.5.
TEST(DocRead, ViewAnglesTakeTheirAttributesInOrder)
{
    struct Case {
        const char* attrs;
        double initial, current;
        int32_t locked;
    } cases[] = {
        {"value=\"45\" current=\"30\"", 45, 30, 0},
        {"current=\"30\" value=\"45\"", 45, 30, 0},
        {"value=\"45\"", 45, 45, 0},
        {"value=\"45\" locked=\"true\"", 45, 45, 1},
        {"value=\"oops\" current=\"30\"", 0, 30, 0},   // the page's own initial angle stays
        {"value=\"12.5deg\"", 12.5, 12.5, 0},
    };
    for (const Case& c : cases) {
        // Both angle elements get the same attributes, so one table row checks that azimuth and
        // elevation follow the same rules.
        std::string page = std::string("<azimuth ") + c.attrs + "/><elevation " + c.attrs + "/>";
        ReadResult r = read_doc(doc_text(structure("0.2", kTwoLayers, {page})));
        ASSERT_EQ(r.ok, 1) << c.attrs;
        PageRecord* p = page_at(r.doc.get(), 0);
        EXPECT_EQ(p->opening_azimuth, c.initial) << c.attrs;
        EXPECT_EQ(p->azimuth, c.current) << c.attrs;
        EXPECT_EQ(p->azimuth_locked, c.locked) << c.attrs;
        EXPECT_EQ(p->elevation, c.current) << c.attrs;
        EXPECT_EQ(p->elevation_locked, c.locked) << c.attrs;
    }
}

TEST(DocRead, ElementNamesIgnoreCaseAttributeNamesDoNot)
{
    // Built by hand so that the root, document and settings tags can vary in case. Start and end
    // tags still agree with each other, since XML itself compares names exactly and would refuse
    // the text otherwise.
    std::string text = "<?xml version=\"1.0\"?>\n<VKD_Data>\n<KMT_DOCUMENT version=\"9.9.9 (9)\" platform=\"X\">\n" +
                       std::string(kFigureBlock) +
                       "<Kmt_Settings><TOOLTIPS ENABLED=\"false\"/><AutoSave enabled=\"false\"/></Kmt_Settings>\n"
                       "</KMT_DOCUMENT>\n</VKD_Data>\n";
    ReadResult r = read_doc(text);
    ASSERT_EQ(r.ok, 1) << r.key;
    // The element TOOLTIPS is recognised, but its ENABLED attribute is not, so the setting stays
    // at 1. AutoSave with a lower-case enabled attribute does take effect and becomes 0.
    EXPECT_EQ(r.doc->settings.tooltips, 1);
    EXPECT_EQ(r.doc->settings.autosave, 0);
    EXPECT_STREQ(r.doc->read_version, "9.9.9 (9)");
    EXPECT_STREQ(r.doc->read_platform, "X");
}

// The behavior words combine into a bit set: displayed and locked together give 3, masked gives 4,
// all three give 7, in whatever order they come. A word counts when the item begins with it, so
// "displayedX,lockedY" still gives 3, while the blank in "shown, locked" keeps the second item
// from matching.
TEST(DocRead, PageLayersKeepKnownLayersWithTheirBehavior)
{
    struct Case {
        const char* behavior;
        uint32_t flags;
    } cases[] = {
        {"displayed,locked", 3}, {"masked", 4}, {"locked,masked,displayed", 7}, {"", 0},
        {"displayedX,lockedY", 3}, {"shown, locked", 0},
    };
    for (const Case& c : cases) {
        // The page names its layers in the order 7, 2, 1, unlike the document's list of 1 and 2.
        // The unknown layer comes first and claims to be the main one, so it would take the
        // current layer if it were not dropped.
        std::string page = std::string("<layers><layer id=\"7\" main=\"true\"/><layer id=\"2\" behavior=\"") +
                           c.behavior + "\" main=\"true\"/><layer id=\"1\"/></layers>";
        ReadResult r = read_doc(doc_text(structure("0.2", kTwoLayers, {page})));
        ASSERT_EQ(r.ok, 1);
        PageRecord* p = page_at(r.doc.get(), 0);
        // Layer 7 is not in the layer list: it is dropped, and its main
        // flag with it.
        ASSERT_EQ(p->layer_count, 2) << c.behavior;
        // The page keeps its own order, so layer 2 comes first here although it is second in the
        // document. The page entry points to a layer record and holds the page's flags beside it.
        EXPECT_EQ(p->layers[0].layer->id, 2);
        EXPECT_EQ(p->layers[0].flags, c.flags) << c.behavior;
        EXPECT_EQ(p->layers[1].flags, 0u);
        // The current layer is held as an id, not an index: layer 2 is at index 0 of the page and
        // index 1 of the document.
        EXPECT_EQ(p->current_layer, 2);
    }
}

// Page numbers count from 1. The leading digits are enough, so "2x" opens page 2, while an absent
// attribute or one without a number opens page 1.
TEST(DocRead, PageListOpensOnItsCurrentPage)
{
    const char* page = "<layers><layer id=\"1\"/></layers>";
    struct Case {
        const char* attrs;
        uint32_t page;
    } cases[] = {{" current=\"3\"", 3}, {"", 1}, {" current=\"2x\"", 2}, {" current=\"x\"", 1}};
    for (const Case& c : cases) {
        // Three equal pages are needed so that current="3" names a page that exists.
        ReadResult r = read_doc(doc_text(structure("0.2", kTwoLayers, {page, page, page}, c.attrs)));
        ASSERT_EQ(r.ok, 1);
        EXPECT_EQ(doc_page_count(r.doc.get()), 3);
        EXPECT_EQ(r.doc->current_page, c.page) << c.attrs;
    }
}

TEST(DocRead, PageSettingsAndSurfaces)
{
    // One page holds readable and unreadable values side by side, so the checks below also show
    // that a bad value does not stop its neighbours from being read. The sheet gives its image
    // digest as a child element and the background as an attribute; both must end up in the image
    // field.
    std::string page =
        "<name>P &lt;1&gt;</name><appearance><sheet><color>(0.5, 0.25,0.125, 1)</color>"
        "<image position=\"tile\" alleviation=\"0.3\"><md5>abc</md5></image></sheet>"
        "<background><color>(1, 2, oops, 4)</color><image position=\"sideways\" md5=\"def\"/></background>"
        "</appearance><calculator x=\"3.5\" y=\"bad\" mode=\"alg\" settable_mode=\"true\" precision=\"q\"/>"
        "<constraints move_on_page=\"true\"/><style_palette displayed=\"true\"/><action>go &amp; stop</action>";
    ReadResult r = read_doc(doc_text(structure("0.2", kTwoLayers, {page})));
    ASSERT_EQ(r.ok, 1);
    PageRecord* p = page_at(r.doc.get(), 0);
    EXPECT_STREQ(p->name, "P <1>");
    // The colour list has a blank after some commas and none after another; both spellings must
    // give the same four components.
    EXPECT_EQ(p->sheet.color[1], 0.25);
    EXPECT_EQ(p->sheet.color[2], 0.125);
    EXPECT_EQ(p->sheet.position, PAGE_IMAGE_TILE);
    EXPECT_EQ(p->sheet.alleviation, 0.3);
    EXPECT_STREQ(p->sheet.image, "abc");
    EXPECT_EQ(p->background.color[0], 0.98);   // a colour that does not read leaves all four
    // The unknown position word "sideways" ends as stretch, while the image named by the same
    // element is still taken.
    EXPECT_EQ(p->background.position, PAGE_IMAGE_STRETCH);
    EXPECT_STREQ(p->background.image, "def");
    EXPECT_EQ(p->calculator.x, 3.5);
    // A coordinate that does not read leaves 0.0, and the x beside it keeps its 3.5.
    EXPECT_EQ(p->calculator.y, 0.0);
    EXPECT_EQ(p->calculator.mode, 0);
    EXPECT_EQ(p->calculator.settable_mode, 1);
    EXPECT_EQ(p->calculator.precision, 0);
    EXPECT_EQ(p->move_on_page, 1);
    EXPECT_EQ(p->style_palette, 1);
    EXPECT_STREQ(p->action_script, "go & stop");
}

// Each row reads a single element into a document whose title is already set, so the table shows
// both what the element changes and what it leaves. The score comes from the max attribute, not
// from the content: max="12" around 7 gives 12. An elapsed time of -1 wraps to the largest
// unsigned 32-bit value, 4294967295, which the 64-bit field holds as a positive number.
TEST(DocRead, PropertiesReplaceOnlyWhatTheTextHolds)
{
    struct Case {
        const char* element;
        const char* title;
        int32_t score;
        int64_t elapsed;
    } cases[] = {
        {"<title></title>", "Kept", -1, 0},
        {"<title>New &amp; better</title>", "New & better", -1, 0},
        {"<title><b>lost</b></title>", "Kept", -1, 0},   // text after a child start is not kept
        {"<score min=\"0\" max=\"12\">7</score>", "Kept", 12, 0},
        {"<score max=\"many\"/>", "Kept", -1, 0},
        {"<elapsed_time>42</elapsed_time>", "Kept", -1, 42},
        {"<elapsed_time>-1</elapsed_time>", "Kept", -1, 4294967295LL},
        {"<elapsed_time>soon</elapsed_time>", "Kept", -1, 0},
    };
    for (const Case& c : cases) {
        // The document is made here rather than by read_doc because the title has to be in place
        // before the reading starts.
        ReadResult r;
        r.doc.reset(doc_create(DOC_PROFILE_CREATOR));
        r.doc->properties.title = str_dup("Kept");
        // The rubric_generation element follows the tested one, so its value shows that reading
        // goes on after an element that could not be used.
        std::string text = doc_text(std::string("<kmt_properties>") + c.element +
                                    "<rubric_generation>1</rubric_generation></kmt_properties>\n");
        const char* key = nullptr;
        // The size is passed separately and does not count the closing zero of the string.
        ASSERT_EQ(io_read_document(r.doc.get(), static_cast<int32_t>(text.size()), text.data(), &key), 1);
        EXPECT_STREQ(r.doc->properties.title, c.title) << c.element;
        EXPECT_EQ(r.doc->properties.score, c.score) << c.element;
        EXPECT_EQ(r.doc->properties.elapsed_seconds, c.elapsed) << c.element;
        EXPECT_EQ(r.doc->properties.rubric_generation, 1);
        EXPECT_EQ(r.doc->properties.type_generation, 0);
    }
}

// The four values are taken together or not at all. An absent attribute counts as 0, so w and h
// alone give {0, 0, 3, 4.5}, but one that is present and holds no number, including an empty one,
// leaves the whole old rectangle in place.
TEST(DocRead, RecordingRectangleIsSetOnlyWhenEveryValueReads)
{
    struct Case {
        const char* attrs;
        bool set;
        double rect[4];
    } cases[] = {
        {"x=\"1\" y=\"2\" w=\"3\" h=\"4\"", true, {1, 2, 3, 4}},
        {"x=\"1\" y=\"oops\" w=\"3\" h=\"4\"", false, {}},
        {"w=\"3\" h=\"4.5\"", true, {0, 0, 3, 4.5}},
        {"x=\"1\" y=\"2\" w=\"3\" h=\"\"", false, {}},
    };
    for (const Case& c : cases) {
        ReadResult r;
        r.doc.reset(doc_create(DOC_PROFILE_CREATOR));
        // Nines differ from every number in the table and from zero, so a rectangle that was
        // partly written or cleared cannot pass for an untouched one.
        const double before[4] = {9, 9, 9, 9};
        memcpy(r.doc->record_overlay, before, sizeof before);
        std::string text = doc_text(std::string("<kmt_settings><sequence_recording><rect ") + c.attrs +
                                    "/></sequence_recording></kmt_settings>\n");
        // The error key is optional: null is passed here for a read that succeeds.
        ASSERT_EQ(io_read_document(r.doc.get(), static_cast<int32_t>(text.size()), text.data(), nullptr), 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r.doc->record_overlay[i], c.set ? c.rect[i] : before[i]) << c.attrs << " " << i;
    }
}

TEST(DocRead, SettingsStylesAndToolbar)
{
    // The style blocks depend on their order. The first selects circle, the second has no id and
    // so goes on with circle, the third selects line, and the fourth names an unknown style, whose
    // pen size must reach no slot. The empty toolset in the middle checks that a group without
    // tools still takes its place.
    std::string settings =
        "<kmt_settings><windowcontext>w &lt;1&gt;</windowcontext><profile>player</profile><level id=\"0\"/>"
        "<pagesbrowser enabled=\"true\"/><undoredo enabled=\"yes\"/><blocks realistic=\"false\"/>"
        "<displaytooltips>false</displaytooltips><animated>true</animated><locked>true</locked>"
        "<attributes><id>circle</id><pencolor>(0.1, 0.2, 0.3, 0.4)</pencolor><pensize>7</pensize>"
        "<filled>false</filled><fontface>Serif</fontface><fontsize>11</fontsize></attributes>"
        "<attributes><pointshape>sql</pointshape></attributes>"
        "<attributes><id>line</id><arrowshape>non</arrowshape><pointshape>9</pointshape></attributes>"
        "<attributes><id>nothing</id><pensize>9</pensize></attributes></kmt_settings>\n"
        "<kmt_toolbar><toolset><tool>pointer</tool><tool>segment</tool></toolset><toolset/>"
        "<toolset><tool>freepoint</tool></toolset></kmt_toolbar>\n";
    ReadResult r = read_doc(doc_text(settings));
    ASSERT_EQ(r.ok, 1);
    DocRecord* doc = r.doc.get();
    // The text counts levels from 1 and the setting from 0, so id 3 gives 2. The smallest 32-bit
    // number must end as 0; subtracting one from it without a check first would overflow.
    for (const char* id : {"-2147483648", "3"}) {
        ReadResult level = read_doc(doc_text(std::string("<kmt_settings><level id=\"") + id + "\"/></kmt_settings>"));
        EXPECT_EQ(level.doc->settings.level, id[0] == '-' ? 0 : 2) << id;
    }
    EXPECT_STREQ(doc->window_context, "w <1>");
    // The text says player, yet the document keeps the creator profile.
    EXPECT_EQ(doc->profile, DOC_PROFILE_CREATOR);
    EXPECT_EQ(doc->settings.level, 0);
    EXPECT_EQ(doc->settings.pagesbrowser, 1);
    // The word "yes" does not count as true, so undo stays off; the flags above and below are
    // spelled "true" and "false".
    EXPECT_EQ(doc->settings.undoredo, 0);
    EXPECT_EQ(doc->settings.realistic, 0);
    // Tooltips are switched off here by the content of an element, while another test does it
    // through an enabled attribute. Both forms lead to the same setting.
    EXPECT_EQ(doc->settings.tooltips, 0);
    EXPECT_EQ(doc_is_animated(doc), 1);
    int32_t locked = 0;
    doc_is_locked(doc, &locked);
    EXPECT_EQ(locked, 1);
    // Styles are found by slot number: the circle block lands in slot 3 and the line block in slot
    // 1.
    const DocStyleSlot& circle = doc->default_styles[3];
    EXPECT_EQ(circle.pencolor[2], 0.3);
    EXPECT_EQ(circle.pensize, 7);
    EXPECT_EQ(circle.filled, 0);
    EXPECT_EQ(circle.pointshape, 8);   // the slot stays that of the previous attributes
    // The font face and size stand inside the circle block but are kept once for the whole
    // document, not in the circle slot.
    EXPECT_STREQ(doc->default_font_face, "Serif");
    EXPECT_EQ(doc->default_font_size, 11);
    EXPECT_EQ(doc->default_styles[1].arrowshape, 2);   // "non" changes nothing
    EXPECT_EQ(doc->default_styles[1].pointshape, 0);
    // Every slot is searched, because the pen size of the unknown style could have ended up in the
    // slot selected last or in any other.
    for (int i = 0; i < DOC_STYLE_SLOT_COUNT; ++i)
        EXPECT_NE(doc->default_styles[i].pensize, 9) << i;
    ASSERT_NE(doc->toolbar, nullptr);
    // The empty group is counted, so the third toolset keeps index 2 and its tool is found there.
    ASSERT_EQ(tool_layout_group_count(doc->toolbar), 3);
    EXPECT_EQ(tool_layout_entry_count(doc->toolbar, 0), 2);
    EXPECT_EQ(tool_layout_entry_count(doc->toolbar, 1), 0);
    EXPECT_STREQ(tool_layout_entry_name(doc->toolbar, 2, 0), "freepoint");
    // Read documents are not modified and offer no undo.
    EXPECT_EQ(doc_is_modified(doc), 0);
    EXPECT_EQ(doc->dirty & (DIRTY_NEXT_PAGE | DIRTY_PREVIOUS_PAGE), 0u);
}

// The stored-copy lines of a document read from text.
std::vector<std::string> copy_lines(DocRecord* doc)
{
    // Each line is copied into a string of its own, so the result can still be compared after the
    // document has handed its lines over or freed them.
    std::vector<std::string> lines;
    for (int32_t i = 0; i < ptr_array_count(doc->stored_copy); ++i)
        lines.emplace_back(static_cast<const char*>(doc->stored_copy->items[i]));
    return lines;
}

// This follows the stored copy through a full circle: written with the document, read back as
// lines, decoded, turned into a document of its own, read again, and finally moved between
// documents. The steps build on one another, so the order matters: once the lines are handed over,
// the first document can no longer be decoded.
TEST(DocRead, StoredCopyIsKeptLineByLineAndHandedOver)
{
    DocPtr source = make_doc(DOC_PROFILE_CREATOR, 2, 1);
    WriteFlags fresh;
    // With this flag the written text carries a copy of its own document element, which is why the
    // read below finds no difference between the two.
    fresh.new_copy = 1;
    std::string text = write_doc(source.get(), fresh);
    ASSERT_FALSE(text.empty());
    ReadResult r = read_doc(text);
    ASSERT_EQ(r.ok, 1) << r.key;
    std::vector<std::string> lines = copy_lines(r.doc.get());
    // Several lines are needed for the checks on line order and on joining to mean anything.
    ASSERT_GT(lines.size(), 2u);
    for (const std::string& line : lines) {
        EXPECT_EQ(line[0], '\t');
        // The limit of 81 is the leading tab plus 80 characters of base64, which stand for 60
        // bytes.
        EXPECT_LE(line.size(), 81u);
    }
    EXPECT_EQ(r.doc->copy_differs, 0);

    // The copy decodes to the document element as written.
    size_t from = text.find("<kmt_document ");
    // The element runs through the line feed after its end tag, since the copy holds that line
    // feed too. The full tag names with their closing bracket or blank keep both searches from
    // stopping at kmt_document_copy.
    size_t to = text.find("</kmt_document>\n") + strlen("</kmt_document>\n");
    int32_t length = 0;
    char* bytes = nullptr;
    ASSERT_EQ(io_get_copy_document(r.doc.get(), &length, &bytes), 1);
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(length)), text.substr(from, to - from));
    // The buffer is closed with a zero that the length does not count, so it can be used as a C
    // string as well. The buffer belongs to the caller, who releases it with mem_free.
    EXPECT_EQ(strlen(bytes), static_cast<size_t>(length));
    mem_free(bytes);

    // The reset document is that element with the copy again, and reads.
    std::string joined;
    // The stored lines hold no line feeds, so these are put back before the lines are passed on as
    // a single text.
    for (const std::string& line : lines)
        joined += line + "\n";
    int32_t reset_length = 0;
    char* reset = nullptr;
    ASSERT_EQ(io_build_reset_document(joined.c_str(), &reset_length, &reset), 1);
    std::string reset_text(reset, static_cast<size_t>(reset_length));
    mem_free(reset);
    // The joined lines must appear unchanged inside the new copy element. Only the header, the
    // root tags and the copy's own tags are added around the decoded element, and the copy is
    // marked as not different.
    EXPECT_EQ(reset_text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vkd_data>\n" + text.substr(from, to - from) +
                              "<kmt_document_copy encoding=\"base64\" different=\"false\">" + joined +
                              "</kmt_document_copy>\n</vkd_data>\n");
    ReadResult again = read_doc(reset_text);
    ASSERT_EQ(again.ok, 1) << again.key;
    EXPECT_EQ(copy_lines(again.doc.get()), lines);

    // Handing the lines over leaves the source without any.
    DocPtr target = make_doc(DOC_PROFILE_CREATOR, 1, 1);
    // The target comes first and the source second. The lines are moved, not copied: the target
    // has them afterwards and the source's array pointer is null.
    ASSERT_EQ(io_move_stored_copy(target.get(), r.doc.get()), 1);
    EXPECT_EQ(copy_lines(target.get()), lines);
    EXPECT_EQ(r.doc->stored_copy, nullptr);
    // The variable still holds the address released above, so the null check shows that a refused
    // call clears its output instead of leaving an old pointer behind.
    EXPECT_EQ(io_get_copy_document(r.doc.get(), &length, &bytes), 0);
    EXPECT_EQ(bytes, nullptr);
    ASSERT_EQ(io_move_stored_copy(target.get(), again.doc.get()), 1);   // the target's old lines are freed
    // A null on either side is refused with 0.
    EXPECT_EQ(io_move_stored_copy(nullptr, target.get()), 0);
    EXPECT_EQ(io_move_stored_copy(target.get(), nullptr), 0);
}

TEST(DocRead, ResetDocumentRefusesWhatDoesNotDecode)
{
    // Both outputs start with values that a refusal must not leave, so the checks can tell a
    // cleared output from one that was never written.
    int32_t length = 5;
    char* text = reinterpret_cast<char*>(1);
    // Padding may stand only at the end of base64, so "ab=c" with a letter after the sign does not
    // decode. An empty text and a null one are refused in the same way.
    EXPECT_EQ(io_build_reset_document("ab=c", &length, &text), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(io_build_reset_document("", &length, &text), 0);
    EXPECT_EQ(io_build_reset_document(nullptr, &length, &text), 0);

    // A copy whose text is no base64 is kept as lines, but gives no document.
    ReadResult r = read_doc(doc_text("", "<kmt_document_copy encoding=\"base64\" different=\"true\">\n"
                                         "\t@@@ not = base64 = at all\n</kmt_document_copy>\n"));
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(r.doc->copy_differs, 1);
    // The line feed after the start tag makes no empty first line, and the one that ends the line
    // is not part of it. The leading tab is kept.
    EXPECT_EQ(copy_lines(r.doc.get()), std::vector<std::string>{"\t@@@ not = base64 = at all"});
    EXPECT_EQ(io_get_copy_document(r.doc.get(), &length, &text), 0);
}

std::string digest_of(const std::string& bytes)
{
    // The expected name comes from the same digest function that the media store offers, so the
    // tests check which bytes are named, not the digest itself.
    char name[MEDIA_NAME_SIZE];
    media_digest_name(bytes.data(), static_cast<int32_t>(bytes.size()), name);
    return name;
}

MediaEntry* media_at(DocRecord* doc, int32_t index)
{
    // As with pages and layers, nothing is checked here, so the count has to be asserted first.
    return static_cast<MediaEntry*>(doc->media->items[index]);
}

std::string bytes_of(const MediaEntry* entry)
{
    // The length is used instead of a closing zero, because image bytes may contain zeros.
    return std::string(reinterpret_cast<const char*>(entry->bytes), static_cast<size_t>(entry->length));
}

// An image is named by the digest of its final bytes; the md5 element in the text does not decide
// the name. White space inside base64 is skipped: "aGVs" gives "hel" and "bG8=" gives "lo". Text
// that claims to be base64 but does not decode is kept as it stands.
TEST(DocRead, ImagesAreNamedByTheirBytes)
{
    struct Case {
        const char* value;
        std::string bytes;
    } cases[] = {
        {"<value encoding=\"base64\">\n\t\taGVs\n\t\tbG8=\n\t\t</value>", "hello"},
        {"<value encoding=\"base64\">ab=c=</value>", "ab=c="},          // not base64: the text itself
        {"<value>aGVsbG8=</value>", "aGVsbG8="},                       // no encoding: the text itself
    };
    for (const Case& c : cases) {
        std::string media = std::string("<kmt_medialist format=\"0.3\"><image group=\"backgrounds,objects\">"
                                         "<md5>00000000000000000000000000000000</md5><name>a &amp; b.png</name>") +
                            c.value + "</image></kmt_medialist>\n";
        ReadResult r = read_doc(doc_text(media));
        ASSERT_EQ(r.ok, 1) << c.value;
        ASSERT_EQ(ptr_array_count(r.doc->media), 1) << c.value;
        MediaEntry* entry = media_at(r.doc.get(), 0);
        EXPECT_EQ(bytes_of(entry), c.bytes);
        EXPECT_EQ(entry->name, digest_of(c.bytes));
        EXPECT_EQ(entry->kind, MEDIA_IMAGE);
        // The group words may come in any order; the usage is the combination of their flags.
        EXPECT_EQ(entry->usage, MEDIA_USE_OBJECTS | MEDIA_USE_BACKGROUNDS);
        EXPECT_STREQ(entry->file_name, "a & b.png");
    }
}

// A model is the stretch of input from the first byte of its scene start tag to the last byte of
// its end tag. The scenes therefore hold things that rewriting the XML would lose: extra blanks in
// tags, upper-case names, an unresolved entity and a self-closing element. Unlike an image, a
// model takes its name from the md5 element when there is one.
TEST(DocRead, ModelsAreTheExactBytesOfTheirScene)
{
    const std::string scene1 = "<scene a=\"1\">\n\t<mesh><v>1 2 3</v></mesh>\n</scene >";
    const std::string scene2 = "<SCENE>&amp;<x/></SCENE>";
    const std::string scene3 = "<scene  />";
    std::string media = "<kmt_medialist format=\"0.3\">\n"
                        "<model3d><md5>0123456789abcdef0123456789abcdef</md5><name>m.3ds</name>" + scene1 +
                        "</model3d>\n<model3d group=\"images\">" + scene2 + "</model3d>\n<model3d>" + scene3 +
                        "</model3d>\n</kmt_medialist>\n";
    ReadResult r = read_doc(doc_text(media));
    ASSERT_EQ(r.ok, 1) << r.key;
    ASSERT_EQ(ptr_array_count(r.doc->media), 3);
    MediaEntry* first = media_at(r.doc.get(), 0);
    EXPECT_EQ(bytes_of(first), scene1);
    EXPECT_STREQ(first->name, "0123456789abcdef0123456789abcdef");
    EXPECT_STREQ(first->file_name, "m.3ds");
    EXPECT_EQ(first->kind, MEDIA_MODEL);
    // No group is given for this model, and it then counts as used by objects. The second model
    // names a group and gets that one instead.
    EXPECT_EQ(first->usage, MEDIA_USE_OBJECTS);
    // Entries without a digest of their own are named by their bytes, not
    // by the digest read before them (which would merge them into one).
    MediaEntry* second = media_at(r.doc.get(), 1);
    EXPECT_EQ(bytes_of(second), scene2);
    EXPECT_EQ(second->name, digest_of(scene2));
    EXPECT_EQ(second->file_name, nullptr);
    EXPECT_EQ(second->usage, MEDIA_USE_IMAGES);
    EXPECT_EQ(bytes_of(media_at(r.doc.get(), 2)), scene3);
}

// The walk hands Expat a CDATA section without its text when no element
// gathers that text and it is plain ASCII. Whatever the section holds, the
// walk must accept exactly what Expat accepts whole, read the texts it
// gathers, and take a model's bytes from the right place of the input.
TEST(DocRead, SectionsPassedOverGiveTheAnswersOfTheWholeParse)
{
    // The scene hides traps for a byte count. Its two sections together hold the text x]]>y, and
    // it contains a CR LF pair that Expat reports as a single line feed. The bytes match only when
    // they are cut from the input rather than rebuilt from parsed text.
    const std::string scene = "<scene><![CDATA[x]]]]><![CDATA[>y]]>\r\n<v>1</v></scene>";
    const std::string figure = "<![CDATA[\n<rn_figure>\ncreate_freepoint(1,0,0);\n</rn_figure>\n]]>\n";
    struct Case {
        const char* what;
        const char* encoding;
        // The text here comes before the model, so a wrong position after a section passed over
        // would shift the scene bytes. The row with a NUL gives its length of 15 because a plain C
        // string would end at the zero. Some literals are split after a hex escape because the
        // escape would otherwise swallow the digits that follow.
        std::string before;   // inside the document element, before the media
        std::string title;    // the title element's content
        // Null marks a document that must be refused. Otherwise this is the gathered title: "a<b"
        // from a section, "c" from plain text and a section with CR LF join to "a<bc" and one line
        // feed.
        const char* title_read;
    } cases[] = {
        {"plain", "UTF-8", figure, "T", "T"},
        {"line ends CR LF", "UTF-8", "<![CDATA[\r\na;\r\nb;\r\n]]>\r\n", "T", "T"},
        {"split over sections", "UTF-8", "<![CDATA[a]]]]><![CDATA[>b]]><![CDATA[]]><![CDATA[c]]>", "T", "T"},
        {"tab and DEL", "UTF-8", "<![CDATA[\ta\x7f]]>", "T", "T"},
        {"Latin-1 letter", "ISO-8859-1", "<![CDATA[caf\xe9]]>", "T", "T"},
        {"UTF-8 letter", "UTF-8", "<![CDATA[caf\xc3\xa9]]>", "T", "T"},
        {"Latin-1 letter declared UTF-8", "UTF-8", "<![CDATA[caf\xe9]]>", "T", nullptr},
        {"control character", "UTF-8", "<![CDATA[a\x01b]]>", "T", nullptr},
        {"control character in a long section", "UTF-8", "<![CDATA[01234\x1f" "6789abcdef0123456789abcdef]]>", "T",
         nullptr},
        {"stray byte in a long section", "UTF-8", "<![CDATA[0123456789abcdef01234\xff" "6789abcdef]]>", "T", nullptr},
        {"NUL", "UTF-8", std::string("<![CDATA[a\0b]]>", 15), "T", nullptr},
        {"unterminated section", "UTF-8", "<![CDATA[abc", "T", nullptr},
        {"section opener in a comment", "UTF-8", "<!-- <![CDATA[ -->" + figure, "T", "T"},
        {"section opener in an instruction", "UTF-8", "<?pi <![CDATA[ ?>" + figure, "T", "T"},
        {"text outside sections", "UTF-8", "a &lt; b\n" + figure, "T", "T"},
        {"gathered section", "UTF-8", figure, "<![CDATA[a<b]]>c<![CDATA[\r\n]]>", "a<bc\n"},
        {"gathered section with a stray byte", "UTF-8", figure, "<![CDATA[a\x01]]>", nullptr},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding +
                                 "\"?>\n<vkd_data>\n<kmt_document version=\"1\" platform=\"Linux\">\n" + c.before +
                                 "<kmt_properties><title>" + c.title + "</title></kmt_properties>\n" +
                                 "<kmt_medialist format=\"0.3\"><model3d>" + scene +
                                 "</model3d></kmt_medialist>\n</kmt_document>\n</vkd_data>\n";
        DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
        ASSERT_NE(doc, nullptr);
        const int ok = io_read_document_xml(doc.get(), static_cast<int32_t>(text.size()), text.data(), 0);
        // The answer is checked twice: against a parse of the whole text, and against the table,
        // so a mistake shared by both parsers would still be noticed.
        EXPECT_EQ(ok, xml_parses(text) ? 1 : 0) << c.what;
        EXPECT_EQ(ok, c.title_read ? 1 : 0) << c.what;
        // A refused document has no promised content, so there is nothing further to compare.
        if (!ok || !c.title_read)
            continue;
        EXPECT_STREQ(doc->properties.title, c.title_read) << c.what;
        ASSERT_EQ(ptr_array_count(doc->media), 1) << c.what;
        EXPECT_EQ(bytes_of(media_at(doc.get(), 0)), scene) << c.what;
    }
}

// The stored copy keeps its lines as Expat hands them over; a section
// opener inside a section's text is no place for the walk to cut the text.
TEST(DocRead, SectionTextIsNotCutAtAnOpenerInside)
{
    // Sections do not nest in XML: the first ]]> closes the section, and the opener inside it is
    // ordinary text. It must stay in the first line with the blanks around it, while the real line
    // feed starts the second.
    const std::string copy = "<kmt_document_copy encoding=\"base64\" different=\"false\"><![CDATA[QUJD  <![CDATA[  "
                             "REVG\nR0hJ]]>\n</kmt_document_copy>\n";
    ReadResult r = read_doc(doc_text("", copy));
    ASSERT_EQ(r.ok, 1) << r.key;
    EXPECT_EQ(copy_lines(r.doc.get()), (std::vector<std::string>{"QUJD  <![CDATA[  REVG", "R0hJ"}));
}

// In UTF-16 the bytes of a section opener can be parts of other characters
// (here U+213C U+435B U+4144 U+4154 U+205B): the text is not cut there.
TEST(DocRead, SixteenBitTextIsNotCutAtOpenerBytes)
{
    // Low byte first, the five characters give 3C 21, 5B 43, 44 41, 54 41 and 5B 20, which read as
    // single bytes spell the opener followed by a blank. The byte order mark at the start becomes
    // FF FE and announces this order.
    const std::u16string xml = u"\xfeff<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<vkd_data>\n"
                               u"<kmt_document_copy encoding=\"base64\" different=\"false\">"
                               u"QUJD\x213c\x435b\x4144\x4154\x205b  \n  R0hJ</kmt_document_copy>\n</vkd_data>\n";
    std::string text;
    for (char16_t unit : xml) {
        text += static_cast<char>(unit & 0xff);
        text += static_cast<char>(unit >> 8);
    }
    // This guards the test itself: if the bytes did not form an opener, the checks below would
    // pass without proving anything.
    ASSERT_NE(text.find("<![CDATA["), std::string::npos);
    DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
    ASSERT_EQ(io_read_document_xml(doc.get(), static_cast<int32_t>(text.size()), text.data(), 0), 1);
    // Expat hands text over as UTF-8, so each of the five characters becomes three bytes, U+213C
    // for instance E2 84 BC. Blanks at the end of the first line and the start of the second are
    // kept.
    EXPECT_EQ(copy_lines(doc.get()),
              (std::vector<std::string>{"QUJD\xe2\x84\xbc\xe4\x8d\x9b\xe4\x85\x84\xe4\x85\x94\xe2\x81\x9b  ",
                                        "  R0hJ"}));
}

// A document with one image entry whose value element holds value (after
// the attributes attrs), and loose text in the properties element.
std::string image_doc(const std::string& attrs, const std::string& value, const std::string& loose,
                      const char* encoding = "UTF-8")
{
    // The attributes are pasted straight after the tag name, so attrs has to begin with its own
    // blank. The encoding only goes into the declaration; the caller must supply bytes that fit
    // it.
    return std::string("<?xml version=\"1.0\" encoding=\"") + encoding +
           "\"?>\n<vkd_data>\n<kmt_document version=\"1\" platform=\"Linux\">\n<kmt_properties>" + loose +
           "</kmt_properties>\n<kmt_medialist format=\"0.3\"><image><name>a.png</name><value" + attrs + ">" +
           value + "</value></image></kmt_medialist>\n</kmt_document>\n</vkd_data>\n";
}

// The text with an empty comment after every line feed: Expat then hands
// it over a line at a time through the walk's own handler.
std::string line_by_line(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        out += ch;
        // The comment goes in after the line feed, so a CR LF pair stays together and is still
        // read as one line end.
        if (ch == '\n')
            out += "<!---->";
    }
    return out;
}

std::string repeated(const std::string& line, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += line;
    return out;
}

// A long text after a start tag is taken from the input without Expat when
// Expat would hand it over unchanged. Read whole and read a line at a time,
// a document gives the same answer and the same image.
TEST(DocRead, LongTextsReadAsExpatHandsThemOver)
{
    // The base64 text comes from the production encoder with two tabs as indent, so it has the
    // line form of written documents.
    StrBuf base64 = {};
    // The length of 7 is needed because the bytes include a zero. Repeated 300 times they make
    // 2100 bytes, or 2800 characters of base64 before line ends and tabs.
    const std::string picture = repeated(std::string("\x89PNG\0\x01\xfe", 7), 300);
    ASSERT_TRUE(buf_append_base64(&base64, "\t\t", int32_t(picture.size()), picture.data()));
    // The text is copied out before the buffer is freed, by its used length.
    const std::string encoded(base64.data, size_t(base64.used));
    buf_free(&base64);
    // This mixes blank lines, empty lines, leading tabs and trailing blanks, 15 bytes a round and
    // 1500 in all, so that differences in how blank pieces are treated show up.
    const std::string words = repeated("  a b \n\n   \n\tc\n", 100);
    // The table holds no expected bytes. Each row is read in two ways and the answers are compared
    // with each other; rows that XML does not allow only have to be refused both ways.
    struct Case {
        const char* what;
        const char* attrs;
        std::string value;
        std::string loose;
    } cases[] = {
        {"base64 value", " encoding=\"base64\"", "\n" + encoded + "\n\t\t", ""},
        {"base64 value that is no base64", " encoding=\"base64\"", repeated("\tab=c\n  \n", 200), ""},
        {"blank base64 value", " encoding=\"base64\"", repeated("  \n", 600), ""},
        {"words with blank lines", "", words, ""},
        {"carriage returns", "", repeated("ab\r\n  \r\n", 200), ""},
        {"references", "", repeated("a &amp; b\n", 200), ""},
        {"a line longer than a call", "", words + std::string(1100, 'x') + "\n" + words, ""},
        {"section end", "", words + "]]>" + words, ""},
        {"control character", "", words + "\x01" + words, ""},
        {"UTF-8 letters", "", repeated("caf\xc3\xa9\n", 300), ""},
        {"loose text", "", "a", words},
        {"loose text with carriage returns", "", "a", repeated("ab\r\n", 300)},
        {"loose text with a control character", "", "a", words + "\x1f"},
        {"loose text with a section end", "", "a", words + "]]>"},
        {"loose text with a stray byte", "", "a", words + "\xff"},
    };
    for (const Case& c : cases) {
        const std::string whole = image_doc(c.attrs, c.value, c.loose);
        const std::string lines = image_doc(c.attrs, line_by_line(c.value), line_by_line(c.loose));
        DocPtr a(doc_create(DOC_PROFILE_CREATOR)), b(doc_create(DOC_PROFILE_CREATOR));
        const int ok = io_read_document_xml(a.get(), int32_t(whole.size()), whole.data(), 0);
        EXPECT_EQ(ok, xml_parses(whole) ? 1 : 0) << c.what;
        // Comments between lines do not change whether the text is well formed, so both readings
        // must agree on success as well.
        EXPECT_EQ(ok, io_read_document_xml(b.get(), int32_t(lines.size()), lines.data(), 0)) << c.what;
        if (!ok)
            continue;
        // Both readings must keep the entry or both must drop it. When neither has one, there are
        // no bytes to compare and the row ends.
        ASSERT_EQ(ptr_array_count(a->media), ptr_array_count(b->media)) << c.what;
        if (ptr_array_count(a->media) == 0)
            continue;
        EXPECT_EQ(bytes_of(media_at(a.get(), 0)), bytes_of(media_at(b.get(), 0))) << c.what;
        EXPECT_STREQ(media_at(a.get(), 0)->name, media_at(b.get(), 0)->name) << c.what;
    }
    DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
    const std::string encoded_doc = image_doc(" encoding=\"base64\"", "\n" + encoded + "\n\t\t", "");
    ASSERT_EQ(io_read_document_xml(doc.get(), int32_t(encoded_doc.size()), encoded_doc.data(), 0), 1);
    // The loop only shows that two readings agree. This compares one of them with the known
    // picture, so an error common to both would be found.
    EXPECT_EQ(bytes_of(media_at(doc.get(), 0)), picture);

    // Expat hands over at most 1024 bytes a call in an encoding it converts:
    // a blank first call of a long line is dropped there, not in UTF-8.
    const std::string line = std::string(1100, ' ') + "abc\n";
    for (const char* encoding : {"UTF-8", "ISO-8859-1"}) {
        const std::string text = image_doc("", line, "", encoding);
        DocPtr d(doc_create(DOC_PROFILE_CREATOR));
        ASSERT_EQ(io_read_document_xml(d.get(), int32_t(text.size()), text.data(), 0), 1) << encoding;
        // In Latin-1 the first call brings 1024 blanks and is dropped, which leaves 1100 - 1024 =
        // 76 of them before "abc". In UTF-8 all 1100 stay. The line feed is not part of the bytes
        // in either case.
        EXPECT_EQ(bytes_of(media_at(d.get(), 0)), std::string(*encoding == 'U' ? 1100 : 76, ' ') + "abc")
            << encoding;
    }

    // Text after the document element is refused, long or not.
    const std::string after = "<?xml version=\"1.0\"?>\n<vkd_data/>\n" + words;
    // XML allows only white space, comments and instructions after the root element, and the words
    // hold letters. The shortcut for long texts must not accept here what Expat refuses.
    DocPtr late(doc_create(DOC_PROFILE_CREATOR));
    EXPECT_FALSE(xml_parses(after));
    EXPECT_EQ(io_read_document_xml(late.get(), int32_t(after.size()), after.data(), 0), 0);
}

// Elements nested `depth` deep counted from the root element.
std::string nested(int depth)
{
    std::string open, close;
    // Counting starts at 4 because the root, the document element and kmt_properties already take
    // the first three levels. A depth of 64 therefore adds 61 elements.
    for (int i = 4; i <= depth; ++i) {
        open += "<deep>";
        close = "</deep>" + close;
    }
    return doc_text("<kmt_properties>" + open + close + "</kmt_properties>\n");
}

TEST(DocRead, NestingDeeperThanTheWalkKeepsIsRefused)
{
    // The limit is tested from both sides: 64 levels are accepted and 65 are refused. The depth of
    // 5000 checks that the refusal still holds far beyond the limit, with the same error key.
    ReadResult ok = read_doc(nested(64));
    EXPECT_EQ(ok.ok, 1) << ok.key;
    ReadResult deep = read_doc(nested(65));
    EXPECT_EQ(deep.ok, 0);
    EXPECT_EQ(deep.key, "document_parse_error");
    ReadResult deeper = read_doc(nested(5000));
    EXPECT_EQ(deeper.key, "document_parse_error");
}

TEST(DocRead, LayoutTextRestoresLayersAndPagesOnly)
{
    // Source and target differ in the number of pages and layers, so the counts below can only
    // come from the layout text.
    DocPtr source = make_doc(DOC_PROFILE_CREATOR, 3, 2);
    page_at(source.get(), 1)->name = str_dup("second");
    char* layout = nullptr;
    int32_t length = 0;
    ASSERT_EQ(io_write_document_layout(&layout, source.get(), &length), 1);
    DocPtr target = make_doc(DOC_PROFILE_CREATOR, 1, 1);
    // This is set on the target alone, so finding it unchanged shows that reading a layout leaves
    // settings outside pages and layers as they were.
    doc_set_window_context(target.get(), "stays");
    // The last argument of 1 selects layout reading; the other tests pass 0 for whole documents.
    // The layout buffer belongs to the caller and is freed only after this read.
    EXPECT_EQ(io_read_document_xml(target.get(), length, layout, 1), 1);
    mem_free(layout);
    EXPECT_EQ(doc_page_count(target.get()), 3);
    // Three pages with two layers each give six layers in the document, which replace the target's
    // single one.
    EXPECT_EQ(doc_layer_count(target.get()), 6);
    EXPECT_STREQ(page_at(target.get(), 1)->name, "second");
    EXPECT_STREQ(target->window_context, "stays");
    // No page is entered: the last page read stays current.
    EXPECT_EQ(target->current_page, 3u);
}

TEST(DocRead, MissingArgumentsAnswerZero)
{
    const char* key = "unset";
    // The size matches the three bytes of the text, so the null document is the only reason for
    // the refusal. The calls below likewise spoil one argument at a time: the text pointer, then
    // the size.
    EXPECT_EQ(io_read_document(nullptr, 3, "<a>", &key), 0);
    EXPECT_EQ(io_read_document_xml(nullptr, 3, "<a>", 0), 0);
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 1, 1);
    EXPECT_EQ(io_read_document(doc.get(), 3, nullptr, &key), 0);
    EXPECT_EQ(io_read_document_xml(doc.get(), -1, "<a>", 0), 0);
    EXPECT_EQ(io_reset_random_sequences(nullptr), 0);
    EXPECT_EQ(io_reset_random_sequences(doc.get()), 1);
    int32_t length = 0;
    char* bytes = nullptr;
    // A document that was built and not read from text holds no stored copy, and asking for it
    // gives 0 just as a null document does.
    EXPECT_EQ(io_get_copy_document(doc.get(), &length, &bytes), 0);
    EXPECT_EQ(io_get_copy_document(nullptr, &length, &bytes), 0);
}

} // namespace
