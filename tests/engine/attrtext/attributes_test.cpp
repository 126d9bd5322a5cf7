// The records after a creation record: set_attributes, set_links,
// set_numeric_info and set_properties, written and read back.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "formats/io_figure.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/composite_constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/container_access.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/sequence.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/params.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/style_access.h"
#include "kernel/text_buf.h"
#include "kernel/util.h"
#include "objects/action_kind.h"
#include "objects/action_script.h"
#include "objects/expression_kind.h"
#include "objects/graph_kind.h"

namespace {

// A list whose objects are numbered as a figure text numbers them, and the
// read context over it.
struct TextList {
    ObjectList* list = obj_list_new();
    FigureReadContext context = {};

    // The fourth version number, 240, is the build. With it a smartline reads back as written,
    // which the round trips of line and ray depend on. OldSmartLinesAreConverted lowers
    // context.version.build before it reads, to get the conversion of older texts.
    TextList()
    {
        context.list = list;
        context.version = FigureTextVersion{1, 0, 1, 240, 1, 0};
    }
    // The list is freed with the fixture, so object pointers taken from it must not be used after
    // the TextList leaves scope.
    ~TextList() { obj_list_free(&list); }

    // Gives the object the highest serial in the list plus one, which is how records address it.
    // After two points with serials 1 and 2, a line gets 3. A null object passes through
    // unnumbered, so a failed constructor shows up at the caller's null check. Numbering an object
    // twice would move it to a new serial and break the expected records.
    FigObject* number(FigObject* obj)
    {
        int32_t serial = 0;
        for (FigObject* o = list->first; o; o = o->next)
            serial = o->details->text_number > serial ? o->details->text_number : serial;
        if (obj)
            obj->details->text_number = serial + 1;
        return obj;
    }
    // Makes an object of a kind straight from obj_new, without that kind's own constructor. The
    // size is that of the kind's data, which obj_record_size turns into the size of the whole
    // record. Kind data that needs starting values must be set by the caller, as build_coordsystem
    // does.
    FigObject* raw(int32_t kind, size_t size, std::initializer_list<FigObject*> parents = {})
    {
        // With no parents a null pointer is passed along with a count of 0.
        FigObject* const* p = parents.size() ? parents.begin() : nullptr;
        return number(obj_new(obj_record_size(size, kind), list, kind, static_cast<int32_t>(parents.size()), p));
    }
    FigObject* point(double x, double y) { return number(obj_create_freepoint(list, x, y)); }
};

typedef int (*RecordWriter)(TextBuf*, FigObject*, int);

// Runs a writer on an empty buffer and returns the text. A writer that has nothing to say still
// returns 1 and leaves the buffer empty, so an empty string here means success without a record.
// The text is copied before the buffer is freed.
std::string write_with(RecordWriter writer, FigObject* obj, int short_codes)
{
    TextBuf record = {};
    EXPECT_EQ(writer(&record, obj, short_codes), 1);
    std::string text = record.data ? record.data : "";
    buf_free(&record);
    return text;
}

// Fixes the third argument at 0, so that the four-argument writer fits RecordWriter.
int write_attributes3(TextBuf* record, FigObject* obj, int short_codes)
{
    return io_write_attributes(record, obj, 0, short_codes);
}

std::string attributes(FigObject* obj, int short_codes = 0)
{
    return write_with(write_attributes3, obj, short_codes);
}

std::string links(FigObject* obj, int short_codes = 0)
{
    return write_with(io_write_links, obj, short_codes);
}

// The third argument of io_write_properties chooses the list: 0 for the object's own, as here, and
// 1 for the one a container keeps for itself. It is spelled out here because RecordWriter has no
// place for it.
std::string properties(FigObject* obj, int short_codes = 0)
{
    TextBuf record = {};
    EXPECT_EQ(io_write_properties(&record, obj, 0, short_codes), 1);
    std::string text = record.data ? record.data : "";
    buf_free(&record);
    return text;
}

// Returns the reader's result: 1 for a record that was read, 0 for text that is not an attribute
// record, -1 for a damaged one. On the way it checks that the object is handed back exactly when
// the result is 1.
int read_attributes(TextList& t, const std::string& record)
{
    FigObject* obj = nullptr;
    int result = io_read_attributes(&t.context, record.c_str(), &obj);
    EXPECT_EQ(obj != nullptr, result == 1) << record;
    return result;
}

ObjectStyle style_of(FigObject* obj)
{
    ObjectStyle style;
    obj_get_style(obj, &style);
    return style;
}

// ---- Objects of every kind that has a family, each built the same way into
// ---- any list; the last one built is the object under test.

FigObject* build_free_point(TextList& t)
{
    return t.point(1, 2);
}

// The points are made in separate statements because C++ leaves the order of evaluating function
// arguments open. That fixes their serials at 1 and 2 and the line's at 3, the number its expected
// record starts with. Vector and circle do the same.
FigObject* build_line(TextList& t)
{
    FigObject* a = t.point(0, 0);
    FigObject* b = t.point(2, 0);
    return t.number(obj_create_line2pts(t.list, a, b));
}

FigObject* build_ray(TextList& t)
{
    return t.number(obj_create_ray1pt(t.list, t.point(0, 0)));
}

FigObject* build_vector(TextList& t)
{
    FigObject* a = t.point(0, 0);
    FigObject* b = t.point(1, 1);
    return t.number(obj_create_vector2pts(t.list, a, b));
}

FigObject* build_circle(TextList& t)
{
    FigObject* a = t.point(0, 0);
    FigObject* b = t.point(1, 0);
    return t.number(obj_create_circle2pts(t.list, a, b));
}

FigObject* build_free_number(TextList& t)
{
    return t.number(obj_create_freenumber(t.list, 2.5));
}

FigObject* build_symbolic_number(TextList& t)
{
    return t.number(obj_create_freesymbolicnumber(t.list, "speed"));
}

FigObject* build_built_number(TextList& t)
{
    return t.number(obj_create_nb_xcoord(t.list, t.point(3, 4)));
}

FigObject* build_expression(TextList& t)
{
    return t.number(obj_create_expression(t.list, "x+1"));
}

// The graph's formula lives in its parent expression, which gets serial 1; the graph gets 2. Its
// record still shows the formula, as facet="x*x".
FigObject* build_graph(TextList& t)
{
    FigObject* expression = t.number(obj_create_expression(t.list, "x*x"));
    return t.raw(KIND_GRAPH, sizeof(GraphData), {expression});
}

// The origin point is evaluated before raw runs, so it has serial 1 and the system 2. The data
// must be initialised by hand because raw skips the constructor.
FigObject* build_coordsystem(TextList& t)
{
    FigObject* system = t.raw(KIND_COORDSYS_1P, sizeof(CoordSystemData), {t.point(0, 0)});
    obj_init_coordsystem_data(system);
    return system;
}

// The nested call builds a point and a coordinate system first, so the grid is number 3.
FigObject* build_grid(TextList& t)
{
    return t.raw(KIND_GRID, sizeof(GridData), {build_coordsystem(t)});
}

// The number serves as the action's parent and takes serial 1, which leaves 2 for the action.
FigObject* build_action(TextList& t)
{
    return t.raw(KIND_ACTION, sizeof(ActionTable), {t.number(obj_create_freenumber(t.list, 1))});
}

FigObject* build_sequence(TextList& t)
{
    return t.raw(KIND_SEQUENCE, sizeof(SequenceData));
}

// What a figure sets on an object beyond its construction.
void decorate_header(FigObject* obj)
{
    ObjectStyle style;
    // Every kind gets the same full style, and the writer picks the parts that the kind uses. A
    // free point writes pointshape and pencolor but not the pen size of 2.25; a circle writes the
    // pen size and the fill but no pointshape.
    objstyle_init(&style);
    style.pointshape = 6;
    style.arrowshape = 2;
    style.pensize = 2.25;
    style.pencolor[0] = 0.5;
    // A third has no finite decimal form and is written as 0.333333. The copy therefore holds a
    // slightly different number, which is why the round trip compares record texts and not styles.
    style.fillcolor[2] = 1.0 / 3.0;
    style.filled = 1;
    style.hasgridlines = 1;
    obj_set_style(obj, &style);
    obj->id = 4711;
    obj_add_layer(obj, 3);
    obj_add_layer(obj, 12);
    // The name is written as the comments attribute. Its quotes and line break test the escaping,
    // as does the tab in the script text below.
    obj_set_name(obj, "say \"hi\"\n");
    obj_set_script_text(obj, "onClick(show(\t$1));");
    obj_set_sequence_built(obj, 2);
}

void decorate_line(FigObject* obj)
{
    decorate_header(obj);
    // The arguments come in the order of the smartline attribute, "1,0.75,1,2.5,0": enabled, the
    // start and its automatic flag, then the end and its automatic flag.
    line_extent_set(1, 0.75, 1, 2.5, 0, obj);
}

void decorate_free_number(FigObject* obj)
{
    decorate_header(obj);
    // Starts from a copy of the current record, so the value 2.5 stays and just the type changes.
    // The type is what produces numberPI="1".
    NumberValue value = *obj_number_value(obj);
    value.value_type = NUMBER_PI;
    obj_set_number_record(obj, &value);
    obj_set_decimals(obj, 3);
}

void decorate_symbolic_number(FigObject* obj)
{
    // A zeroed record with a value and a dimension of 2 is written as
    // numbersymbolvalue="-0.125,cm[2]". There is no common decoration here, so the record holds
    // nothing but the number's own attributes.
    NumberValue value = {};
    value.value = -0.125;
    value.dimension = 2;
    obj_set_number_record(obj, &value);
    obj_set_decimals(obj, 4);
}

void decorate_built_number(FigObject* obj)
{
    // The value of a built number follows from its parent, here the x coordinate of a point, and
    // its record carries the decimals alone.
    obj_set_decimals(obj, 5);
}

void decorate_coordsystem(FigObject* obj)
{
    decorate_header(obj);
    obj_set_coordsystem_clip(obj, 0);
}

void decorate_action(FigObject* obj)
{
    decorate_header(obj);
    // The event is written as actionexecutedreason, the last attribute of an action's record.
    str_assign(&obj_action_data(obj)->last_event, "onFalse");
}

// A null expected text, as for the vector, leaves out the comparison with a fixed record; the
// round trip is still checked.
struct KindCase {
    const char* name;
    FigObject* (*build)(TextList&);
    void (*decorate)(FigObject*);
    const char* expected; // the long-form record of the decorated object
};

// The attributes from decorate_header in the order they are written, as a literal that joins its
// neighbours in the table. They stand after the style attributes and before those of the kind. The
// action's row spells them out itself because its record has no layer. A doubled backslash here is
// a single one in the record.
#define HEADER_TEXT                                                                                   \
    "identifier=\"4711\",layer=\"3,12\",commandgeneric=\"onClick(show(\\t$1));\",comments=\"say " \
    "\\\"hi\\\"\\n\",sequencebuilt=\"2\""
// Red comes from decorate_header; the other three components are the values objstyle_init gives.
#define COLORS "pencolor=\"0.5,0,0,1\""

// The first number in each record is the serial the build function gave the object under test,
// such as 3 for a circle after its two points. Changing what a build function creates changes that
// number too.
const KindCase kKinds[] = {
    {"free point", build_free_point, decorate_header,
     "set_attributes(1,pointshape=\"dcl\"," COLORS "," HEADER_TEXT ");"},
    {"line", build_line, decorate_line,
     "set_attributes(3,arrowshape=\"cir\",pensize=\"2.25\"," COLORS "," HEADER_TEXT
     ",smartline=\"1,0.75,1,2.5,0\");"},
    {"ray", build_ray, decorate_line,
     "set_attributes(2,arrowshape=\"cir\",pensize=\"2.25\"," COLORS "," HEADER_TEXT
     ",smartline=\"1,0.75,1,2.5,0\");"},
    {"vector", build_vector, decorate_header, nullptr},
    {"circle", build_circle, decorate_header,
     "set_attributes(3,pensize=\"2.25\"," COLORS ",filled=\"1\",fillcolor=\"0,0,0.333333,1\"," HEADER_TEXT
     ");"},
    {"free number", build_free_number, decorate_free_number,
     "set_attributes(1," HEADER_TEXT ",numberdecimals=\"3\",numberPI=\"1\");"},
    {"symbolic number", build_symbolic_number, decorate_symbolic_number,
     "set_attributes(1,numbersymbolvalue=\"-0.125,cm[2]\",numberdecimals=\"4\");"},
    {"built number", build_built_number, decorate_built_number, "set_attributes(2,numberdecimals=\"5\");"},
    {"expression", build_expression, decorate_header, "set_attributes(1," HEADER_TEXT ");"},
    {"graph", build_graph, decorate_header,
     "set_attributes(2,pensize=\"2.25\"," COLORS "," HEADER_TEXT ",facet=\"x*x\");"},
    {"coordinate system", build_coordsystem, decorate_coordsystem,
     "set_attributes(2," HEADER_TEXT ",coordsystemclip=\"0\");"},
    {"grid", build_grid, decorate_header,
     "set_attributes(3,pensize=\"2.25\"," COLORS ",filled=\"1\",fillcolor=\"0,0,0.333333,1\","
     "hasgridlines=\"1\"," HEADER_TEXT ");"},
    {"action", build_action, decorate_action,
     "set_attributes(2,identifier=\"4711\",commandgeneric=\"onClick(show(\\t$1));\",comments=\"say "
     "\\\"hi\\\"\\n\",sequencebuilt=\"2\",actionexecutedreason=\"onFalse\");"},
    {"sequence", build_sequence, decorate_header, "set_attributes(1," HEADER_TEXT ");"},
};

TEST(AttributeRecords, EveryKindReadsBackToTheSameRecord)
{
    for (const KindCase& c : kKinds) {
        for (int short_codes = 0; short_codes <= 1; ++short_codes) {
            SCOPED_TRACE(std::string(c.name) + (short_codes ? " short" : " long"));
            // Both lists are built by the same calls, so the serials agree and a record written
            // from the source finds its counterpart in the target.
            TextList source, target;
            FigObject* original = c.build(source);
            FigObject* copy = c.build(target);
            ASSERT_NE(original, nullptr);
            ASSERT_NE(copy, nullptr);
            // Only the original is decorated, so whatever the copy later writes beyond its
            // construction must have come through the record.
            c.decorate(original);
            std::string record = attributes(original, short_codes);
            // The table holds long-form records, so the short form is checked by the round trip
            // alone.
            if (c.expected && !short_codes) {
                EXPECT_EQ(record, c.expected);
            }
            // An empty record would make the comparisons below prove nothing.
            ASSERT_FALSE(record.empty());
            ASSERT_EQ(read_attributes(target, record), 1);
            EXPECT_EQ(attributes(copy, short_codes), record);
            // Writing both objects in the other form as well shows that the long and the short
            // names stand for the same attributes: what was read from short codes must come out
            // right in long words, and the other way round.
            EXPECT_EQ(attributes(copy, !short_codes), attributes(original, !short_codes));
        }
    }
}

TEST(AttributeRecords, NothingToSayWritesNoRecord)
{
    TextList t;
    FigObject* point = t.point(0, 0);
    EXPECT_EQ(attributes(point), "");
    // An empty name counts as no name and gives no comments attribute.
    obj_set_name(point, "");
    EXPECT_EQ(attributes(point), "");
    obj_set_name(point, "A");
    // In the short form the record is called kat and the comments attribute a09.
    EXPECT_EQ(attributes(point, 1), "kat(1,a09=\"A\");");

    // Without a serial the object cannot be addressed. The writer then returns 0 and leaves the
    // buffer empty, unlike the case above, where it had nothing to say and returned 1.
    point->details->text_number = 0;
    TextBuf record = {};
    EXPECT_EQ(io_write_attributes(&record, point, 0, 0), 0);
    EXPECT_EQ(record.length, 0);
    buf_free(&record);
}

TEST(AttributeRecords, ShapeWordsAndCodes)
{
    struct Case {
        const char* value;
        int32_t pointshape;
    } cases[] = {{"12", 1}, {"sql", 8}, {"xx_vcl_dit", 1}, {"dcl", 6}, {"", 3}};
    // A digit text is not taken as the shape's number: "12" gives shape 1, the same as
    // "xx_vcl_dit". An empty value gives 3. Each case has a fresh list, so the point is number 1
    // and no style is left over from the case before.
    for (const Case& c : cases) {
        TextList t;
        FigObject* point = t.point(0, 0);
        ASSERT_EQ(read_attributes(t, std::string("set_attributes(1,pointshape=\"") + c.value + "\");"), 1);
        EXPECT_EQ(style_of(point).pointshape, c.pointshape) << c.value;
    }

    TextList t;
    FigObject* point = t.point(0, 0);
    ObjectStyle style;
    objstyle_init(&style);
    // Shape 12 is written as plain digits, not as a word, and those digits read back as shape 1.
    // For such a shape the record does not restore what was written.
    style.pointshape = 12;
    obj_set_style(point, &style);
    std::string record = attributes(point);
    // The pen colour appears although the test leaves it at its initial value, because the point
    // now has a style of its own.
    EXPECT_EQ(record, "set_attributes(1,pointshape=\"12\",pencolor=\"0,0,0,1\");");
    ASSERT_EQ(read_attributes(t, record), 1);
    EXPECT_EQ(style_of(point).pointshape, 1);
}

TEST(AttributeRecords, StyleValuesAreBoundedOnReading)
{
    TextList t;
    FigObject* circle = build_circle(t);
    // A size below zero becomes 0, colour components are brought into 0 to 1, and any "filled" of
    // 7 is stored as 1. The arrow shape is no attribute a circle writes, yet the record still
    // reads with result 1.
    ASSERT_EQ(read_attributes(t, "set_attributes(3,pensize=\"-2\",pencolor=\"1.5,-1,0.25,1\","
                                 "fillcolor=\"0.5,0.5\",arrowshape=\"str\",filled=\"7\");"),
              1);
    ObjectStyle style = style_of(circle);
    EXPECT_EQ(style.pensize, 0.0);
    EXPECT_EQ(style.pencolor[0], 1.0);
    EXPECT_EQ(style.pencolor[1], 0.0);
    EXPECT_EQ(style.pencolor[2], 0.25);
    EXPECT_EQ(style.fillcolor[0], 0.0) << "a colour that does not read is skipped";
    EXPECT_EQ(style.filled, 1);
}

TEST(AttributeRecords, NumberDecimalsAreClamped)
{
    struct Case {
        const char* value;
        int32_t decimals;
    } cases[] = {{"9", 7}, {"-2", 0}, {"4", 4}, {"x", 7}};
    for (const Case& c : cases) {
        TextList t;
        FigObject* number = t.number(obj_create_freenumber(t.list, 1.0));
        ASSERT_EQ(read_attributes(t, std::string("set_attributes(1,numberdecimals=\"") + c.value + "\");"), 1);
        EXPECT_EQ(obj_number_value(number)->decimals, c.decimals) << c.value;
    }
    // The coordinate is number 2, after the point it is taken from. The same "-2" that gave a free
    // number 0 decimals must not do so here.
    TextList t;
    FigObject* coordinate = build_built_number(t);
    ASSERT_EQ(read_attributes(t, "set_attributes(2,numberdecimals=\"-2\");"), 1);
    EXPECT_NE(obj_number_value(coordinate)->decimals, 0) << "a coordinate keeps at least one decimal";
}

TEST(AttributeRecords, OldSmartLinesAreConverted)
{
    struct Case {
        FigObject* (*build)(TextList&);
        int32_t build_number;
        // All cases read a start of 0.25 and an end of 5. In build 238 the start becomes 1.75,
        // while the end becomes 4.5 for a line and 6.5 for a ray. In build 239 the line keeps both
        // values.
        double start, end;
    } cases[] = {
        {build_line, 238, 1.75, 4.5},
        {build_line, 239, 0.25, 5.0},
        {build_ray, 238, 1.75, 6.5},
    };
    for (const Case& c : cases) {
        TextList t;
        // The version must be set before reading, since the reader takes it from the context to
        // decide on the conversion.
        t.context.version.build = c.build_number;
        FigObject* line = c.build(t);
        // The serial is taken from the object because a line is number 3 and a ray number 2. The
        // record has no closing semicolon, and the reader accepts it.
        std::string record =
            "set_attributes(" + std::to_string(line->details->text_number) + ",smartline=\"1,0.25,0,5.000000,1\")";
        ASSERT_EQ(read_attributes(t, record), 1);
        const LineExtent& e = obj_line_geometry(line)->extent;
        EXPECT_EQ(e.enabled, 1);
        EXPECT_DOUBLE_EQ(e.min_start, c.start) << c.build_number;
        EXPECT_DOUBLE_EQ(e.min_end, c.end) << c.build_number;
        EXPECT_EQ(e.auto_end, 1);
    }
}

TEST(AttributeRecords, KindsWithoutFillSwitchAreAlwaysFilled)
{
    TextList t;
    // The object is made raw and has no style until the record is read. An identifier alone is
    // enough to store one with the fill on, and the fill then shows up when the object is written.
    FigObject* model = t.raw(KIND_FREE_MODEL3D, 1024);
    ASSERT_EQ(read_attributes(t, "set_attributes(1,identifier=\"9\");"), 1);
    ASSERT_TRUE(obj_has_style(model));
    EXPECT_EQ(style_of(model).filled, 1);
    EXPECT_EQ(attributes(model), "set_attributes(1,filled=\"1\",fillcolor=\"0,0,0,1\",identifier=\"9\");");

    // A circle has a fill switch, so "0" is kept. Its two points took serials 2 and 3, which makes
    // the circle 4 and the next point 5.
    FigObject* circle = build_circle(t);
    ASSERT_EQ(read_attributes(t, "set_attributes(4,filled=\"0\");"), 1);
    EXPECT_EQ(style_of(circle).filled, 0);
    FigObject* point = t.point(0, 0);
    ASSERT_EQ(read_attributes(t, "set_attributes(5,identifier=\"2\");"), 1);
    EXPECT_FALSE(obj_has_style(point)) << "only an attribute of the style stores one";
}

TEST(AttributeRecords, TimerValuesOnlyWhenAsked)
{
    TextList t;
    // The names of these symbolic numbers matter: "timer" and "object_user_change" hold back their
    // value in the record unless the list's flag for them is set. The decimals are written either
    // way.
    FigObject* timer = t.number(obj_create_freesymbolicnumber(t.list, "timer"));
    obj_set_number_value(timer, 3.0);
    EXPECT_EQ(attributes(timer), "set_attributes(1,numberdecimals=\"0\");");
    t.list->write_flag_c = 1;
    EXPECT_EQ(attributes(timer), "set_attributes(1,numbersymbolvalue=\"3\",numberdecimals=\"0\");");
    // write_flag_c is still set here, and the counter's value stays out all the same. It takes
    // write_flag_d to write it.
    FigObject* counter = t.number(obj_create_freesymbolicnumber(t.list, "object_user_change"));
    EXPECT_EQ(attributes(counter), "set_attributes(2,numberdecimals=\"0\");");
    t.list->write_flag_d = 1;
    EXPECT_EQ(attributes(counter), "set_attributes(2,numbersymbolvalue=\"0\",numberdecimals=\"0\");");
}

TEST(AttributeRecords, ReadingFailsOnlyForItsOwnDamagedRecords)
{
    TextList t;
    t.point(0, 0);
    // An unknown attribute or an identifier that is not a number does not fail the record. A
    // serial that no object has, an unclosed or escaped opening quote and a value without quotes
    // give -1. Records of another type and plain text give 0, so a caller can offer the same text
    // to the next reader.
    struct Case {
        const char* record;
        int result;
    } cases[] = {
        {"set_attributes(1,comments=\"A\");", 1},
        {"kat(1,a09=\"A\");", 1},
        {"set_attributes(1,unknown=\"3\",comments=\"\");", 1},
        {"set_attributes(1,identifier=\"x\");", 1},
        {"set_attributes(2,comments=\"A\");", -1},
        {"set_attributes(0,comments=\"A\");", -1},
        {"set_attributes(1,comments=\"A);", -1},
        {"set_attributes(1,comments=\\\"A\");", -1},
        {"set_attributes(1,comments=A);", -1},
        {"set_links(1,1,1);", 0},
        {"create_freepoint(1,0,0);", 0},
        {"no record", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_attributes(t, c.record), c.result) << c.record;
}

TEST(AttributeRecords, LayersAndIdentifierReplaceWhatWasThere)
{
    TextList t;
    FigObject* point = t.point(0, 0);
    // Layer 5 must be gone after reading: the layer attribute replaces the list and does not add
    // to it.
    obj_add_layer(point, 5);
    ASSERT_EQ(read_attributes(t, "set_attributes(1,layer=\"2,8\",identifier=\"77\",sequencebuilt=\"0x10\");"), 1);
    ASSERT_EQ(point->details->layer_count, 2);
    EXPECT_EQ(point->details->layers[0], 2);
    EXPECT_EQ(point->details->layers[1], 8);
    EXPECT_EQ(point->id, 77);
    // The value "0x10" is read as hexadecimal, 16, and sets both the built number and the mark.
    EXPECT_EQ(obj_sequence_built(point), 16);
    EXPECT_EQ(obj_sequence_mark(point), 16);

    // The point is number 1, so the action's parent number is 2 and the action 3.
    FigObject* action = build_action(t);
    obj_add_layer(action, 5);
    ASSERT_EQ(read_attributes(t, "set_attributes(3,layer=\"2\");"), 1);
    ASSERT_EQ(action->details->layer_count, 1);
    EXPECT_EQ(action->details->layers[0], 5) << "action objects keep their layers";
}

TEST(AttributeRecords, GraphFormulaGoesToItsExpression)
{
    TextList t;
    FigObject* graph = build_graph(t);
    FigObject* expression = graph->parents[0];
    // The record addresses the graph, number 2, but the text is stored in its parent expression.
    ASSERT_EQ(read_attributes(t, "set_attributes(2,facet=\"2*x-1\");"), 1);
    char* text = nullptr;
    ASSERT_EQ(obj_get_expression_text(expression, &text), 1);
    // The expression holds the multiplication sign and the minus sign as UTF-8, while the record
    // is written back with plain * and -. The literal is split before the last 1 because a
    // hexadecimal escape would otherwise take that digit in.
    EXPECT_STREQ(text, "2\xC3\x97x\xE2\x88\x92" "1");
    // obj_get_expression_text hands over a text that the caller must free.
    mem_free(text);
    EXPECT_EQ(attributes(graph), "set_attributes(2,facet=\"2*x-1\");");
}

// ---- Style masks ---------------------------------------------------------------------------

TEST(StyleMask, KindsTracesAndGroups)
{
    TextList t;
    struct Case {
        int32_t kind;
        uint32_t mask;
    } cases[] = {{1, 0x09}, {13, 0x0E}, {14, 0x0C}, {24, 0x0C}, {25, 0x3C}, {30, 0},   {46, 0x38}, {48, 0},
                 {53, 0x30}, {59, 0xBC}, {67, 0},    {72, 0x20}, {74, 0x2C}, {81, 0x3C}, {90, 0x09}, {113, 0x38},
                 {114, 0}};
    // The objects are raw and have no parents; the kind number alone settles these masks.
    for (const Case& c : cases) {
        FigObject* obj = t.raw(c.kind, 256);
        EXPECT_EQ(obj_style_attribute_mask(obj), c.mask) << c.kind;
    }
    EXPECT_EQ(obj_style_attribute_mask(nullptr), 0u);

    FigObject* circle = t.raw(KIND_CIRCLE_RADIUS, 64);
    // A trace takes its mask from the object it follows, its parent here: 0x7C for a circle but
    // 0x49 for a point.
    EXPECT_EQ(obj_style_attribute_mask(t.raw(KIND_TRACE, 64, {circle})), 0x7Cu);
    FigObject* point = t.raw(KIND_FREE_POINT, 64);
    EXPECT_EQ(obj_style_attribute_mask(t.raw(KIND_TRACE, 64, {point})), 0x49u);

    FigObject* group = t.raw(KIND_GROUP, 64);
    EXPECT_EQ(obj_style_attribute_mask(group), 0x0Cu);
    // Group members are linked through their composite field, not as parents. The point leaves the
    // group's 0x0C as it is; the circle widens it to 0x3C.
    point->composite = group;
    EXPECT_EQ(obj_style_attribute_mask(group), 0x0Cu);
    circle->composite = group;
    EXPECT_EQ(obj_style_attribute_mask(group), 0x3Cu);
}

// ---- set_links -----------------------------------------------------------------------------

TEST(LinkRecords, RoundTripInBothForms)
{
    // The serials are 1, 2 and 3 in whichever list this runs on, so links written from the source
    // name the matching objects in the target.
    auto build = [](TextList& t) {
        FigObject* a = t.point(0, 0);
        FigObject* b = t.point(1, 0);
        FigObject* holder = t.number(obj_create_freenumber(t.list, 1));
        return std::make_tuple(a, b, holder);
    };
    TextList source;
    auto [a, b, holder] = build(source);
    EXPECT_EQ(links(holder), "");
    // The slot is passed by address. Object 2 is put in slot 3; for object 1 a slot of 0 leaves
    // the choice open and it ends up in slot 1. The record then holds the holder's serial and
    // pairs of slot and target, in the order they were added: 3, then 3,2, then 1,1.
    int32_t slot = 3;
    ASSERT_EQ(obj_add_reference(b, holder, &slot), REF_ADDED);
    slot = 0;
    ASSERT_EQ(obj_add_reference(a, holder, &slot), REF_ADDED);
    EXPECT_EQ(links(holder), "set_links(3,3,2,1,1);");
    EXPECT_EQ(links(holder, 1), "klk(3,3,2,1,1);");

    for (int short_codes = 0; short_codes <= 1; ++short_codes) {
        TextList target;
        FigObject* copy = std::get<2>(build(target));
        ASSERT_EQ(io_read_links(&target.context, links(holder, short_codes).c_str()), 1);
        EXPECT_EQ(links(copy), links(holder));
    }

    // Taking away the serial drops just that pair; the other link is still written.
    a->details->text_number = 0;
    EXPECT_EQ(links(holder), "set_links(3,3,2);") << "a target without a serial is left out";
}

TEST(LinkRecords, DamagedRecordsFail)
{
    TextList t;
    t.point(0, 0);
    t.point(1, 0);
    // After the holder come pairs of slot and target. The closing semicolon may be missing but the
    // bracket may not. No pairs, half a pair, a holder or target that does not exist, and an
    // object linked to itself all give -1.
    struct Case {
        const char* record;
        int result;
    } cases[] = {
        {"set_links(2,1,1);", 1},       {"set_links(2,1,1,2,1)", 1}, {"set_links(2);", -1},
        {"set_links(2,1,5);", -1},      {"set_links(2,1,x);", -1},   {"set_links(2,1);", -1},
        {"set_links(9,1,1);", -1},      {"set_links(2,1,2);", -1},   {"set_links(2,1,1", -1},
        {"set_attributes(2,1,1);", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(io_read_links(&t.context, c.record), c.result) << c.record;
}

// ---- set_properties and set_numeric_info ---------------------------------------------------

TEST(PropertyRecords, RoundTripAndContainerLists)
{
    TextList source, target;
    FigObject* point = source.point(0, 0);
    FigObject* copy = target.point(0, 0);
    EXPECT_EQ(properties(point), "");
    // The parameter text is itself a list of quoted values, and the record quotes it once more. So
    // each quote in it gets a backslash and the backslash in a\b is doubled.
    ASSERT_EQ(obj_set_params("class=\"3\",say=\"a\\b\"", point), 1);
    std::string record = properties(point);
    EXPECT_EQ(record, "set_properties(1,\"class=\\\"3\\\",say=\\\"a\\\\b\\\"\");");
    EXPECT_EQ(properties(point, 1), "kpr(1,\"class=\\\"3\\\",say=\\\"a\\\\b\\\"\");");
    ASSERT_EQ(io_read_properties(&target.context, record.c_str(), 0), 1);
    EXPECT_EQ(properties(copy), record);

    // An empty text removes the list altogether, leaving a null pointer and not an empty list.
    ASSERT_EQ(io_read_properties(&target.context, "set_properties(1,\"\");", 0), 1);
    EXPECT_EQ(obj_properties(copy), nullptr);

    // The last argument says which record type is wanted: 0 for set_properties, 1 for
    // set_c_properties. The other type is passed over with 0, not reported as damaged.
    EXPECT_EQ(io_read_properties(&target.context, record.c_str(), 1), 0);
    EXPECT_EQ(io_read_properties(&target.context, "set_c_properties(1,\"a=\\\"1\\\"\");", 0), 0);
    EXPECT_EQ(io_read_properties(&target.context, "set_c_properties(1,\"a=\\\"1\\\"\");", 1), -1)
        << "a point has no list of a container's own";
    EXPECT_EQ(io_read_properties(&target.context, "set_properties(4,\"a=\\\"1\\\"\");", 0), -1);
    EXPECT_EQ(io_read_properties(&target.context, "set_properties(1,\"a=\\\"1\\\"\"", 0), -1);

    // Asking a point for a container's list is no error when writing: the result is 1 with nothing
    // written. Reading such a record into a point did fail, with -1.
    TextBuf buffer = {};
    EXPECT_EQ(io_write_properties(&buffer, point, 1, 0), 1);
    EXPECT_EQ(buffer.length, 0);
    buf_free(&buffer);

    // Each container is built on its list's point, so both have serial 2.
    FigObject* container = source.number(obj_create_container_1pt(source.list, point));
    FigObject* container_copy = target.number(obj_create_container_1pt(target.list, copy));
    ASSERT_NE(container, nullptr);
    ASSERT_NE(container_copy, nullptr);
    ASSERT_EQ(obj_set_container_params(container, "price=\"4\",say=\"a\\b\""), 1);
    // A lambda without captures converts to the RecordWriter pointer, and it fixes the third
    // argument at 1 to pick the container's own list.
    EXPECT_EQ(write_with([](TextBuf* r, FigObject* o, int c) { return io_write_properties(r, o, 1, c); }, container, 0),
              "set_c_properties(2,\"price=\\\"4\\\",say=\\\"a\\\\b\\\"\");");
    ASSERT_EQ(io_read_properties(&target.context, "set_c_properties(2,\"price=\\\"4\\\"\");", 1), 1);
    char* own = nullptr;
    ASSERT_EQ(obj_get_container_params(container_copy, &own), 1);
    EXPECT_STREQ(own, "price=\"4\"");
    mem_free(own);
    EXPECT_EQ(obj_properties(container_copy), nullptr) << "the object's own list stays apart";
}

TEST(NumericInfoRecords, OnlyTextZonesTakeThem)
{
    TextList t;
    // A free number stands for the kinds that do not take this record. Writing succeeds with no
    // text, while reading gives -1 even for a complete record. A record of another type still
    // gives 0.
    FigObject* number = t.number(obj_create_freenumber(t.list, 2));
    TextBuf buffer = {};
    EXPECT_EQ(io_write_numeric_info(&buffer, number, 0), 1);
    EXPECT_EQ(buffer.length, 0);
    buf_free(&buffer);
    EXPECT_EQ(io_read_numeric_info(&t.context, "set_numeric_info(1,2.5,\"cm[1]\");"), -1);
    EXPECT_EQ(io_read_numeric_info(&t.context, "set_numeric_info(1);"), -1);
    EXPECT_EQ(io_read_numeric_info(&t.context, "set_links(1,1,1);"), 0);
}

} // namespace
