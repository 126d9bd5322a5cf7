// A document whose glued labels are dragged through its entry points: a
// label is made on its parents with a fixed box, and a drag takes its box
// from where it stands to a requested bottom-left corner.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/drag/drag_fixture.h"
#include "kernel/setters.h"
#include "objects/glue_kind.h"
#include "objects/text_kind.h"

class LabelDocument : public DragDocument {
protected:
    static constexpr double kWidth = 0.6;
    static constexpr double kHeight = 0.4;

    FigObject* label(std::vector<FigObject*> parents, Vec2 corner)
    {
        FigObject* text = place(obj_create_gluetext(fig->objects, int32_t(parents.size()), parents.data()));
        EXPECT_EQ(obj_set_text_content(text, "A"), 1);
        EXPECT_EQ(obj_set_text_size(text, kWidth, kHeight), 1);
        EXPECT_EQ(obj_set_text_position(text, &corner), 1);
        return text;
    }
    static Vec2 corner_of(FigObject* text)
    {
        Vec2 at{};
        EXPECT_EQ(obj_get_text_position(text, &at), 1);
        return at;
    }
    static Vec2 centre_of(FigObject* text)
    {
        const Vec2 c = corner_of(text);
        return {c.x + kWidth / 2, c.y + kHeight / 2};
    }
    // Where the label hangs on its object: its box corner minus its offset.
    static Vec2 anchor_of(FigObject* text)
    {
        Vec2 offset{};
        EXPECT_EQ(obj_get_glue_offset(text, &offset), 1);
        const Vec2 c = corner_of(text);
        return {c.x - offset.x, c.y - offset.y};
    }
    // From the anchor to the nearest point of the box.
    static double reach_of(FigObject* text)
    {
        const Vec2 a = anchor_of(text);
        const Vec2 c = corner_of(text);
        const double dx = std::fmax(std::fmax(c.x - a.x, 0.0), a.x - (c.x + kWidth));
        const double dy = std::fmax(std::fmax(c.y - a.y, 0.0), a.y - (c.y + kHeight));
        return std::hypot(dx, dy);
    }

    // Grabs the box at its centre and drops it so that its corner lands at
    // the requested place; answers the corner the pointer asked for, which
    // differs from the request by the rounding to pixels.
    Vec2 drag_label(FigObject* text, Vec2 corner)
    {
        const Pixel from = pixel_of(centre_of(text));
        const Vec2 grab = world_of(from);
        const Vec2 offset{corner_of(text).x - grab.x, corner_of(text).y - grab.y};
        const Pixel to = pixel_of(Vec2{corner.x - offset.x, corner.y - offset.y});
        const Pixel mid{(from.x + to.x) / 2, (from.y + to.y) / 2 + 1};
        drag({from, mid, to});
        const Vec2 dropped = world_of(to);
        return {dropped.x + offset.x, dropped.y + offset.y};
    }
};
