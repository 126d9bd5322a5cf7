// Creation records read and written again: the values each command carries,
// the names that read alike, and what the reader does with them.
#include "figtext_fixture.h"

#include "kernel/constructors.h"
#include "kernel/figure_layers.h"
#include "kernel/object_kinds.h"
#include "kernel/polygon_constructors.h"

#include <cstring>
#include <string>
#include <vector>
#include "kernel/figure_settings.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/kinds/sequence.h"
#include "kernel/setters.h"

namespace {

const std::string kOpen = "<rn_figure version=\"1.0.1.240\" format=\"1.0\">";
const std::string kClose = "</rn_figure>";

struct FigureHolder {
    Figure* fig = fig_new();
    ~FigureHolder() { fig_free(&fig); }
};

// The figure command text of a figure, without the view-state text.
std::string command_text(Figure* fig)
{
    std::string text = figure_text(fig, 1);
    size_t end = text.find(kClose);
    return end == std::string::npos ? text : text.substr(0, end + kClose.size());
}

TEST(CreationRecords, ReadAndWrittenAgain)
{
    const struct {
        const char* name;
        const char* records;
        const char* written;
    } cases[] = {
        {"grid ends with an empty field", "k00(1,0,0);k63(2,1,0,0,1,0,0,1);k64(3,2,-1,2,4,3,);", nullptr},
        {"unbounded grid stays unbounded", "k00(1,0,0);k63(2,1,0,0,1,0,0,1);k64(3,2,0,0,0,0,);", nullptr},
        {"grid empty one way only is raised to one", "k00(1,0,0);k63(2,1,0,0,1,0,0,1);k64(3,2,0,0,0,2.5,);",
         "k00(1,0,0);k63(2,1,0,0,1,0,0,1);k64(3,2,0,0,1,2.5,);"},
        {"grid below one is raised to one", "k00(1,0,0);k63(2,1,0,0,1,0,0,1);k64(3,2,0,0,0.25,-3,);",
         "k00(1,0,0);k63(2,1,0,0,1,0,0,1);k64(3,2,0,0,1,1,);"},
        {"point on placed by position", "k00(1,0,0);k00(2,4,0);k14(3,1,2);k05(4,3,1,0,undefined);",
         "k00(1,0,0);k00(2,4,0);k14(3,1,2);k05(4,3,1,0,0.25);"},
        {"free numbers with and without unit", "k26(1,2.5);k26(2,-3,\"deg\");k26(3,1,\"cm[3]\");", nullptr},
        {"translation rows read as by vector", "k00(1,0,0);k00(2,1,0);k37(3,1,2);kpt04b(4,1,3);",
         "k00(1,0,0);k00(2,1,0);k37(3,1,2);kpt04(4,1,3);"},
        {"long names", "create_freepoint(1,0,0);create_freepoint(2,1,2);create_segment(3,1,2);",
         "k00(1,0,0);k00(2,1,2);k14(3,1,2);"},
        {"blanks and line breaks inside records", "k00( 1, 0,\r\n 0 );k00(2,1,2);",
         "k00(1,0,0);k00(2,1,2);"},
        {"numbers with blanks or trailing bytes", "k00(1, 1.5x,-2 );k00(2,.5e1junk,7.);", "k00(1,1.5,-2);k00(2,5,7);"},
        {"serials with a sign, leading zeros or trailing bytes", "k00(01,0,0);k00(+2,1,2);k14(3x,+1,0002 );",
         "k00(1,0,0);k00(2,1,2);k14(3,1,2);"},
        {"built number with many parents", "k29(1,\"a+b+c\");k26(2,1);k26(3,2);k26(4,3);knb12(5,1,2,3,4);", nullptr},
        {"measure transfer with its direction", "k00(1,0,0);k00(2,3,0);k14(3,1,2);k26(4,1);kpt10(5,4,3,1,1);",
         nullptr},
        {"sequence text with quotes and parentheses", "k28(1,7,1,2,3,4,\"a \\\"b\\\" (c);\");", nullptr},
        {"circle by radius and line by direction", "k00(1,2,3);k20(2,1,1.5);k10(3,1,0,1);", nullptr},
        {"polygon and its image", "k00(1,0,0);k00(2,4,0);k00(3,0,3);k00(4,5,5);k24(5,1,2,3);kpg00(6,5,4);", nullptr},
        {"regular star", "k00(1,0,0);k00(2,4,0);k25(3,1,2,5,2);", nullptr},
        {"conics", "k00(1,0,0);k00(2,4,0);k00(3,1,3);k00(4,-2,1);k00(5,3,-2);k31(6,1,2,3,4,5);"
                   "k32(7,1,2,3);k33(8,1,2,4);k34(9,1,3);kco00(10,7,5);", nullptr},
        {"group of polygons", "k00(1,0,0);k00(2,4,0);k00(3,0,3);k24(4,1,2,3);k00(5,5,5);kpg00(6,4,5);k40(7,4,6);",
         nullptr},
        {"containers and their tokens", "k00(1,1,1);k00(2,2,2);k00(3,20,20);k43(4,0,0,10,10,1,2);k43b(5,3,6,4);",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FigureHolder h;
        ASSERT_EQ(read_into(h.fig, kOpen + c.records + kClose), 1);
        std::string written = command_text(h.fig);
        // Attributes follow some records; compare the creation records.
        std::string creations;
        for (size_t at = kOpen.size(); at < written.size();) {
            size_t end = written.find(");", at);
            if (end == std::string::npos)
                break;
            std::string record = written.substr(at, end + 2 - at);
            if (record.rfind("kat(", 0) != 0)
                creations += record;
            at = end + 2;
        }
        EXPECT_EQ(creations, c.written ? c.written : c.records);
    }
}

TEST(CreationRecords, SequenceTextsAreEscapedInsideTheirQuotes)
{
    // Written unescaped, the quote and the ");" inside the name ended the
    // record early and the figure could not be read back.
    FigureHolder h;
    ASSERT_NE(obj_create_sequence(h.fig->objects, 3, "Tour \"A\" (2);", 0, 0, 1, 1), nullptr);
    std::string text = command_text(h.fig);
    EXPECT_NE(text.find("k28(1,3,0,0,1,1,\"Tour \\\"A\\\" (2);\");"), std::string::npos) << text;
    FigureHolder copy;
    ASSERT_EQ(read_into(copy.fig, text), 1);
    ASSERT_EQ(object_count(copy.fig), 1);
    EXPECT_STREQ(obj_sequence_data(copy.fig->objects->first)->name, "Tour \"A\" (2);");
}

TEST(CreationRecords, SystemsAreFollowedByTheirAxesAndGrid)
{
    FigureHolder h;
    ASSERT_EQ(read_into(h.fig, kOpen + "k00(1,0,0);k63(2,1,0,0,1,0,0,1);k00(3,5,5);k00(4,6,5);k14(5,3,4);"
                                       "k16(6,2,1);k64(7,2,0,0,0,0,);k16(8,2,0);" + kClose),
              1);
    EXPECT_EQ(command_text(h.fig).find("k63(2,1,0,0,1,0,0,1);k16(3,2,1);kat(3,"), kOpen.size() + 11) << command_text(h.fig);
    std::string text = command_text(h.fig);
    size_t system = text.find("k63(2,");
    size_t first_axis = text.find("k16(3,2,1)");
    size_t second_axis = text.find("k16(4,2,0)");
    size_t grid = text.find("k64(5,2,");
    size_t point = text.find("k00(6,5,5)");
    EXPECT_LT(system, first_axis);
    EXPECT_LT(first_axis, second_axis);
    EXPECT_LT(second_axis, grid);
    EXPECT_LT(grid, point);
}

TEST(FigureRead, OptionsPlaceTheObjectsRead)
{
    const std::string text = kOpen + "k00(1,1,2);kat(1,a07=\"4\");k00(2,3,4);kat(2,a07=\"5\");" + kClose;
    FigureHolder h;
    fig_set_layer_flags(9, h.fig, LAYER_ACTIVE | LAYER_DRAWABLE);
    h.fig->y_down = 1;
    const int32_t remap[] = {5, 8, 0};
    FigureReadOptions options = {};
    options.layer_remap = remap;
    options.offset_present = 1;
    options.offset_x = 10;
    options.offset_y = 20;
    options.name_in = "pasted";
    ASSERT_EQ(io_read_figure(h.fig, static_cast<int32_t>(text.size()), text.data(), &options), 1);
    EXPECT_STREQ(options.name_out, "pasted");
    mem_free(options.name_out);
    FigObject* a = h.fig->objects->first;
    FigObject* b = a->next;
    EXPECT_TRUE(obj_in_layer(a, 4));
    EXPECT_TRUE(obj_in_layer(b, 8));
    EXPECT_FALSE(obj_in_layer(b, 5));
    EXPECT_EQ(obj_point_coords(a)->x, 11);
    // The figure's y axis points down: the offset is turned over.
    EXPECT_EQ(obj_point_coords(a)->y, -18);

    FigureHolder active;
    fig_set_layer_flags(9, active.fig, LAYER_ACTIVE | LAYER_DRAWABLE);
    FigureReadOptions on_active = {};
    on_active.put_on_active_layer = 1;
    ASSERT_EQ(io_read_figure(active.fig, static_cast<int32_t>(text.size()), text.data(), &on_active), 1);
    for (FigObject* o = active.fig->objects->first; o; o = o->next) {
        EXPECT_TRUE(obj_in_layer(o, 9));
        EXPECT_EQ(o->details->layer_count, 1);
    }
}

TEST(FigureRead, SerialMapStandsForObjectsThatExist)
{
    // The text names an existing point by serial 1; its own record for it
    // is skipped and the new segment is built on the existing point.
    FigureHolder h;
    FigObject* existing = obj_create_freepoint(h.fig->objects, 7, 7);
    SerialMapEntry map[] = {{1, existing}};
    h.fig->serial_map = static_cast<SerialMapEntry*>(mem_alloc_zeroed(sizeof map));
    memcpy(h.fig->serial_map, map, sizeof map);
    h.fig->serial_map_count = 1;
    h.fig->serial_map_mode = 1;
    ASSERT_EQ(read_into(h.fig, kOpen + "k00(1,0,0);k00(2,1,1);k14(3,1,2);" + kClose), 1);
    EXPECT_EQ(object_count(h.fig), 3);
    FigObject* segment = h.fig->objects->last;
    ASSERT_EQ(segment->kind, KIND_SEGMENT);
    EXPECT_EQ(segment->parents[0], existing);
}

TEST(FigureRead, DamagedViewChangesNoSetting)
{
    FigureHolder h;
    obj_create_freepoint(h.fig->objects, 1, 1);
    fig_set_scale(h.fig, 2);
    std::string before = figure_text(h.fig, 0);
    std::string text = kOpen + "k00(1,0,0);" + kClose +
                       "<tz_view version=\"1.0.1\" format=\"1.0\">set_scale(5);add_layer(3,active);s00(1));</tz_view>";
    EXPECT_EQ(read_into(h.fig, text), 0);
    EXPECT_EQ(h.fig->zoom, 2);
    EXPECT_EQ(figure_text(h.fig, 0), before);
}

}  // namespace

// A member or token that cannot be found or linked fails its record, and
// the failed read leaves no object behind.
TEST(CreationRecords, MembersThatCannotBeLinkedFailTheRecord)
{
    const char* cases[] = {
        "k00(1,0,0);k40(2,1,9);",         // no object 9
        "k00(1,0,0);k40(2,1,x);",         // not a serial
        "k43(1,0,0,10,10,1);",            // a container holding itself
        "k00(1,0,0);k43b(2,1,5,5,2);",    // the same through its point
    };
    for (const char* records : cases) {
        SCOPED_TRACE(records);
        FigureHolder h;
        EXPECT_EQ(read_into(h.fig, kOpen + records + kClose), 0);
        EXPECT_EQ(h.fig->objects->count, 0);
    }
}

// A count beyond what any figure holds is a damaged text: the read fails
// before the count is used to allocate, and the figure keeps what it had.
// The largest counts still read.
TEST(CreationRecords, CountsBeyondWhatAFigureHoldsFailTheRead)
{
    const std::string polygon = "k00(1,0,0);k00(2,4,0);k25(3,1,2,";
    const std::string container = "k43(1,0,0,10,10);kat(1,a15=\"";
    const struct {
        std::string records;
        int read;
    } cases[] = {
        {polygon + "20000000,1);", 0},
        {polygon + "2147483648,1);", 0},
        {polygon + std::to_string(REGULAR_POLYGON_MAX_VERTICES + 1) + ",1);", 0},
        {polygon + std::to_string(REGULAR_POLYGON_MAX_VERTICES) + ",7);", 1},
        {container + "2,100000\");", 0},
        {container + "65536,65536\");", 0},
        {container + std::to_string(CONTAINER_GRID_MAX_CELLS_PER_SIDE + 1) + ",1\");", 0},
        {container + std::to_string(CONTAINER_GRID_MAX_CELLS_PER_SIDE) + "," +
             std::to_string(CONTAINER_GRID_MAX_CELLS_PER_SIDE) + "\");",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        FigureHolder h;
        obj_create_freepoint(h.fig->objects, 5, 5);
        std::string before = figure_text(h.fig, 0);
        EXPECT_EQ(read_into(h.fig, kOpen + c.records + kClose), c.read);
        if (!c.read) {
            EXPECT_EQ(h.fig->objects->count, 1);
            EXPECT_EQ(figure_text(h.fig, 0), before);
        }
    }
}

// The text of a figure written just as it is, without bringing it up to date
// first: what saving straight after opening writes.
std::string text_as_it_is(Figure* fig)
{
    FigureWriteOptions options = {};
    options.short_codes = 1;
    int32_t length = 0;
    char* text = nullptr;
    if (!io_write_figure(nullptr, &options, fig, &length, &text))
        return "";
    std::string out(text, static_cast<size_t>(length));
    mem_free(text);
    return out;
}

TEST(CreationRecords, ReadThenWrittenKeepsThePositionsOfPointsOnObjects)
{
    // A point on a segment, a circle and an ellipse, a point in a polygon,
    // and both crossings of a line with a circle, written once after being
    // computed; read into a fresh figure and written at once, each record
    // carries the same position, not a stale one.
    FigureHolder h;
    ObjectList* l = h.fig->objects;
    FigObject* a = obj_create_freepoint(l, 0, 0);
    FigObject* b = obj_create_freepoint(l, 4, 0);
    FigObject* c = obj_create_freepoint(l, 1, 3);
    FigObject* segment = obj_create_segment(l, a, b);
    FigObject* circle = obj_create_circle2pts(l, a, c);
    FigObject* ellipse = obj_create_ellipse2fo1pt(l, a, b, c);
    FigObject* triangle = obj_create_polygon(l, 3, std::vector<FigObject*>{a, b, c}.data());
    FigObject* line = obj_create_line2pts(l, b, c);
    ASSERT_TRUE(segment && circle && ellipse && triangle && line);
    const struct {
        FigObject* carrier;
        double t;
    } ons[] = {{segment, 0.25}, {circle, 0.3}, {ellipse, 0.7}};
    for (const auto& on : ons) {
        FigObject* p = obj_create_pointon(l, on.carrier);
        ASSERT_NE(p, nullptr);
        obj_point_on_set_parameter(p, on.t);
    }
    FigObject* in = obj_create_pointin(l, triangle);
    ASSERT_NE(in, nullptr);
    obj_point_in_set_parameters(in, 0.25, 0.5);
    Vec2 near_b = {4, 0}, far = {-1, 5};
    ASSERT_NE(obj_create_pointinter(l, line, circle, &near_b), nullptr);
    ASSERT_NE(obj_create_pointinter(l, line, circle, &far), nullptr);
    std::string text = command_text(h.fig);
    ASSERT_NE(text.find("k05(9,4,1,0,0.25);"), std::string::npos) << text;

    FigureHolder opened;
    ASSERT_EQ(read_into(opened.fig, text), 1);
    std::string again = text_as_it_is(opened.fig);
    EXPECT_EQ(again.substr(0, again.find(kClose) + kClose.size()), text);
}

TEST(CreationRecords, ReadThenWrittenFreeKeepsComputedPositionsAndValues)
{
    // Written from a selection, a point on a segment whose carrier stays out
    // becomes a free point at its position, and a length a free number of
    // its value, even before anything was computed after the read.
    FigureHolder h;
    ASSERT_EQ(read_into(h.fig, kOpen + "k00(1,0,0);k00(2,4,0);k14(3,1,2);k05(4,3,1,0,0.25);k00(5,0,3);k14(6,4,5);"
                                       "knb04(7,3);" + kClose),
              1);
    fig_init_all_object_states(h.fig);
    for (FigObject* obj = h.fig->objects->first; obj; obj = obj->next)
        if (obj->details->text_number == 6 || obj->details->text_number == 7)
            fig_select_object(h.fig, obj, 1);
    FigureWriteOptions options = {};
    options.short_codes = 1;
    options.selection_only = 1;
    int32_t length = 0;
    char* text = nullptr;
    ASSERT_EQ(io_write_figure(nullptr, &options, h.fig, &length, &text), 1);
    std::string written(text, static_cast<size_t>(length));
    mem_free(text);
    EXPECT_NE(written.find("k00(1,1,0);"), std::string::npos) << written;
    EXPECT_NE(written.find("k26(4,4,\"cm[1]\");"), std::string::npos) << written;
}
