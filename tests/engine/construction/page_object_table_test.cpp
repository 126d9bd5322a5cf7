// The tools that put objects on the page, over a fixed scene: what is under
// the pointer and what was picked decide the candidate, the previews, the
// hint and the step. (A picture on a segment is sized from the settings,
// which the scene leaves empty: the document test covers it.)
#include "engine_scene.h"

#include "kernel/composite_constructors.h"
#include "kernel/graph.h"
#include "objects/table_kind.h"

namespace {

// Adds a free container and a free cell array to the base scene. They are left where they are
// created, because a row names what is under the pointer and the tool does not have to search for
// it by position.
class PageObjectTable : public EngineScene {
protected:
    void SetUp() override
    {
        EngineScene::SetUp();
        put("box", obj_create_freecontainer(list));
        put("tab", obj_create_freecellarray(list));
        obj_list_recompute_all(list, nullptr);
    }
};

// After the events come the expected code, candidate, first preview, preview count, hint and held
// count. Labels are counted here, so a slider with its value and label gives 3. The held count
// adds the corners the tool made: a free container at its second corner holds 3, two corners and
// the container, while one attached to A holds 2, since A belongs to the scene. The chart shows
// the order of picks: over empty page nothing is offered until a table has been picked.
const SceneRow kRows[] = {
    {"picture over empty page", 57, {{'h', 40, 40, nullptr, 0}}, 2, "none", "new", 1, "media_x", 1},
    {"picture on a point", 57, {{'h', 0, 0, "A", 0}}, 2, "A", "new", 1, "media_media_attached_to_x", 1},
    {"picture in a container", 57, {{'h', 40, 40, "box", 0}}, 2, "box", "new", 1, "media_media_attached_to_x", 1},
    {"model over empty page", 58, {{'h', 40, 40, nullptr, 0}}, 2, "none", "new", 1, "model3_x", 1},
    {"model on a point", 58, {{'h', 0, 0, "A", 0}}, 2, "A", "new", 1, "model3_model3_attached_to_x", 1},
    {"button", 59, {{'h', 40, 40, nullptr, 0}}, 2, "none", "new", 1, "button_icon_x", 1},
    {"slider with its value and label", 60, {{'h', 40, 40, nullptr, 0}}, 2, "none", "new", 3, "free_slider_x", 3},
    {"free question", 61, {{'h', 40, 40, nullptr, 0}}, 2, "none", "new", 1, "free_mcq_x", 1},
    {"question of four texts", 62, {{'h', 40, 40, nullptr, 0}}, 2, "none", "new", 5, "free_mcq_x", 5},
    {"container over empty page", 73, {{'h', 40, 40, nullptr, 0}}, 1, "new", "new", 1, "container_x", 2},
    {"container on a point", 73, {{'h', 0, 0, "A", 0}}, 1, "A", "new", 1, "container_attached_to_x", 1},
    {"container to its corner", 73, {{'c', 0, 0, "A", 0}, {'h', 3, -2, nullptr, 0}}, 2, "new", "new", 1,
     "container_attached_to_x", 2},
    {"free container to its corner", 73, {{'c', 40, 40, nullptr, 0}, {'h', 43, 38, nullptr, 0}}, 2, "new", "new",
     1, "container_x", 3},
    {"text zone, first corner", 74, {{'h', 40, 40, nullptr, 0}}, 1, "new", "new", 1, "freetext_zone_x", 2},
    {"text zone, second corner", 74, {{'c', 40, 40, nullptr, 0}, {'h', 43, 38, nullptr, 0}}, 2, "new", "new", 1,
     "freetext_zone_x", 3},
    {"note, second corner", 75, {{'c', 40, 40, nullptr, 0}, {'h', 43, 38, nullptr, 0}}, 2, "new", "new", 1,
     "freetext_note_x", 3},
    {"cell array, second corner", 76, {{'c', 40, 40, nullptr, 0}, {'h', 43, 38, nullptr, 0}}, 2, "new", "new", 1,
     "freecellarray_x", 3},
    {"chart over its table", 77, {{'h', 40, 40, "tab", 0}}, 1, "tab", "none", 0, "dataview_attached_to_x", 0},
    {"chart over empty page", 77, {{'h', 40, 40, nullptr, 0}}, 1, "none", "none", 0, nullptr, 0},
    {"chart, first corner", 77, {{'c', 40, 40, "tab", 0}, {'h', 41, 41, nullptr, 0}}, 1, "new", "new", 1,
     "dataview_x", 2},
    {"chart, second corner", 77,
     {{'c', 40, 40, "tab", 0}, {'c', 41, 41, nullptr, 0}, {'h', 46, 36, nullptr, 0}}, 2, "new", "new", 1,
     "dataview_x", 3},
};

TEST_F(PageObjectTable, PicksGiveTheirPreviewsHintAndStep)
{
    // Every row goes through the shared check of the base fixture, so a new case needs only a new
    // row.
    for (const SceneRow& row : kRows)
        check_row(row);
}

}  // namespace
