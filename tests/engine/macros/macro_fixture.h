// A figure list for the macro tests, built with the kernel's constructors,
// and the few readings the tests compare.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "formats/io_figure.h"
#include "formats/io_figure_text.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/macro_kind.h"

// What the placement record was told, in order.
struct Placed {
    // The two vectors run in parallel: fresh[i] is 1 when objects[i] was made by the application
    // and 0 when it was found already in the list.
    std::vector<FigObject*> objects;
    std::vector<int> fresh;
};

// Has the signature MacroPlacement expects, with data pointing at the Placed record. It only takes
// notes and leaves the object's style alone.
inline int note_placed(FigObject* obj, int is_new, void* data)
{
    static_cast<Placed*>(data)->objects.push_back(obj);
    static_cast<Placed*>(data)->fresh.push_back(is_new);
    return 1;
}

// The position of a point, brought up to date.
inline Vec2 point_at(FigObject* p)
{
    Vec2 v = {NAN, NAN};
    EXPECT_EQ(obj_get_point(p, &v), 1);
    return v;
}

// Objects are handed to the tests as plain pointers and belong to the list they were made in, so
// tests do not free them one by one. Pointers must not outlive TearDown.
class MacroTest : public ::testing::Test {
protected:
    ObjectList* list = nullptr;
    std::vector<ObjectList*> scratch;

    void SetUp() override { list = obj_list_new(); }
    void TearDown() override
    {
        obj_list_free(&list);
        // Taken by reference because obj_list_free wants the address of the pointer.
        for (ObjectList*& l : scratch)
            obj_list_free(&l);
    }
    // Another list, freed with the test.
    ObjectList* scratch_list()
    {
        scratch.push_back(obj_list_new());
        return scratch.back();
    }

    FigObject* point(double x, double y) { return obj_create_freepoint(list, x, y); }
    FigObject* number(double v) { return obj_create_freenumber(list, v); }

    // Input and result order is kept as given and matters later: it fixes which parent stands for
    // which input and which index names which result. A refused recording comes back as null.
    FigObject* record(std::vector<FigObject*> inputs, std::vector<FigObject*> results)
    {
        return obj_create_macro_from_objects(list, static_cast<int32_t>(inputs.size()), inputs.data(),
                                             static_cast<int32_t>(results.size()), results.data());
    }
    FigObject* instance(FigObject* macro, std::vector<FigObject*> inputs, int32_t index)
    {
        // The macro has to be the first parent, so two inputs give a count of three. index counts
        // the macro's results from 0.
        inputs.insert(inputs.begin(), macro);
        return obj_create_macroinst(list, static_cast<int32_t>(inputs.size()), inputs.data(), index, 0);
    }
    int apply(FigObject* macro, std::vector<FigObject*> inputs, const MacroPlacement* placement = nullptr)
    {
        return obj_apply_macro(list, macro, static_cast<int32_t>(inputs.size()), inputs.data(), placement);
    }

    int apply_placed(FigObject* macro, std::vector<FigObject*> inputs, Placed* placed)
    {
        // The record lives on the stack, which is enough because it is needed only while the
        // application runs.
        MacroPlacement placement = {note_placed, placed};
        return apply(macro, std::move(inputs), &placement);
    }

    static Vec2 at(FigObject* p) { return point_at(p); }
    static void move(FigObject* p, double x, double y)
    {
        // Setting the coordinates is one step and announcing the change is another; the mark is
        // what lets dependents know they are out of date. A failed set returns before marking.
        Vec2 v = {x, y};
        ASSERT_EQ(obj_set_free_point(&v, p, 0), 1);
        obj_mark_changed(p);
    }

    // The list written as a figure text (long names), every object numbered.
    static std::string text_of(ObjectList* l)
    {
        // Starts zeroed so that the append callback can build up its own buffer, which is released
        // here after copying. A null buffer, left when nothing was written, becomes an empty
        // string.
        FigureOutput out = {};
        out.line_breaks = 1;
        EXPECT_EQ(io_write_objects(nullptr, io_out_append, l, &out), 1);
        std::string s(out.data ? out.data : "", static_cast<size_t>(out.length));
        mem_free(out.data);
        return s;
    }
    static int read_into(ObjectList* l, const std::string& text)
    {
        // The source points straight into text without copying it, which holds because the read
        // finishes inside this call. The reader's result is passed on, 1 for success.
        CharSource source = {};
        source.length = static_cast<int32_t>(text.size());
        source.data = text.c_str();
        return io_read_objects(l, io_char_source_next, &source, nullptr, 0, nullptr);
    }
};
