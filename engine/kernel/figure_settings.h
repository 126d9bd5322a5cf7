// The figure's display settings as whole values: layers, zoom, origin,
// background colour, the interaction modes and the calculator settings. The
// figure texts and the document restore them through these setters, so a
// setting always lands in the same field with the same limits.
#pragma once

#include <cstdint>

struct Figure;

// The calculator settings that travel with a figure, in the order of the
// view-state text's commands (set_calc_exp_togglebtn_mode,
// set_calc_exp_dpyvalues_mode, set_calc_precision).
struct FigCalcSettings {
    int32_t mode_button;    // the display-mode button is shown, so the student may switch
                            // modes: the page's settable mode (Figure::calculator_settable_mode)
    int32_t value_display;  // values are shown rather than the expression: the page's
                            // numeric mode (Figure::calculator_mode)
    int32_t precision;      // decimals of the result
};

// Sets the zoom, raised to 0.001 when smaller (or not a number). 1; 0 for a
// missing figure.
int fig_set_scale(Figure* fig, double zoom);
// Sets the screen origin in view pixels and, while the pointer is in the
// view, keeps the stored pointer on the figure point under it. 1; 0 for a
// missing figure.
int fig_set_origin(Figure* fig, int32_t x, int32_t y);
// Sets the background colour with every channel clamped to 0..1 (a NaN
// channel reads as 1). 1; 0 for a missing figure.
int fig_set_back_color(double red, double green, double blue, double alpha, Figure* fig);

// Mode setters: each stores value != 0. 1; 0 for a missing figure.
int fig_set_animation_mode(Figure* fig, int32_t value);
int fig_set_timer_mode(Figure* fig, int32_t value);
// 0 none, 1 all, 2 top, stored as given: 1; 0 for a missing figure or
// another value (the mode unchanged).
int fig_set_pick_interior_mode(Figure* fig, int32_t value);
int fig_set_pick_hollow_mode(Figure* fig, int32_t value);
int fig_set_free_rotation_mode(Figure* fig, int32_t value);
int fig_set_block_magnetization_mode(Figure* fig, int32_t value);
int fig_set_tooltip_mode(Figure* fig, int32_t value);
int fig_set_selection_rect_mode(Figure* fig, int32_t value);
int fig_set_drag_figure_mode(Figure* fig, int32_t value);
int fig_set_edit_text_one_click_mode(Figure* fig, int32_t value);
int fig_set_uncheck_mcq_mode(Figure* fig, int32_t value);
int fig_set_move_lock_active_mode(Figure* fig, int32_t value);
int fig_set_edit_lock_active_mode(Figure* fig, int32_t value);
// The names the view-state commands go by, answering as the setters above.
int fig_set_display_tooltip_mode(Figure* fig, int32_t value);
int fig_set_edittext_oneclick_mode(Figure* fig, int32_t value);
int fig_set_uncheck_mcq_button_mode(Figure* fig, int32_t value);
// The speed, in path units per second, that the animate tool gives a point
// it starts: kDefaultAnimationSpeed in a new figure.
constexpr double kDefaultAnimationSpeed = 1.0;
// Stores the animate tool's speed. 1; 0 for a missing figure or a speed
// that is not finite (the old speed stays).
int fig_set_animation_speed(Figure* fig, double speed);
// The animate tool's speed, or 0 for a missing figure.
double fig_get_animation_speed(const Figure* fig);
// Stores the difficulty level, which the figure knows as 0 or 1 only. 1 when
// stored; 0 for a missing figure or another level (the old level stays).
int fig_set_level(Figure* fig, int32_t level);

// The figure's calculator settings. 1; 0 for a missing argument (out
// untouched).
int fig_get_calc_settings(FigCalcSettings* out, Figure* fig);
// Stores the three calculator settings in the figure and hands them to the
// figure's calculator, which shows its result again when the decimals
// changed. 1; 0 for a missing argument.
int fig_set_calc_settings(const FigCalcSettings* settings, Figure* fig);
