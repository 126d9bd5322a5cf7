// Figures to write and read: sample constructions of every kind the engine
// builds, and helpers that write a figure to its text and read a text into
// a fresh figure.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "formats/io_figure_text.h"
#include "kernel/figure.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

// The text of a figure after bringing it up to date; "" when the write fails.
inline std::string figure_text(Figure* fig, int short_codes, int assign_ids = 0, ObjectList* list = nullptr)
{
    obj_list_recompute_all(list ? list : fig->objects, nullptr);
    FigureWriteOptions options = {};
    options.short_codes = short_codes;
    options.assign_identifiers = static_cast<uint8_t>(assign_ids);
    options.write_settings = 1;
    options.write_timer_values = 1;
    options.write_user_change_values = 1;
    int32_t length = 0;
    char* text = nullptr;
    if (!io_write_figure(list, &options, fig, &length, &text))
        return "";
    std::string out(text, static_cast<size_t>(length));
    mem_free(text);
    return out;
}

// Reads the text into the figure; the reader's answer.
inline int read_into(Figure* fig, const std::string& text)
{
    FigureReadOptions options = {};
    int ok = io_read_figure(fig, static_cast<int32_t>(text.size()), text.data(), &options);
    mem_free(options.name_out);
    return ok;
}

inline int32_t object_count(Figure* fig)
{
    return fig->objects->count;
}

// Sample figures, each built into an empty figure.
struct SampleFigure {
    const char* name;
    void (*build)(Figure* fig);
};

void build_points_and_lines(Figure* fig);
void build_circles_and_vectors(Figure* fig);
void build_numbers_and_expressions(Figure* fig);
void build_coordinate_systems(Figure* fig);
void build_actions_and_sequences(Figure* fig);
void build_decorated(Figure* fig);

inline const SampleFigure kSampleFigures[] = {
    {"points_and_lines", build_points_and_lines},
    {"circles_and_vectors", build_circles_and_vectors},
    {"numbers_and_expressions", build_numbers_and_expressions},
    {"coordinate_systems", build_coordinate_systems},
    {"actions_and_sequences", build_actions_and_sequences},
    {"decorated", build_decorated},
};
