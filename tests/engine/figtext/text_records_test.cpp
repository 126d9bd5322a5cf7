// Texts in the figure text: every kind made by its constructor is written,
// read and written again to the same text; hostile records load as they
// should or fail cleanly.
#include "figtext_fixture.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/kind_table.h"
#include "kernel/number_constructors.h"
#include "kernel/setters.h"
#include "objects/text_kind.h"

namespace {

// Cases hold bare records; joined between these two strings they make a whole figure text that
// read_into can take.
const std::string kOpen = "<rn_figure version=\"1.0.1.240\" format=\"1.0\">";
const std::string kClose = "</rn_figure>";

// Frees the figure at the end of the scope, also when a failed ASSERT returns early from the test.
// Do not copy a holder: the copy would keep the same pointer and free it a second time.
struct FigureHolder {
    Figure* fig = fig_new();
    ~FigureHolder() { fig_free(&fig); }
};

// A failed ASSERT returns from this helper alone, so build_texts goes on with its next text while
// the test is already marked as failed.
void place(FigObject* text, double x, double y, double w, double h, const char* markup)
{
    const Vec2 at{x, y};
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(obj_set_text_position(text, &at), 1);
    ASSERT_EQ(obj_set_text_size(text, w, h), 1);
    ASSERT_EQ(obj_set_text_content(text, markup), 1);
}

// The order of creation is part of the contract: ZonesKeepTheirValueFloorsAndNumericMode finds the
// two zones by their place in the list, third and fourth. Add new texts at the end.
void build_texts(Figure* fig)
{
    ObjectList* list = fig->objects;
    place(obj_create_freetext(list), 1, 2, 3, 0.5, "<FONT face=\"Arial\" size=\"18\">free, \"quoted\"</FONT>");
    place(obj_create_freetext_note(list), -1, -2, 4, 2, "<B>note</B>");
    FigObject* zone = obj_create_freetext_zone(list);
    place(zone, 0.5, 0.25, 2, 1, "12");
    // The floors differ from the 2 by 1 size set above, so a reader that mixed up the two pairs
    // would be caught.
    obj_set_text_box_size(zone, 1, 0.75);
    obj_set_text_zone_numeric(zone, 1);
    FigObject* shown = obj_create_freetext_zone(list);
    // This zone has empty markup; what it shows comes from the number record, which the read must
    // bring back as 2.5.
    place(shown, 3, 3, 2, 1, "");
    NumberValue v{};
    v.value = 2.5;
    obj_set_text_zone_number_record(shown, &v);
    place(obj_create_dynamicmcq_text(list), 0, 0, 1, 1, "answer");
    place(obj_create_fractionbar(list), 4, 4, 1, 1, "");
    // The point has to exist before the text glued to it, which takes it as its parent.
    FigObject* point = obj_create_freepoint(list, 1, 1);
    place(obj_create_gluetext(list, 1, &point), 1.5, 1.5, 0.6, 0.4, "A");
}

TEST(TextRecords, EachKindWritesReadsAndWritesAgainTheSameText)
{
    for (int short_codes : {0, 1}) {
        SCOPED_TRACE(short_codes);
        FigureHolder h;
        build_texts(h.fig);
        // Zones take identifiers once they are on the page: the first text
        // gives every object its identifier, as a saved document has them.
        const std::string written = figure_text(h.fig, short_codes, 1);
        ASSERT_FALSE(written.empty());
        FigureHolder again;
        ASSERT_EQ(read_into(again.fig, written), 1) << written;
        EXPECT_EQ(object_count(again.fig), object_count(h.fig));
        // Equal texts cannot reveal a field the writer leaves out, since both would lack it. The
        // next test therefore looks at the fields themselves.
        EXPECT_EQ(figure_text(again.fig, short_codes, 1), written);
    }
}

TEST(TextRecords, ZonesKeepTheirValueFloorsAndNumericMode)
{
    FigureHolder h;
    build_texts(h.fig);
    FigureHolder again;
    ASSERT_EQ(read_into(again.fig, figure_text(h.fig, 1)), 1);
    // Follows the order of build_texts: the free text is first, the note second, the numeric zone
    // third and the zone with the number record fourth.
    FigObject* zone = again.fig->objects->first->next->next;
    FigObject* shown = zone->next;
    double w = 0, hgt = 0;
    ASSERT_EQ(obj_get_text_box_size(zone, &w, &hgt), 1);
    EXPECT_EQ(w, 1.0);
    EXPECT_EQ(hgt, 0.75);
    EXPECT_EQ(obj_text_zone_is_numeric(zone), 1);
    EXPECT_EQ(obj_text_zone_is_number(zone), 1);
    ASSERT_NE(obj_zone_number(shown), nullptr);
    EXPECT_EQ(obj_zone_number(shown)->value, 2.5);
    EXPECT_EQ(obj_zone_data(shown)->shows_value, 1);
}

// Records a damaged or hostile text may hold: each either loads with a box
// that stays finite and not negative, or fails the read.
TEST(TextRecords, HostileRecordsLoadSoundlyOrFail)
{
    // Numbers that are not finite fail the read, 1e400 included because it overflows a double, and
    // so does a negative width. Markup is judged less strictly: an unclosed FONT tag and a REF to
    // a slot nothing fills both load.
    struct Case {
        const char* records;
        bool reads;
    } const cases[] = {
        {"k35(1,nan,0,1,1,\"x\");", false},
        {"k35(1,0,inf,1,1,\"x\");", false},
        {"k35(1,0,0,-1,1,\"x\");", false},
        {"k35(1,0,0,1,1e400,\"x\");", false},
        {"k35(1,0,0,1,1,\"<FONT face=\\\"Arial\\\" size=\\\"18\\\">open\");", true},
        {"k35(1,0,0,1,1,\"<REF slot=\\\"3\\\"/>\");", true},
        {"k35(1,0,0,1,1);", false},
        {"k60(1,0,0,1,1,7,8,\"x\");", false},
        {"k60(1,0,0,1,1,2.5,\"x\");", true},
        {"k00(1,0,0);k36(2,1,0,0,1,1,1,0,0);", false},
        {"k00(1,0,0);k60(2,0,0,1,1,\"x\");k36(3,2,0,0,1,1,1,0,0,\"on a zone\");", false},
        {"k35(1,0,0,1,1,\"x\");kni(1,3);", false},
        {"k60(1,0,0,1,1,\"x\");kni(1,abc);", false},
        {"k60(1,0,0,1,1,\"x\");kat(1,a26=\"-5,nan\",a22=\"99\");", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        FigureHolder h;
        const int read = read_into(h.fig, kOpen + c.records + kClose);
        EXPECT_EQ(read == 1, c.reads);
        // The walk also runs after a failed read, so objects made before the bad record must hold
        // sound boxes too.
        for (FigObject* o = h.fig->objects->first; o; o = o->next) {
            // Objects without text, such as a point, give null here and have no box to check.
            const TextData* t = obj_text_data(o);
            if (!t)
                continue;
            EXPECT_TRUE(std::isfinite(t->x) && std::isfinite(t->y));
            EXPECT_TRUE(std::isfinite(t->width) && t->width >= 0);
            EXPECT_TRUE(std::isfinite(t->height) && t->height >= 0);
            EXPECT_TRUE(std::isfinite(t->min_width) && std::isfinite(t->min_height));
        }
    }
}

TEST(TextRecords, AZoneReadsItsDecimalsClampedAndFloorsRaised)
{
    FigureHolder h;
    ASSERT_EQ(read_into(h.fig, kOpen + "k60(1,0,0,1,1,\"x\");kat(1,a26=\"0.1,0.2\",a22=\"99\");" + kClose), 1);
    const ZoneTextData* z = obj_zone_data(h.fig->objects->first);
    ASSERT_NE(z, nullptr);
    // The 99 in the record comes back as 7, and the floors 0.1 and 0.2 come back as the two
    // minimum constants.
    EXPECT_EQ(z->value.decimals, 7);
    EXPECT_EQ(z->text.min_width, TEXT_MIN_BOX_WIDTH);
    EXPECT_EQ(z->text.min_height, TEXT_MIN_BOX_HEIGHT);
}

}  // namespace

namespace {

// Gives an empty string if the file cannot be opened. The caller asserts that the text is not
// empty, so a missing file is not mistaken for one of the three cases that expect a refused read.
std::string corpus_text(const char* name)
{
    const std::string path = std::string(VKD_TEST_DATA_DIR) + "/../../fuzz/corpus/figread/" + name;
    FILE* f = std::fopen(path.c_str(), "rb");
    std::string out;
    if (!f)
        return out;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return out;
}

// The corpus records of texts read whole: the fuzzer starts from texts that
// reach every text record, and from hostile ones that still load.
TEST(TextRecords, TheCorpusTextsRead)
{
    struct Case {
        const char* file;
        int read;
        int32_t objects;
    } const cases[] = {
        {"family_texts.txt", 1, 14},
        {"hostile_texts.txt", 1, 4},
        {"hostile_text_negative_box.txt", 0, 0},
        {"hostile_text_nan.txt", 0, 0},
        {"hostile_label_short.txt", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = corpus_text(c.file);
        ASSERT_FALSE(text.empty());
        FigureHolder h;
        EXPECT_EQ(read_into(h.fig, text) == 1, c.read == 1);
        // The object count is compared for accepted texts only; the 0 in the refused rows is a
        // filler.
        if (c.read) {
            EXPECT_EQ(object_count(h.fig), c.objects);
        }
    }
}

}  // namespace
