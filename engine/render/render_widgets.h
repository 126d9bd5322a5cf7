// The records with which whole widgets (calculator, slider, questions,
// tables, charts) are handed to the host's drawing slots: each carries the
// widget's frame and a list of named areas in view pixels with their
// interaction state, so that the host draws every part without knowing the
// kernel's data. All texts are copies owned by whoever built the record.
#pragma once

#include <cstdint>

// One area of a calculator or slider.
struct NamedArea {
    const char* name;   // static; null: the host draws nothing for the area
    int32_t state;      // 0 normal, 1 hovered or pressed, 2 armed
    int32_t checked;    // pressed and held, or the on-state of a toggle
    double corners[8];  // left-top, left-bottom, right-bottom, right-top
};

enum { CALCULATOR_MAX_AREAS = 37, SLIDER_MAX_PARTS = 10, QUESTION_STACK_AREAS = 11, TABLE_STACK_AREAS = 256,
       CHART_STACK_SERIES = 64 };

// At most 37 areas: a scientific keyboard without auto evaluation, with the
// display-mode button, places every area code but the degree key's.
struct CalculatorDrawRecord {
    int32_t mode;             // the figure's calculator mode, 0 or 1
    int32_t current_entry;
    int32_t keyboard;         // keyboard settings word
    uint8_t settings_flag;
    char* expression;         // owned
    char* result;             // owned
    double frame[8];
    NamedArea areas[CALCULATOR_MAX_AREAS];
    int32_t area_count;
    int32_t inverse;          // the trigonometric keys type the inverse functions
    int32_t decimals;         // decimals the keyboard's precision keys show
    uint8_t approximate;      // the shown result is rounded
};

struct SliderDrawRecord {
    double frame[8];
    int32_t horizontal;
    int32_t steps;
    NamedArea areas[SLIDER_MAX_PARTS];
    int32_t area_count;
};

struct QuestionDrawArea {
    const char* name;         // "QUESTION_AREA", "RESPONSE_AREA" or "RESPONSE_CHECKBOX"
    int32_t state;
    int32_t checked;
    int32_t pressed_elsewhere;
    int32_t round;            // radio-style box
    double corners[8];
    char* text;               // owned copies, null when the area has no text
    char* font_name;
    char* font_style;
    int32_t font_size;
};

struct QuestionDrawRecord {
    double frame[8];
    QuestionDrawArea* areas;  // owned by the builder
    int32_t area_count;
};

struct TableDrawArea {
    const char* name;         // "ROW_HEADER", "COLUMN_HEADER" or "CELL"
    double corners[8];
    double visible[8];
    int32_t selected;         // 0, 1 selected, 2 the cell under edit
    char* text;               // headers only: owned copies
    char* font_name;
    char* font_style;
    int32_t font_size;
};

struct TableDrawRecord {
    double frame[8];
    double selection[8];
    TableDrawArea* areas;
    int32_t area_count;
};

struct ChartDrawValue {
    int32_t valid;
    double value;
};

struct ChartDrawSeries {
    char* label;              // owned
    ChartDrawValue* values;   // owned
    char** value_labels;      // owned, value_count entries (each may be null)
    int32_t value_count;
};

struct ChartDrawRecord {
    const char* layout;       // "SCATTER_COLUMNS_BOTTOM2TOP" or "SCATTER_COLUMNS_TOP2BOTTOM"
    int32_t display;
    double range[2];
    double frame[8];
    ChartDrawSeries* series;
    int32_t series_count;
    int32_t highlighted;
};

struct DrawStyle;
struct FigObject;
struct Figure;

// Hands the calculator to the host's calculator slot: frame and areas in
// view pixels, named by their codes, the hovered and held keys marked, the
// display-mode button checked while values are shown, and the two lines as
// shown. 1 when the slot was called; 0 for a missing argument, a figure
// without the slot or a calculator without areas.
int render_calculator(Figure* fig, FigObject* calculator, const DrawStyle* style);
