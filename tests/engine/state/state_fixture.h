// A figure whose objects are made by kind, with the recount of every
// per-figure state count from the objects' own bits.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/util.h"
#include "support/kernel_fixture.h"

class StateTest : public KernelTest {
protected:
    void TearDown() override
    {
        // Member links are plain header fields here: clear them so that the
        // order of the final deletion does not matter.
        for (FigObject* o = list->first; o; o = o->next)
            o->composite = nullptr;
        KernelTest::TearDown();
    }

    FigObject* add(int32_t kind, std::initializer_list<FigObject*> parents = {})
    {
        FigObject* o = object(kind, 512, parents);
        if (o) {
            EXPECT_EQ(fig_register_object(o, fig), 1);
        }
        return o;
    }

    static void refer(FigObject* holder, FigObject* target)
    {
        int32_t slot = 0;
        ASSERT_EQ(obj_add_reference(target, holder, &slot), REF_ADDED);
    }

    static void join(FigObject* composite, std::initializer_list<FigObject*> members)
    {
        for (FigObject* m : members)
            m->composite = composite;
    }

    static void give_style(FigObject* o)
    {
        o->details->style = static_cast<ObjectStyle*>(mem_alloc_zeroed(sizeof(ObjectStyle)));
        objstyle_init(o->details->style);
    }

    void set_layers(std::initializer_list<FigLayer> layers)
    {
        mem_free(fig->layers);
        fig->layer_count = static_cast<int32_t>(layers.size());
        fig->layers = static_cast<FigLayer*>(mem_dup(layers.begin(), sizeof(FigLayer) * layers.size()));
    }

    // Every count against a recount of the bits; empty when all agree.
    std::string count_mismatches() const
    {
        Figure expect = {};
        int32_t animated_listed = 0;
        for (FigObject* o = list->first; o; o = o->next) {
            uint32_t s = o->state;
            expect.count_selected += (s & STATE_SELECTED) ? 1 : 0;
            expect.count_hidden += (s & STATE_MASKED) ? 1 : 0;
            expect.count_animated += (s & STATE_ANIMATED) ? 1 : 0;
            expect.count_movelocked += (s & STATE_MOVE_LOCK) ? 1 : 0;
            expect.count_editlocked += (s & STATE_EDIT_LOCK) ? 1 : 0;
            expect.count_highlighted += (s & STATE_HIGHLIGHT) ? 1 : 0;
            expect.count_template += (s & STATE_TEMPLATE) ? 1 : 0;
            expect.count_valued += (s & STATE_VALUED) ? 1 : 0;
            expect.count_transient += (s & STATE_TRANSIENT) ? 1 : 0;
            expect.count_designated += (s & STATE_DESIGNATED) ? 1 : 0;
            if (s & STATE_SELECTED) {
                expect.count_selected_edges += o->kind == KIND_EDGE;
                expect.count_selected_cells += o->kind == KIND_CELL_TEXT;
                expect.count_selected_answers += o->kind == KIND_ANSWER_TEXT;
                expect.count_selected_fraction_parts += obj_is_fraction(o);
            }
            expect.count_holders += obj_is_container(o);
            expect.count_cellarrays += obj_is_cellarray(o);
            expect.count_dataviews += obj_is_dataview(o);
            expect.count_macros += obj_is_macro(o);
            bool listed = false;
            for (int32_t i = 0; i < fig->animated_count; ++i)
                listed = listed || fig->animated_objects[i] == o;
            if (listed != ((s & STATE_ANIMATED) != 0))
                return "animated list out of step for kind " + std::to_string(o->kind);
            animated_listed += listed;
        }
        std::string out;
        auto check = [&](const char* name, int32_t have, int32_t want) {
            if (have != want)
                out += std::string(name) + " " + std::to_string(have) + " != " + std::to_string(want) + "; ";
        };
        check("selected", fig->count_selected, expect.count_selected);
        check("edges", fig->count_selected_edges, expect.count_selected_edges);
        check("cells", fig->count_selected_cells, expect.count_selected_cells);
        check("answers", fig->count_selected_answers, expect.count_selected_answers);
        check("fraction parts", fig->count_selected_fraction_parts, expect.count_selected_fraction_parts);
        check("hidden", fig->count_hidden, expect.count_hidden);
        check("animated", fig->count_animated, expect.count_animated);
        check("movelocked", fig->count_movelocked, expect.count_movelocked);
        check("editlocked", fig->count_editlocked, expect.count_editlocked);
        check("highlighted", fig->count_highlighted, expect.count_highlighted);
        check("template", fig->count_template, expect.count_template);
        check("valued", fig->count_valued, expect.count_valued);
        check("transient", fig->count_transient, expect.count_transient);
        check("designated", fig->count_designated, expect.count_designated);
        check("containers", fig->count_holders, expect.count_holders);
        check("cellarrays", fig->count_cellarrays, expect.count_cellarrays);
        check("dataviews", fig->count_dataviews, expect.count_dataviews);
        check("macros", fig->count_macros, expect.count_macros);
        check("animated list", fig->animated_count, animated_listed);
        return out;
    }
};
