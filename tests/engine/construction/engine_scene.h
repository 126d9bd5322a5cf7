// A figure with a fixed scene of named objects, for tests that run the
// construction engine directly: the candidates under the pointer are
// named, so every pick is exactly what the row says.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "english_strings.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "kernel/setters.h"
#include "tools/tool_engine.h"
#include "support/pointer_document.h"
#include "tools/tool_record.h"

// One event of a table row: a hover or a click at a position, over the
// named objects, with Control held or not.
struct SceneEvent {
    char type;  // 'c' click, 'h' hover
    double x, y;
    const char* under;
    int32_t control;
};

// Picks of an engine tool and what the last hover shows.
struct SceneRow {
    const char* name;
    int32_t engine;
    std::vector<SceneEvent> events;  // the last one is a hover
    int32_t code;
    const char* candidate;      // a scene name, "new" or "none"
    const char* first_preview;  // likewise
    int32_t previews;
    const char* hint;           // null for none; it reads in English
    int32_t held;               // objects the tool holds after the hover
};

class EngineScene : public PointerDocumentTest {
protected:
    void SetUp() override
    {
        PointerDocumentTest::SetUp();
        ASSERT_NE(fig->tool, nullptr);
        load_english_strings(doc.get());
        tool = fig->tool;
        list = fig->objects;
        FigObject* a = put("A", obj_create_freepoint(list, 0, 0));
        FigObject* b = put("B", obj_create_freepoint(list, 4, 0));
        FigObject* c = put("C", obj_create_freepoint(list, 0, 3));
        FigObject* d = put("D", obj_create_freepoint(list, 4, 3));
        FigObject* seg = put("seg", obj_create_segment(list, a, b));
        FigObject* p = put("P", obj_create_pointon(list, seg));
        const Vec2 at_p = {1.0, 0.0};
        obj_move_point(p, &at_p, 0);
        put("CD", obj_create_line2pts(list, c, d));
        put("FG", obj_create_line2pts(list, put("F", obj_create_freepoint(list, 2, -1)),
                                      put("G", obj_create_freepoint(list, 2, 5))));
        FigObject* o = put("O", obj_create_freepoint(list, 10, 0));
        put("circle", obj_create_circle2pts(list, o, put("E", obj_create_freepoint(list, 12, 0))));
        put("h", obj_create_line2pts(list, put("J", obj_create_freepoint(list, 8, 1)),
                                     put("K", obj_create_freepoint(list, 12, 1))));
        put("u", obj_create_vector2pts(list, a, c));
        put("v", obj_create_vector2pts(list, b, d));
        put("w", obj_create_vector2pts(list, c, d));
        put("ray", obj_create_ray2pts(list, a, d));
        put("num", obj_create_freenumber(list, 2.0));
        put("T1", triangle(20, 0));
        put("T2", triangle(30, 0));
        put("edge", obj_create_edge_polygon(list, named["T1"], 0));
    }
    FigObject* put(const char* name, FigObject* obj)
    {
        EXPECT_NE(obj, nullptr) << name;
        if (obj)
            fig_init_object_state(obj, fig);
        named[name] = obj;
        return obj;
    }
    FigObject* triangle(double x, double y)
    {
        FigObject* corners[] = {obj_create_freepoint(list, x, y), obj_create_freepoint(list, x + 2, y),
                                obj_create_freepoint(list, x, y + 2)};
        for (FigObject* corner : corners)
            fig_init_object_state(corner, fig);
        return obj_create_polygon(list, 3, corners);
    }
    // The named objects, space separated; "preview" is the tool's first
    // preview and "candidate" its candidate at the time of the call.
    std::vector<FigObject*> objects(const char* names)
    {
        std::vector<FigObject*> out;
        std::istringstream words(names ? names : "");
        for (std::string word; words >> word;) {
            if (word == "preview")
                out.push_back(tool->previews.count ? tool->previews.items[0] : nullptr);
            else if (word == "candidate")
                out.push_back(tool->candidate);
            else
                out.push_back(named.at(word));
        }
        return out;
    }
    int32_t step(double x, double y, const char* names, int32_t control = 0, int32_t shift = 0)
    {
        return step_over(x, y, objects(names), control, shift);
    }
    int32_t step_over(double x, double y, std::vector<FigObject*> candidates, int32_t control = 0,
                      int32_t shift = 0)
    {
        PointerInput input = {};
        input.position = {x, y};
        input.box_point = input.position;
        input.candidate_count = int32_t(candidates.size());
        input.candidates = candidates.empty() ? nullptr : candidates.data();
        input.control = control;
        input.shift = shift;
        return tool_engine_step(list, tool, &input, shift ? 3 : 4);
    }
    int click(double x, double y, const char* names, int32_t control = 0)
    {
        step(x, y, names, control);
        FigObject* obj = nullptr;
        return tool_commit(&obj, list, tool);
    }
    // A click on the objects: the commit's answer and what it handed out.
    int click_over(double x, double y, std::vector<FigObject*> under, FigObject** out = nullptr)
    {
        step_over(x, y, std::move(under));
        FigObject* obj = nullptr;
        const int answer = tool_commit(&obj, list, tool);
        if (out)
            *out = obj;
        return answer;
    }
    // The name of the object, "new" for one the tool holds, "none" for null.
    std::string name_of(FigObject* obj)
    {
        if (!obj)
            return "none";
        if (obj_pick_count(obj) > 0)
            return "new";
        for (const auto& entry : named)
            if (entry.second == obj)
                return entry.first;
        return "other";
    }
    int32_t held() const
    {
        int32_t n = 0;
        for (FigObject* obj = list->first; obj; obj = obj->next)
            n += obj_pick_count(obj) > 0 ? 1 : 0;
        return n;
    }

    // Runs the row's events on its engine tool, checks what the last one
    // shows, and resets the tool.
    void check_row(const SceneRow& row)
    {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(tool_set_engine_tool(row.engine, tool), 1);
        int32_t code = 0;
        for (const SceneEvent& e : row.events)
            code = e.type == 'c' ? click(e.x, e.y, e.under, e.control) : step(e.x, e.y, e.under, e.control);
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(tool->step, row.code > 0 ? row.code : tool->step);
        EXPECT_EQ(name_of(tool->candidate), row.candidate);
        EXPECT_EQ(name_of(tool->previews.count ? tool->previews.items[0] : nullptr), row.first_preview);
        EXPECT_EQ(tool->previews.count, row.previews);
        if (row.hint) {
            EXPECT_STREQ(tool->hint_key, row.hint);
            EXPECT_NE(res_get_string(doc->resources, row.hint), nullptr) << "an English text";
        } else {
            EXPECT_EQ(tool->hint_key, nullptr);
        }
        EXPECT_EQ(held(), row.held);
        tool_reset(tool);
        EXPECT_EQ(held(), 0) << "a reset releases everything";
    }

    ToolRecord* tool = nullptr;
    ObjectList* list = nullptr;
    std::map<std::string, FigObject*> named;
};
