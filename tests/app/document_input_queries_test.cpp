// The document's answers to the view's input: event families, scripts and
// identifiers of indexed objects, the button tools, the locks and the page's
// view angles.
#include "app_fixture.h"

#include "ui/window/document.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/object_index.h"
#include "document/page_layers.h"
#include "document/pages.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/frame_constructors.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "objects/action_kind.h"

namespace {

class DocumentInputQueriesTest : public AppFixture {
protected:
    // The constructors in these tests are given an object list but no layer or figure, so both are
    // supplied here: the layer first, then the registration with the figure.
    FigObject* place(Document& document, FigObject* obj)
    {
        DocRecord* core = document.record();
        obj_add_layer(obj, doc_current_layer(core));
        fig_register_object(obj, core->figure);
        return obj;
    }

    // Gives every object its identifier; the index then holds obj alone.
    void indexOnly(Document& document, FigObject* obj)
    {
        DocRecord* core = document.record();
        doc_begin_modification(core, 0);
        doc_end_modification(core);
        // Read after the empty step has closed, because that step hands out the identifiers; an id
        // taken earlier could not be relied on to find the object.
        int32_t id = obj->id;
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(doc_index_objects_by_ids(core, 1, &id), 1);
    }
};

TEST_F(DocumentInputQueriesTest, IndexedObjectsAnswerTheirEventFamily)
{
    start();
    Document document(0, nullptr);
    ObjectList* list = document.record()->figure->objects;
    // The point and the number serve twice: as cases of their own and as the parents that the
    // coordinate system and the action object are built on.
    FigObject* origin = place(document, obj_create_freepoint(list, 0, 0));
    FigObject* number = place(document, obj_create_freenumber(list, 2));
    const struct {
        const char* what;
        FigObject* obj;
        int kind;
    } cases[] = {
        { "free point", origin, 0x400 },
        { "number", number, 0x20 },
        { "coordinate system", place(document, obj_create_coordsystem_1pt(list, origin)), 0x100 },
        { "action object", place(document, obj_create_action(list, number)), 0x1 },
    };
    for (const auto& c : cases) {
        // Position 0 is this case's object in each round, since indexing replaces what the round
        // before left.
        indexOnly(document, c.obj);
        EXPECT_EQ(document.objectEventKind(0), c.kind) << c.what;
        EXPECT_EQ(document.objectIdVector(0), QVector<int> { c.obj->id }) << c.what;
    }
    // The last round left one object, so position 1 lies past the end; the answers there are 0 and
    // empty values.
    EXPECT_EQ(document.objectEventKind(1), 0) << "past the index";
    EXPECT_TRUE(document.objectIdVector(1).isEmpty());
    EXPECT_TRUE(document.objectScript(1).isEmpty());
}

TEST_F(DocumentInputQueriesTest, ObjectScriptIsReadAsUtf8)
{
    start();
    Document document(0, nullptr);
    FigObject* point = place(document, obj_create_freepoint(document.record()->figure->objects, 1, 1));
    indexOnly(document, point);
    EXPECT_TRUE(document.objectScript(0).isEmpty());
    // The accented letter takes two bytes in UTF-8, so a reader that took one byte per character
    // would give back a longer, different string.
    const QString script = QStringLiteral("onClick(show_message(\"étape\");)");
    ASSERT_EQ(doc_set_indexed_object_actions(document.record(), 0, script.toUtf8().constData(), nullptr, -1), 1);
    EXPECT_EQ(document.objectScript(0), script);
}

TEST_F(DocumentInputQueriesTest, ButtonToolsLocksAndViewAngles)
{
    start();
    Document document(0, nullptr);
    DocRecord* core = document.record();
    EXPECT_FALSE(document.isButtonToolActive());
    for (int32_t tool : { 106, 107 }) {
        ASSERT_TRUE(doc_select_tool(core, tool, -1, nullptr)) << tool;
        EXPECT_TRUE(document.isButtonToolActive()) << tool;
    }

    ASSERT_TRUE(doc_set_locked(core, 1));
    EXPECT_TRUE(document.isLocked());
    ASSERT_TRUE(doc_set_locked(core, 0));
    EXPECT_FALSE(document.isLocked());

    // Both locks start open and then one closes, so a getter that read the other angle's flag
    // would show.
    ASSERT_TRUE(page_set_azimuth_locked(core, 0));
    ASSERT_TRUE(page_set_elevation_locked(core, 0));
    EXPECT_FALSE(document.isPageAzimuthLocked());
    EXPECT_FALSE(document.isPageElevationLocked());
    ASSERT_TRUE(page_set_elevation_locked(core, 1));
    EXPECT_TRUE(document.isPageElevationLocked());
    EXPECT_FALSE(document.isPageAzimuthLocked());

    // With the history emptied here, an undo step found at the end could come only from setting
    // the two angles.
    doc_clear_history(core);
    EXPECT_TRUE(document.setPageAzimuth(-35));
    EXPECT_TRUE(document.setPageElevation(40));
    double azimuth = 0, elevation = 0;
    ASSERT_TRUE(page_get_azimuth(core, &azimuth));
    ASSERT_TRUE(page_get_elevation(core, &elevation));
    // Whole numbers of this size are exact in a double, so plain equality holds; -35 must come
    // back as it went in, not wrapped to 325.
    EXPECT_EQ(azimuth, -35);
    EXPECT_EQ(elevation, 40);
    EXPECT_EQ(doc_can_undo(core), 0) << "turning the view is no undo step";
}

} // namespace
