// Summary pages: documents laid out on pages of pictures with tabs, type
// buttons and page buttons; rebuilding replaces only what a summary made;
// the file of each document reaches its script as exactly one command.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "document/action_args.h"
#include "document/doc_properties.h"
#include "document/doc_xml_read.h"
#include "document/doc_xml_write.h"
#include "document/summary_pages.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/media.h"
#include "kernel/kinds/point.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "objects/action_script.h"
#include "objects/button_kind.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "objects/text_services.h"
#include "../pageops/pageops_fixture.h"
#include "support/fixed_text_host.h"

namespace {

// A collection as the host hands it in; the request points into it.
struct Collection {
    // Two rows by three columns make six documents to a page: six fill one page exactly and a
    // seventh opens the next.
    int32_t rows = 2, columns = 3;
    int32_t browse = 1, titles = 0, right_to_left = 0;
    // add() grows files, pictures, titles_of, type_labels, rubric_of and show_type together, one
    // entry per document, so a test that replaces one of them must keep its length. rubrics and
    // types are set by the tests themselves, and get() derives rubric_sizes.
    std::vector<std::string> files, pictures, titles_of, type_labels, rubrics, types;
    std::vector<int32_t> rubric_of, show_type, rubric_sizes;
    // Pointers into the strings above. They go stale as soon as a string or its vector changes, so
    // get() has to run after the last change and before the request is used.
    std::vector<const char*> p_files, p_pictures, p_titles, p_labels, p_rubrics, p_types;
    SummaryRequest request{};

    // Names run from doc0.vkdc upward and all documents go to rubric 0. Tests that choose their
    // own files or rubrics start from a count of 0 and call add().
    Collection(int32_t count)
    {
        for (int32_t d = 0; d < count; ++d)
            add("doc" + std::to_string(d) + ".vkdc", 0);
    }
    // The numbers come from the size after files has grown, so the first document has picture
    // pic1, Title 1 and the label "odd", the second pic2, Title 2 and "even". Five documents thus
    // give three odd labels and two even ones.
    void add(const std::string& file, int32_t rubric)
    {
        files.push_back(file);
        pictures.push_back("pic" + std::to_string(files.size()));
        titles_of.push_back("Title " + std::to_string(files.size()));
        type_labels.push_back(files.size() % 2 ? "odd" : "even");
        rubric_of.push_back(rubric);
        show_type.push_back(1);
    }
    // Takes the vector by reference because the pointers lead into the caller's strings; with a
    // copy they would dangle on return.
    static std::vector<const char*> pointers(const std::vector<std::string>& texts)
    {
        std::vector<const char*> out;
        for (const std::string& t : texts)
            out.push_back(t.c_str());
        return out;
    }
    // Rebuilds every array and returns the request held in this object. The result is good while
    // the Collection lives and stays unchanged, and the next call overwrites it.
    const SummaryRequest* get()
    {
        p_files = pointers(files);
        p_pictures = pointers(pictures);
        p_titles = pointers(titles_of);
        p_labels = pointers(type_labels);
        p_rubrics = pointers(rubrics);
        p_types = pointers(types);
        // Counted afresh on every call so that repeated calls don't add up. Documents whose rubric
        // lies outside the list are not counted: rubric_of {0, -1, 1, 2} with two rubrics gives
        // the sizes {1, 1}. Without rubrics the array stays empty.
        rubric_sizes.assign(rubrics.size(), 0);
        for (int32_t r : rubric_of)
            if (r >= 0 && r < int32_t(rubric_sizes.size()))
                ++rubric_sizes[size_t(r)];
        // Starts from an empty request, so nothing from an earlier call remains in it.
        request = SummaryRequest{};
        request.rows = rows;
        request.columns = columns;
        request.browse = browse;
        request.titles = titles;
        request.right_to_left = right_to_left;
        request.rubric_count = int32_t(rubrics.size());
        request.type_count = int32_t(types.size());
        request.document_count = int32_t(files.size());
        request.picture_names = p_pictures.data();
        request.files = p_files.data();
        request.rubric_names = p_rubrics.data();
        request.type_names = p_types.data();
        request.document_titles = p_titles.data();
        request.type_labels = p_labels.data();
        request.show_type = show_type.data();
        request.rubric_sizes = rubric_sizes.data();
        request.rubric_of = rubric_of.data();
        request.type_button_picture = "typebutton";
        return &request;
    }
};

// A creator's document of one page with layer 1, a 793 × 561 pixel page
// and the fixed text host.
struct SummaryTest : ::testing::Test {
    DocPtr doc = make_pages_doc(1);
    FixedTextHost host;

    void SetUp() override
    {
        fixed_text_host_init(&host);
        doc->figure->text_host = &host.host;
        ASSERT_EQ(doc_set_page_size(doc.get(), 21.0, 14.85), 1);
        ASSERT_EQ(doc_update_figure_size(doc.get()), 1);
        // The page size set above must not count as an undo step or as a change: tests undo once
        // to take back just the summary, and read the dirty bits that the summary itself sets.
        doc_clear_history(doc.get());
        doc->dirty = 0;
    }
    // host is declared after doc and so is destroyed before it. The figure has to let go of the
    // host's address here, while both still exist. Tests that swap in another document call this
    // first for the same reason.
    void TearDown() override
    {
        if (doc)
            doc->figure->text_host = nullptr;
    }
    Figure* fig() { return doc->figure; }

    // Matches the whole name, not a part of it, and returns the objects in the order of the
    // figure's list. Layer 0 stands for any layer.
    std::vector<FigObject*> named(const char* name, int32_t layer = 0)
    {
        std::vector<FigObject*> found;
        for (FigObject* obj = fig()->objects->first; obj; obj = obj->next)
            if (str_equal(obj->details->name, name) && (layer == 0 || obj_in_layer(obj, layer)))
                found.push_back(obj);
        return found;
    }
    // The media on summary points, in creation order.
    std::vector<FigObject*> pictures(int32_t layer = 0)
    {
        std::vector<FigObject*> found;
        for (FigObject* obj = fig()->objects->first; obj; obj = obj->next) {
            // Objects that are not media get a null holder and drop out at the next test, so a
            // parent is asked for on media alone.
            FigObject* holder = obj_is_media(obj) ? obj_get_parent(obj, 0) : nullptr;
            if (holder && str_equal(holder->details->name, "SummaryPoint") && (layer == 0 || obj_in_layer(obj, layer)))
                found.push_back(obj);
        }
        return found;
    }
    // Finds buttons by their exact script, which is the same on every page, so the layer is needed
    // to tell one page's button from another's. Hidden buttons are found too.
    std::vector<FigObject*> buttons(const char* script, int32_t layer)
    {
        std::vector<FigObject*> found;
        for (FigObject* obj = fig()->objects->first; obj; obj = obj->next) {
            ButtonData* data = obj_button_data(obj);
            if (data && str_equal(data->action_text, script) && obj_in_layer(obj, layer))
                found.push_back(obj);
        }
        return found;
    }
    bool hidden(FigObject* obj) { return obj_is_masked(fig(), obj) != 0; }
    // Pages count from 1. A page without a layer fails the test but still returns 0, which named()
    // and pictures() would read as any layer; where that matters a test checks the layer itself.
    int32_t page_layer(int32_t number)
    {
        int32_t layer = 0;
        EXPECT_TRUE(doc_page_current_layer(doc.get(), number, &layer));
        return layer;
    }
    std::string xml()
    {
        int32_t length = 0;
        char* text = nullptr;
        EXPECT_EQ(io_write_document(doc.get(), &length, &text, 0, 0, 0, 0, 0, 0), 1);
        // Copied by the reported length before the buffer is freed.
        std::string out(text ? text : "", size_t(length));
        mem_free(text);
        return out;
    }
    std::string plain(FigObject* text)
    {
        char* out = nullptr;
        txt_get_plain_text(text, &out, fig());
        std::string s(out ? out : "");
        mem_free(out);
        return s;
    }
    // The counts of every kind of object a summary makes, by name.
    std::map<std::string, size_t> census()
    {
        std::map<std::string, size_t> counts;
        for (const char* name : {"SummaryPoint", "SummaryTitle", "SummaryTypeText", "SummaryRubricTab",
                                 "SummaryTypeButton", "SummaryTypeButtonDisabled"})
            counts[name] = named(name).size();
        counts["pictures"] = pictures().size();
        // The page number is part of the key, so a doubled button on one page can't be balanced by
        // a missing one on another. Counts of zero are stored as well, which lets two censuses be
        // compared as whole maps.
        for (int32_t page = 1; page <= doc_page_count(doc.get()); ++page)
            for (const char* script : {"onClick(goto_page(previous));", "onClick(goto_page(next));"})
                counts["page" + std::to_string(page) + script] = buttons(script, page_layer(page)).size();
        return counts;
    }
};

// Pictures are placed through the point that carries them, so a cell's position is read from the
// parent. A failed read is reported and gives (0, 0).
Vec2 point_of(FigObject* media)
{
    Vec2 at{};
    EXPECT_EQ(obj_get_point(obj_get_parent(media, 0), &at), 1);
    return at;
}

// Six cells to a page split ten documents into 6 and 4.
TEST_F(SummaryTest, TenDocumentsOnTwoByThreeTakeTwoPagesAndTheLastHidesItsNextButton)
{
    const DocState before = state_of(doc.get());
    Collection c(10);
    ASSERT_EQ(doc_append_summary(doc.get(), c.get()), 1);
    // Both bits of the mask must be set; other bits are left unchecked.
    EXPECT_EQ(doc->dirty & 0x9u, 0x9u);
    ASSERT_EQ(doc_page_count(doc.get()), 2);
    // Adding the second page must leave the user on the first one.
    EXPECT_EQ(doc_current_page(doc.get()), 1);
    EXPECT_STREQ(doc_page_name(doc.get(), 2), "Page 1");
    const int32_t first = page_layer(1), second = page_layer(2);
    ASSERT_NE(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(pictures(first).size(), 6u);
    EXPECT_EQ(pictures(second).size(), 4u);
    const char* previous = "onClick(goto_page(previous));";
    const char* next = "onClick(goto_page(next));";
    // Every page carries both buttons, and the one that would lead past either end is hidden
    // rather than left out. The loop therefore expects one button in all four cases and compares
    // just its visibility.
    struct Shown {
        int32_t layer;
        const char* script;
        bool hidden;
    } expected[] = {{first, previous, true}, {first, next, false}, {second, previous, false}, {second, next, true}};
    for (const Shown& e : expected) {
        std::vector<FigObject*> found = buttons(e.script, e.layer);
        ASSERT_EQ(found.size(), 1u) << e.layer << e.script;
        EXPECT_EQ(hidden(found[0]), e.hidden) << e.layer << e.script;
        EXPECT_TRUE(obj_is_movelocked(fig(), found[0]) && obj_is_editlocked(fig(), found[0]));
    }
    // The pictures: visible, clickable media on hidden locked points.
    FigObject* media = pictures(first)[0];
    EXPECT_FALSE(hidden(media));
    EXPECT_TRUE(hidden(obj_get_parent(media, 0)));
    EXPECT_FALSE(obj_is_movelocked(fig(), media));
    EXPECT_TRUE(obj_is_editlocked(fig(), media));
    // One undo step takes the whole summary back.
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_TRUE(state_of(doc.get()) == before);
}

// The first rubric's four documents fill the 2 × 2 grid exactly, so no empty page may come between
// them and the second rubric's page.
TEST_F(SummaryTest, TwoRubricsOfFourAndOneOnATwoByTwoGridGetTwoPagesAndTwoTabs)
{
    Collection c(0);
    c.rows = c.columns = 2;
    c.rubrics = {"Algebra", "Geometry"};
    c.types = {"odd", "even"};
    for (int32_t d = 0; d < 4; ++d)
        c.add("a" + std::to_string(d) + ".vkdc", 0);
    c.add("g.vkdc", 1);
    ASSERT_EQ(doc_append_summary(doc.get(), c.get()), 1);
    ASSERT_EQ(doc_page_count(doc.get()), 2);
    EXPECT_EQ(pictures(page_layer(1)).size(), 4u);
    ASSERT_EQ(pictures(page_layer(2)).size(), 1u);
    // The second rubric's document sits alone in the top left cell, where
    // the first rubric's first one sits on its page.
    const Vec2 top_left = point_of(pictures(page_layer(1))[0]);
    const Vec2 alone = point_of(pictures(page_layer(2))[0]);
    EXPECT_DOUBLE_EQ(alone.x, top_left.x);
    EXPECT_DOUBLE_EQ(alone.y, top_left.y);
    // Both tabs are looked up on layer 1, the first page's layer, although the second rubric's
    // documents are on the other page.
    std::vector<FigObject*> tabs = named("SummaryRubricTab", 1);
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(plain(tabs[0]), "Algebra");
    EXPECT_EQ(plain(tabs[1]), "Geometry");
    // Each type button shows the type texts of its type and hides the others.
    std::vector<FigObject*> type_texts = named("SummaryTypeText");
    ASSERT_EQ(type_texts.size(), 5u);
    EXPECT_TRUE(hidden(type_texts[0]));
    EXPECT_TRUE(obj_is_movelocked(fig(), tabs[0]));
    // Components 0 and 2 are enough here to tell the red text from black or white.
    double red[4] = {};
    ASSERT_EQ(txt_get_text_color(type_texts[0], red), 1);
    EXPECT_EQ(red[0], 1.0);
    EXPECT_EQ(red[2], 0.0);
    std::vector<FigObject*> type_buttons = named("SummaryTypeButton", 1);
    ASSERT_EQ(type_buttons.size(), 2u);
    FigObject* odd_button = nullptr;
    // The named object is what holds the button; the script belongs to the media attached to it,
    // which has to be searched for by its parent.
    for (FigObject* obj = fig()->objects->first; obj; obj = obj->next)
        if (obj_is_media(obj) && obj_get_parent(obj, 0) == type_buttons[0])
            odd_button = obj;
    ASSERT_NE(odd_button, nullptr);
    // Builds the whole expected script. If the five texts had the ids 11 to 15, the odd button
    // would read toggle_objects_visibility($11,$13,$15,300) followed by hide_objects($12,$14,300).
    // The ids must come in the order of the object list, since the comparison is by exact text.
    std::string shows = "onClick(toggle_objects_visibility(", hides = "onClick(hide_objects(";
    for (FigObject* text : type_texts)
        (plain(text) == "odd" ? shows : hides) += "$" + std::to_string(text->id) + ",";
    EXPECT_EQ(std::string(obj_action_script(odd_button)), shows + "300));" + hides + "300));");
    EXPECT_EQ(named("SummaryTypeButtonDisabled", 1).size(), 2u);
}

TEST_F(SummaryTest, BuildingTwiceLeavesOneSetAndKeepsTheAuthorsOwnObjects)
{
    // An author's own text whose name merely holds a summary's word, and
    // an author's own link to a collection document on a point of theirs.
    FigObject* note = obj_create_freetext(fig()->objects);
    ASSERT_NE(note, nullptr);
    obj_set_name(note, "My SummaryTitle");
    obj_add_layer(note, 1);
    FigObject* anchor = obj_create_freepoint(fig()->objects, 0, 0);
    obj_set_name(anchor, "Link");
    obj_add_layer(anchor, 1);
    // The link has the very script that a summary picture for doc0.vkdc gets. What sets it apart
    // is its holder, named "Link" and not "SummaryPoint", so a rebuild that went by the script
    // alone would remove it.
    FigObject* link = obj_create_attachedmedia(fig()->objects, anchor);
    obj_add_layer(link, 1);
    obj_set_script_text(link, "onClick(open_document(\"doc0.vkdc\"));");

    Collection c(6);
    c.titles = 1;
    c.types = {"odd", "even"};
    c.rubrics = {"A", "B"};
    // Replaces the zeros from the constructor with six entries again, three documents to each
    // rubric.
    c.rubric_of = {0, 0, 0, 1, 1, 1};
    ASSERT_EQ(doc_append_summary(doc.get(), c.get()), 1);
    const std::map<std::string, size_t> once = census();
    EXPECT_EQ(once.at("pictures"), 6u);
    EXPECT_EQ(once.at("SummaryTitle"), 6u);
    EXPECT_EQ(once.at("SummaryRubricTab"), 2u);
    // The same request again must replace the first set. Had the old objects stayed, the census
    // would show doubled counts.
    ASSERT_EQ(doc_append_summary(doc.get(), c.get()), 1);
    EXPECT_EQ(census(), once);

    // A smaller collection drops the pictures of the documents it lost.
    Collection fewer(2);
    // This collection asks for no titles, types or rubrics, so the title and tab objects of the
    // former build must go too, not just the four surplus pictures.
    ASSERT_EQ(doc_append_summary(doc.get(), fewer.get()), 1);
    EXPECT_EQ(pictures().size(), 2u);
    EXPECT_EQ(named("SummaryTitle").size(), 0u);
    EXPECT_EQ(named("SummaryRubricTab").size(), 0u);
    // The author's objects are all still there (found by name: a freed
    // record's address may come back for a new object).
    EXPECT_EQ(named("My SummaryTitle").size(), 1u);
    std::vector<FigObject*> points = named("Link");
    ASSERT_EQ(points.size(), 1u);
    size_t links = 0;
    // Adds up the matches as 0 or 1. The total must be exactly one, which catches both a removed
    // link and a second one made on the author's point.
    for (FigObject* obj = fig()->objects->first; obj; obj = obj->next)
        links += obj_is_media(obj) && obj_get_parent(obj, 0) == points[0] &&
                 str_equal(obj_action_script(obj), "onClick(open_document(\"doc0.vkdc\"));");
    EXPECT_EQ(links, 1u);
}

// Six documents fill one page, so its next button starts out hidden; the seventh opens page 2 and
// the same page must now show it.
TEST_F(SummaryTest, ARebuildWithMorePagesShowsTheNextButtonOfTheFormerLastPage)
{
    Collection c(6);
    ASSERT_EQ(doc_append_summary(doc.get(), c.get()), 1);
    std::vector<FigObject*> next = buttons("onClick(goto_page(next));", page_layer(1));
    ASSERT_EQ(next.size(), 1u);
    EXPECT_TRUE(hidden(next[0]));
    Collection more(7);
    ASSERT_EQ(doc_append_summary(doc.get(), more.get()), 1);
    ASSERT_EQ(doc_page_count(doc.get()), 2);
    // Looked up again, because the rebuild may have replaced the object found before.
    next = buttons("onClick(goto_page(next));", page_layer(1));
    ASSERT_EQ(next.size(), 1u);
    EXPECT_FALSE(hidden(next[0]));
}

TEST_F(SummaryTest, RightToLeftPutsTheFirstDocumentRightmost)
{
    // Each direction gets a new document. The order matters: TearDown detaches the host from the
    // old document before it is freed, and SetUp attaches it to the new one.
    for (int32_t rtl : {0, 1}) {
        TearDown();
        doc = make_pages_doc(1);
        SetUp();
        Collection c(3);
        c.right_to_left = rtl;
        c.titles = 1;
        ASSERT_EQ(doc_append_summary(doc.get(), c.get()), 1);
        // Three documents fill one row of the default grid. Creation order follows the order of
        // the documents, so row[0] is the first document whichever side it is on.
        std::vector<FigObject*> row = pictures();
        ASSERT_EQ(row.size(), 3u);
        const double first = point_of(row[0]).x;
        for (size_t i = 1; i < row.size(); ++i)
            EXPECT_EQ(rtl ? point_of(row[i]).x < first : point_of(row[i]).x > first, true) << rtl << i;
        // The buttons change sides with the reading direction as well. Both exist on this single
        // page even though there is nowhere to go.
        std::vector<FigObject*> next = buttons("onClick(goto_page(next));", 1);
        std::vector<FigObject*> previous = buttons("onClick(goto_page(previous));", 1);
        ASSERT_EQ(next.size(), 1u);
        ASSERT_EQ(previous.size(), 1u);
        Vec2 n{}, p{};
        obj_get_button_position(next[0], &n);
        obj_get_button_position(previous[0], &p);
        EXPECT_EQ(rtl ? n.x < p.x : n.x > p.x, true) << rtl;
    }
}

// A host that measures every text as nothing at all.
int measure_nothing(double* out, void*, const TextTree*, double, double)
{
    out[0] = out[1] = 0.0;
    return 1;
}

TEST_F(SummaryTest, TitlesWrapByWidthAndAnEmptyTitleOrZeroWidthBreaksNothing)
{
    struct Case {
        const char* title;
        bool measured;
        bool wraps;
    } cases[] = {
        {"", true, false},
        {"A title far too long to fit under its small picture", true, true},
        {"<b>&</b>", true, false},
        {"Some title", false, false},
        {"", false, false},
    };
    for (const Case& k : cases) {
        // Undoes the measure function that an earlier case may have replaced. The figure keeps
        // pointing to the same host, so it needs no new attachment.
        fixed_text_host_init(&host);
        if (!k.measured)
            host.host.measure = measure_nothing;
        Collection c(1);
        c.titles = 1;
        c.rows = 4;
        c.titles_of[0] = k.title;
        ASSERT_EQ(doc_append_summary(doc.get(), c.get()), 1) << k.title;
        std::vector<FigObject*> titles = named("SummaryTitle");
        // All cases build on the same document, so a count of one also shows that the former
        // case's title was replaced. The empty title gets a text object too.
        ASSERT_EQ(titles.size(), 1u) << k.title;
        // The text must read back unchanged: "<b>&</b>" has to be escaped to survive as plain
        // characters, and the wrap marks put into the long title must not show in it.
        EXPECT_EQ(plain(titles[0]), k.title);
        const char* markup = obj_text_data(titles[0])->content;
        ASSERT_NE(markup, nullptr);
        EXPECT_EQ(std::strstr(markup, "<wr/>") != nullptr, k.wraps) << markup;
        EXPECT_NE(std::strstr(markup, "face=\"Arial\""), nullptr) << markup;
        EXPECT_NE(std::strstr(markup, "size=\"10\""), nullptr) << markup;
        EXPECT_TRUE(obj_is_movelocked(fig(), titles[0]) && obj_is_editlocked(fig(), titles[0]));
        EXPECT_FALSE(hidden(titles[0]));
    }
}

// The script of the only picture placed for the file, or "" when none was.
std::string script_for(SummaryTest* t, DocRecord* doc, const std::string& file)
{
    Collection c(0);
    c.add(file, 0);
    c.add("other.vkdc", 0);
    EXPECT_EQ(doc_append_summary(doc, c.get()), 1);
    for (FigObject* media : t->pictures())
        if (!str_equal(obj_action_script(media), "onClick(open_document(\"other.vkdc\"));"))
            return obj_action_script(media);
    return "";
}

TEST_F(SummaryTest, AFileReachesItsScriptAsOneOpenDocumentCommand)
{
    // These names hold characters that mean something in a script. Written unescaped, the second
    // would end its string early and turn one command into three, and the trailing backslash would
    // swallow the closing quote. Commas, brackets, semicolons and outer spaces must stay inside
    // the one argument.
    const char* hostile[] = {
        "plain.vkdc",
        "a\"));onClick(quit());onClick(open_document(\"b",
        "dir\\sub\\x.vkdc",
        "trailing\\",
        "paren(s);semi;colon.vkdc",
        "@7, with comma.vkdc",
        " spaced ",
    };
    for (const char* file : hostile) {
        const std::string script = script_for(this, doc.get(), file);
        ActionTable table{};
        // The table gets a copy of its own, to be cleared with it at the end of the round.
        table.text = str_dup(script.c_str());
        EXPECT_EQ(act_table_parse(&table), 1) << script;
        // Stops the test on a wrong count, since entries[0] is read right after.
        ASSERT_EQ(table.count, 1) << script;
        EXPECT_STREQ(table.entries[0].event, "onClick");
        EXPECT_STREQ(table.entries[0].command, "open_document");
        int32_t id_count = 0, string_count = 0;
        int32_t* ids = nullptr;
        char** strings = nullptr;
        // Splits the argument back into its parts. One string and no object ids means that the
        // name was understood as plain text, and the comparison below shows that unescaping gives
        // back exactly the original.
        EXPECT_EQ(act_split_arguments(table.entries[0].arguments, &id_count, &ids, &string_count, &strings), 1);
        EXPECT_EQ(id_count, 0) << script;
        EXPECT_EQ(string_count, 1) << script;
        if (string_count == 1) {
            EXPECT_STREQ(strings[0], file);
        }
        mem_free(ids);
        act_free_strings(&strings, &string_count);
        act_table_clear(&table);
    }
    // A file that no one-line script can hold, or that the reader would
    // take for an object reference, is left out.
    for (const char* file : {"line\nbreak.vkdc", "", "$12.vkdc", "a\\$1.vkdc"})
        EXPECT_EQ(script_for(this, doc.get(), file), "") << file;
}

TEST_F(SummaryTest, TheDocumentSavedReadAndSavedAgainGivesTheSameXml)
{
    Collection c(5);
    c.titles = 1;
    c.rows = c.columns = 2;
    c.rubrics = {"R1", "R2"};
    // Set before the last add(), which appends rubric 1 for the sixth document, so the list keeps
    // one entry per document: three in each rubric.
    c.rubric_of = {0, 1, 0, 1, 0};
    c.types = {"odd", "even"};
    c.add("quote\"d\\path.vkdc", 1);
    ASSERT_EQ(doc_append_summary(doc.get(), c.get()), 1);
    const std::string first = xml();
    DocPtr copy(doc_create(DOC_PROFILE_CREATOR));
    const char* error = nullptr;
    ASSERT_EQ(io_read_document(copy.get(), int32_t(first.size()), first.data(), &error), 1) << (error ? error : "");
    // After the swap the fixture's helpers work on the document that was read. The original is
    // freed with the local at the end of the test, while the host it points to still exists.
    std::swap(doc, copy);
    EXPECT_EQ(xml(), first);
    // The escaped file came back as it was written.
    char* script = summary_open_script("quote\"d\\path.vkdc");
    size_t found = 0;
    for (FigObject* media : pictures())
        found += str_equal(obj_action_script(media), script);
    mem_free(script);
    EXPECT_EQ(found, 1u);
    EXPECT_EQ(pictures().size(), 6u);
    EXPECT_EQ(named("SummaryTitle").size(), 6u);
}

TEST_F(SummaryTest, ARequestWithoutGridDocumentsFilesOrPicturesBuildsNothing)
{
    const DocState before = state_of(doc.get());
    // Each entry spoils one field of an otherwise valid request. The last makes a grid of 70000 ×
    // 70000 = 4,900,000,000 cells, more than 32 bits can count, so the product must not be allowed
    // to wrap round to a usable size.
    struct Case {
        const char* what;
        void (*spoil)(SummaryRequest*);
    } cases[] = {
        {"rows", [](SummaryRequest* r) { r->rows = 0; }},
        {"columns", [](SummaryRequest* r) { r->columns = -1; }},
        {"documents", [](SummaryRequest* r) { r->document_count = 0; }},
        {"files", [](SummaryRequest* r) { r->files = nullptr; }},
        {"pictures", [](SummaryRequest* r) { r->picture_names = nullptr; }},
        {"grid past 32 bits", [](SummaryRequest* r) { r->rows = r->columns = 70000; }},
    };
    for (const Case& k : cases) {
        Collection c(3);
        // A copy of the request, whose pointers still lead into c, so c has to live through the
        // call.
        SummaryRequest r = *c.get();
        k.spoil(&r);
        doc->dirty = 0;
        EXPECT_EQ(doc_append_summary(doc.get(), &r), 0) << k.what;
        // The dirty bits are set even when the request is refused, while the state of the document
        // stays as it was.
        EXPECT_EQ(doc->dirty & 0x9u, 0x9u) << k.what;
        EXPECT_TRUE(state_of(doc.get()) == before) << k.what;
    }
    EXPECT_EQ(doc_append_summary(nullptr, nullptr), 0);
    EXPECT_EQ(doc_append_summary(doc.get(), nullptr), 0);
}

}  // namespace

namespace {

TEST_F(SummaryTest, ADocumentWithoutPagesGetsThemAndDocumentsOutsideTheRubricsAreLeftOut)
{
    // Detaches the host from the document that reset() frees, then sets up the blank one in the
    // same way.
    TearDown();
    doc.reset(doc_create_blank(DOC_PROFILE_CREATOR));
    SetUp();
    ASSERT_EQ(doc_page_count(doc.get()), 0);
    Collection c(0);
    c.rubrics = {"A", "B"};
    // With two rubrics the valid numbers are 0 and 1, so -1 and 2 lie just outside at either end.
    c.add("a.vkdc", 0);
    c.add("nowhere.vkdc", -1);
    c.add("b.vkdc", 1);
    c.add("past.vkdc", 2);
    ASSERT_EQ(doc_append_summary(doc.get(), c.get()), 1);
    // One page of six cells would hold both documents, so two pages show that a rubric starts a
    // page of its own.
    ASSERT_EQ(doc_page_count(doc.get()), 2);
    EXPECT_EQ(doc_current_page(doc.get()), 1);
    EXPECT_EQ(pictures(page_layer(1)).size(), 1u);
    EXPECT_EQ(pictures(page_layer(2)).size(), 1u);
    // The total equals the two pages' pictures together, so the documents left out were not placed
    // on some other layer either.
    EXPECT_EQ(pictures().size(), 2u);
}

}  // namespace
