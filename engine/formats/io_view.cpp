// The view-state text written after a figure command text and read back
// from the same stream.
#include "formats/io_view.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "formats/io_number.h"
#include "formats/io_values.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_settings.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/util.h"

namespace {

// Tags and commands longer than this fail the read.
constexpr int32_t kViewBufferSize = 1024;

// ---- Per-object commands -------------------------------------------------------------------

enum ViewObjectCommand {
    VIEW_SELECT,
    VIEW_MASK,
    VIEW_MASKED_LAYER,
    VIEW_GHOST,
    VIEW_MOVELOCK,
    VIEW_EDITLOCK,
    VIEW_FREEZE_TIMER,
    VIEW_ANIMATE,
    VIEW_TEMPLATE,
    VIEW_TANGRAM,
    VIEW_BLOCKPATTERN,
    VIEW_UNIFORM,
    VIEW_SCORE,
    VIEW_UNMASK,
    VIEW_MOVEUNLOCK,
};

// The table of these rows drives both directions: writing takes the long name or the short code,
// reading accepts all three names. Its row order puts "unmask" and "moveunlock" behind the other
// commands of their object.
struct ViewObjectRow {
    ViewObjectCommand command;
    const char* long_name;
    const char* short_code;
    const char* alias;  // an older long name still read
    uint32_t bit;       // the state bit the command stands for; 0 for the others
};

// In the order the commands of one object are written.
const ViewObjectRow kObjectRows[] = {
    {VIEW_SELECT, "select", "s00", nullptr, STATE_SELECTED},
    {VIEW_MASK, "mask", "s01", nullptr, STATE_MASKED},
    {VIEW_MASKED_LAYER, "maskedlayer", "s01b", nullptr, STATE_MASKED_LAYER},
    {VIEW_GHOST, "ghost", "s02", nullptr, STATE_GHOST},
    {VIEW_MOVELOCK, "movelock", "s04a", "lock", STATE_MOVE_LOCK},
    {VIEW_EDITLOCK, "editlock", "s04b", nullptr, STATE_EDIT_LOCK},
    {VIEW_FREEZE_TIMER, "freeze_timer", "s09", nullptr, STATE_FREEZE_TIMER},
    {VIEW_ANIMATE, "animate", "s03", nullptr, 0},
    {VIEW_TEMPLATE, "template", "s06", nullptr, STATE_TEMPLATE},
    {VIEW_TANGRAM, "tangram", "s07", nullptr, STATE_TANGRAM},
    {VIEW_BLOCKPATTERN, "blockpattern", "s08", nullptr, STATE_BLOCK_PATTERN},
    {VIEW_UNIFORM, "uniform", "s05", "shrink", STATE_UNIFORM},
    {VIEW_SCORE, "score", "s12", nullptr, STATE_SCORE},
    {VIEW_UNMASK, "unmask", "s10", nullptr, 0},
    {VIEW_MOVEUNLOCK, "moveunlock", "s11", "unlock", 0},
};

// ---- Figure modes --------------------------------------------------------------------------

enum ModeKind {
    MODE_FLAG,         // a figure field, written 0 or 1
    MODE_INTERIOR,     // the interior picking mode, written as a word where it has one
    MODE_CALC_FLAG,    // a calculator setting, written 0 or 1
    MODE_CALC_NUMBER,  // a calculator setting, written as it is, read as "%i"
};

typedef int (*ModeSetter)(Figure* fig, int32_t value);

// The kind decides which members count: rows for a figure field use field and setter and leave
// calc null, calculator rows use calc alone. The alias is read but never written.
struct ModeRow {
    const char* name;
    const char* alias;
    ModeKind kind;
    int32_t Figure::*field;
    ModeSetter setter;
    int32_t FigCalcSettings::*calc;
};

// In the order they are written.
const ModeRow kModeRows[] = {
    {"set_animation_mode", "set_animationmode", MODE_FLAG, &Figure::animation_mode, fig_set_animation_mode, nullptr},
    {"set_timer_mode", nullptr, MODE_FLAG, &Figure::timer_mode, fig_set_timer_mode, nullptr},
    {"set_pickinterior_mode", "set_pickinteriormode", MODE_INTERIOR, &Figure::pick_interior_mode,
     fig_set_pick_interior_mode, nullptr},
    {"set_pickhollow_mode", "set_pickhollowmode", MODE_FLAG, &Figure::pick_hollow_mode, fig_set_pick_hollow_mode,
     nullptr},
    {"set_freerotation_mode", nullptr, MODE_FLAG, &Figure::free_rotation_mode, fig_set_free_rotation_mode, nullptr},
    {"set_blockmagnetization_mode", nullptr, MODE_FLAG, &Figure::block_magnetization_mode,
     fig_set_block_magnetization_mode, nullptr},
    {"set_displaytooltip_mode", nullptr, MODE_FLAG, &Figure::tooltip_mode, fig_set_display_tooltip_mode, nullptr},
    {"set_selectionrect_mode", nullptr, MODE_FLAG, &Figure::selection_rect_mode, fig_set_selection_rect_mode,
     nullptr},
    {"set_dragfigure_mode", nullptr, MODE_FLAG, &Figure::drag_figure_mode, fig_set_drag_figure_mode, nullptr},
    {"set_calc_exp_togglebtn_mode", nullptr, MODE_CALC_FLAG, nullptr, nullptr, &FigCalcSettings::mode_button},
    {"set_calc_exp_dpyvalues_mode", nullptr, MODE_CALC_FLAG, nullptr, nullptr, &FigCalcSettings::value_display},
    {"set_calc_precision", nullptr, MODE_CALC_NUMBER, nullptr, nullptr, &FigCalcSettings::precision},
    {"set_edittext_oneclick_mode", nullptr, MODE_FLAG, &Figure::edit_text_one_click,
     fig_set_edittext_oneclick_mode, nullptr},
    {"set_uncheck_qcmbutton_onclick_mode", nullptr, MODE_FLAG, &Figure::uncheck_mcq_button_mode,
     fig_set_uncheck_mcq_button_mode, nullptr},
    {"set_move_lock_active_mode", nullptr, MODE_FLAG, &Figure::movelock_mode, fig_set_move_lock_active_mode,
     nullptr},
    {"set_edit_lock_active_mode", nullptr, MODE_FLAG, &Figure::editlock_mode, fig_set_edit_lock_active_mode,
     nullptr},
};

// The index is the mode value, so "none" is 0, "all" 1 and "top" 2. Both write_mode and run_mode
// rely on this order.
const char* const kInteriorWords[] = {"none", "all", "top"};

struct LayerWord {
    uint32_t flag;
    const char* word;
};

// run_add_layer looks for these words as substrings, so no word may contain another, nor may
// "none", which is written for a layer without flags, contain one. All five joined by bars take 38
// characters of the 64 bytes in write_layer; a new word has to fit there too.
const LayerWord kLayerWords[] = {
    {LAYER_ACTIVE, "active"},     {LAYER_PICKABLE, "pickable"}, {LAYER_DRAWABLE, "drawable"},
    {LAYER_LOCKED, "locked"},     {LAYER_SCREEN, "screen"},
};

// ---- Writing helpers -----------------------------------------------------------------------

bool is_masked(const FigObject* obj)
{
    return (obj->state & STATE_MASKED) != 0;
}

bool is_movelocked(const FigObject* obj)
{
    return (obj->state & STATE_MOVE_LOCK) != 0;
}

// The net or polyhedron a facet belongs to; null for anything else.
FigObject* facet_owner(FigObject* obj)
{
    if (!obj_is_facet(obj) || obj->parent_count < 1)
        return nullptr;
    FigObject* owner = obj->parents[0];
    return obj_is_net(owner) || obj_is_polyhedron(owner) ? owner : nullptr;
}

// Hiding an owner hides its facets and hiding an object hides its naming
// labels when the text is read back; a facet or label that stayed visible
// must say so after its owner.
bool needs_unmask(FigObject* obj)
{
    if (FigObject* owner = facet_owner(obj))
        return is_masked(owner) && !is_masked(obj);
    FigObject* target = nullptr;
    if (obj_label_target(obj, &target) && target)
        return is_masked(target) && !is_masked(obj);
    return false;
}

bool needs_moveunlock(FigObject* obj)
{
    // Labels play no part here, in contrast to needs_unmask: only a facet that is free while its
    // owner is locked gets the command.
    FigObject* owner = facet_owner(obj);
    return owner && is_movelocked(owner) && !is_movelocked(obj);
}

bool writes_command(const ViewObjectRow& row, Figure* fig, const FigureOutput* out,
                    const FigureWriteOptions* options, FigObject* obj)
{
    switch (row.command) {
    case VIEW_SELECT:
        // Selection is the one state bit that the options can keep out of the text.
        return options->write_selection && (obj->state & row.bit);
    case VIEW_MASKED_LAYER:
        // Written for the stored bit and also, when the options or the output ask for it, for an
        // object that is not drawable now; the object's own state is not changed by this.
        return (obj->state & row.bit) ||
               ((options->mask_off_layer || out->mask_off_layer) && !fig_object_is_drawable(fig, obj));
    case VIEW_ANIMATE:
        return obj->details->view_state && obj->details->view_state->animation;
    case VIEW_UNMASK:
        return needs_unmask(obj);
    case VIEW_MOVEUNLOCK:
        return needs_moveunlock(obj);
    default:
        // For these rows the bit alone decides. A row with bit 0 would never be written here,
        // which is why such commands have cases of their own above.
        return (obj->state & row.bit) != 0;
    }
}

int write_animate(FigureOutput* out, Figure* fig, const char* name, FigObject* obj)
{
    AnimationRecord record;
    fig_get_object_animation(&record, obj, fig);
    char speed[IO_NUMBER_TEXT_SIZE];
    io_format_number(record.value_a, nullptr, speed);
    char line[64 + IO_NUMBER_TEXT_SIZE];
    // The last argument tells whether the object is animated now, so the speed and setting of an
    // object that is not animated are written too without starting it on reading.
    snprintf(line, sizeof line, "%s(%d,%s,%s,%d,%d);", name, obj->details->text_number, speed,
             record.word_a == 1 ? "rpm" : "cms", record.word_b, obj_is_animated(fig, obj) ? 1 : 0);
    return io_out_append(line, out);
}

int write_int_command(FigureOutput* out, const char* name, int32_t value)
{
    char line[96];
    snprintf(line, sizeof line, "%s(%d);", name, value);
    return io_out_append(line, out);
}

int write_layer(FigureOutput* out, const FigLayer* layer)
{
    char words[64] = "";
    for (const LayerWord& w : kLayerWords) {
        if (!(layer->flags & w.flag))
            continue;
        if (words[0])
            strcat(words, "|");
        strcat(words, w.word);
    }
    char line[128];
    snprintf(line, sizeof line, "add_layer(%d,%s);", layer->id, words[0] ? words : "none");
    return io_out_append(line, out);
}

int write_mode(FigureOutput* out, Figure* fig, const ModeRow& row)
{
    FigCalcSettings calc = {};
    fig_get_calc_settings(&calc, fig);
    switch (row.kind) {
    case MODE_FLAG:
        return write_int_command(out, row.name, fig->*row.field ? 1 : 0);
    case MODE_INTERIOR: {
        int32_t value = fig->*row.field;
        // Values outside the word table are written as plain numbers, which run_mode reads back
        // through io_parse_int; the test also keeps the index within the three words.
        if (value < 0 || value > 2)
            return write_int_command(out, row.name, value);
        char line[96];
        snprintf(line, sizeof line, "%s(%s);", row.name, kInteriorWords[value]);
        return io_out_append(line, out);
    }
    case MODE_CALC_FLAG:
        return write_int_command(out, row.name, calc.*row.calc ? 1 : 0);
    case MODE_CALC_NUMBER:
        return write_int_command(out, row.name, calc.*row.calc);
    }
    return 0;
}

// ---- Reading helpers -----------------------------------------------------------------------

// The command's name, its arguments (up to ");", terminated) and their length.
struct ParsedCommand {
    // Points into the command text and is not terminated there, so it has to be compared with
    // name_length.
    const char* name;
    size_t name_length;
    char* args;  // owned
};

bool name_is(const ParsedCommand& cmd, const char* name)
{
    // The null test serves rows without an alias. Comparing the lengths first keeps "mask" from
    // matching the start of "maskedlayer".
    return name && strlen(name) == cmd.name_length && memcmp(cmd.name, name, cmd.name_length) == 0;
}

// Reads an integer as "%i" does: a leading "0x" reads hexadecimal, a leading
// "0" octal. 1 with *out; 0 when no digits start there or it does not fit.
int parse_c_int(const char* text, int32_t* out)
{
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    int base = 10;
    // The prefix counts only with a hexadecimal digit behind it; without one the "0" is read as
    // octal and the "x" ends the number. So "0x1F" is 31, "010" is 8 and "0xg" is 0.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && isxdigit(static_cast<unsigned char>(p[2]))) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
    }
    int64_t value = 0;
    int digits = 0;
    for (;; ++p, ++digits) {
        int d;
        if (*p >= '0' && *p <= '9')
            d = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            d = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            d = *p - 'A' + 10;
        else
            break;
        // A digit too large for the base ends the number rather than failing: "089" gives 0,
        // because 8 is not an octal digit.
        if (d >= base)
            break;
        value = value * base + d;
        // Checked at each digit, so the 64-bit value cannot overflow. 2147483648 passes here for
        // the sake of -2147483648; without a minus it is refused after the loop.
        if (value > 0x80000000LL)
            return 0;
    }
    if (!digits || (!negative && value > 0x7FFFFFFFLL))
        return 0;
    *out = static_cast<int32_t>(negative ? -value : value);
    return 1;
}

// Two integers or numbers separated by one ",".
int parse_int_pair(const char* args, int32_t* a, int32_t* b)
{
    const char* stop = nullptr;
    // The comma must follow the first number directly, so "12 ,5" fails. When the second number
    // fails, *a is already set; run_setting therefore passes local variables and touches the
    // figure only on success.
    if (!io_parse_int(args, a, &stop) || *stop != ',')
        return 0;
    return io_parse_int(stop + 1, b, nullptr);
}

bool serial_is_mapped(Figure* fig, int32_t serial)
{
    // Outside the map mode no serial counts as mapped, whatever the map holds. Callers return 1
    // for a mapped serial without looking up an object, so the command counts as done.
    if (!fig->serial_map_mode || !fig->serial_map)
        return false;
    for (int32_t i = 0; i < fig->serial_map_count; ++i)
        if (fig->serial_map[i].serial == serial)
            return true;
    return false;
}

// animate(SERIAL,SPEED,UNIT,SETTING[,ANIMATED]);
int run_animate(Figure* fig, ObjectList* list, ViewReadState* state, const char* args)
{
    int32_t serial = 0;
    if (!io_parse_int(args, &serial, nullptr))
        return 0;
    // Each further argument is found by its comma: "5,2.5,rpm,3" gives serial 5, speed 2.5, unit 1
    // and setting 3, with animated left at 1.
    const char* first = strchr(args, ',');
    double speed = 0;
    if (!first || !io_parse_number(first + 1, &speed, nullptr))
        return 0;
    const char* second = strchr(first + 1, ',');
    const char* third = second ? strchr(second + 1, ',') : nullptr;
    int32_t setting = 0;
    if (!third || !io_parse_int(third + 1, &setting, nullptr))
        return 0;
    // Exactly the three bytes "rpm" select unit 1; any other unit text, "cms" included, gives 0,
    // which matches the choice in write_animate.
    int32_t unit = (third - second - 1 == 3 && memcmp(second + 1, "rpm", 3) == 0) ? 1 : 0;
    // Texts from before the flag existed only named animated objects; an
    // unreadable flag is read as if it were missing.
    int32_t animated = 1;
    if (const char* fourth = strchr(third + 1, ',')) {
        int32_t flag = 0;
        if (io_parse_int(fourth + 1, &flag, nullptr))
            animated = flag;
    }
    // Asked after the arguments are read, so a damaged command fails even for a mapped serial.
    if (serial_is_mapped(fig, serial))
        return 1;
    FigObject* obj = io_view_find_object(serial, list, state);
    if (!obj)
        return 0;
    AnimationRecord record = {};
    record.value_a = speed;
    record.word_a = unit;
    record.word_b = setting;
    if (!fig_set_object_animation(fig, &record, obj))
        return 0;
    // The record is stored first, then the animation is switched; a flag other than 1 switches it
    // off.
    return fig_set_object_animated(fig, obj, animated == 1 ? 1 : 0);
}

int run_object_command(const ViewObjectRow& row, Figure* fig, ObjectList* list, ViewReadState* state,
                       const char* args, uint8_t hide_by_layer, uint8_t keep_layer_mark)
{
    // "animate" takes more arguments than a serial, so it is sent on before the common reading and
    // has no case in the switch.
    if (row.command == VIEW_ANIMATE)
        return run_animate(fig, list, state, args);
    int32_t serial = 0;
    if (!io_parse_int(args, &serial, nullptr))
        return 0;
    if (serial_is_mapped(fig, serial))
        return 1;
    FigObject* obj = io_view_find_object(serial, list, state);
    if (!obj)
        return 0;
    switch (row.command) {
    case VIEW_SELECT:
        return fig_select_object(fig, obj, 1);
    case VIEW_MASKED_LAYER:
        // Only objects in the figure's own list are hidden. Hiding and keeping the mark are
        // independent, and with neither flag set the command succeeds without effect.
        if (hide_by_layer && obj->list == fig->objects)
            fig_set_object_flags(fig, obj, 1, STATE_MASKED);
        if (keep_layer_mark)
            fig_set_object_flags(fig, obj, 1, STATE_MASKED_LAYER);
        return 1;
    case VIEW_MOVELOCK:
        return fig_set_object_movelock(fig, obj, 1);
    case VIEW_EDITLOCK:
        return fig_set_object_editlock(fig, obj, 1);
    case VIEW_FREEZE_TIMER:
        return fig_set_object_freeze_timer(fig, obj, 1);
    case VIEW_TEMPLATE:
        return fig_set_object_template(fig, obj, 1);
    case VIEW_TANGRAM:
        return fig_set_object_tangram(fig, obj, 1);
    case VIEW_BLOCKPATTERN:
        return fig_set_object_blockpattern(fig, obj, 1);
    case VIEW_SCORE:
        return fig_set_object_score(fig, obj, 1);
    case VIEW_UNMASK:
        return fig_set_object_flags(fig, obj, 0, STATE_MASKED);
    case VIEW_MOVEUNLOCK:
        return fig_set_object_movelock(fig, obj, 0);
    default:
        // Reached by "mask", "ghost" and "uniform", which have no setter of their own here and set
        // the bit of their row.
        return fig_set_object_flags(fig, obj, 1, row.bit);
    }
}

int run_mode(const ModeRow& row, Figure* fig, const char* args)
{
    int32_t value = 0;
    if (row.kind == MODE_INTERIOR) {
        const char* p = args;
        while (*p == ' ')
            ++p;
        bool named = false;
        for (int32_t i = 0; i < 3 && !named; ++i) {
            // Compares only as many bytes as the word has, so what follows it does not matter.
            // Text without a known word is read as a number below, which covers the values that
            // write_mode puts out as digits.
            if (strncmp(p, kInteriorWords[i], strlen(kInteriorWords[i])) == 0) {
                value = i;
                named = true;
            }
        }
        if (!named && !io_parse_int(args, &value, nullptr))
            return 0;
        return row.setter(fig, value);
    }
    int read = row.kind == MODE_CALC_NUMBER ? parse_c_int(args, &value) : io_parse_int(args, &value, nullptr);
    if (!read)
        return 0;
    if (row.kind == MODE_FLAG)
        return row.setter(fig, value);
    // The settings are fetched whole, changed in one member and stored whole, so the other
    // calculator settings keep their values.
    FigCalcSettings calc = {};
    fig_get_calc_settings(&calc, fig);
    calc.*row.calc = value;
    return fig_set_calc_settings(&calc, fig);
}

int run_add_layer(Figure* fig, const char* args)
{
    int32_t id = 0;
    if (!io_parse_int(args, &id, nullptr))
        return 0;
    uint32_t flags = 0;
    bool active = false;
    // Without a comma the flags stay 0. "2,active|drawable" puts LAYER_DRAWABLE into flags, while
    // "active" is held apart.
    if (const char* words = strchr(args, ',')) {
        for (const LayerWord& w : kLayerWords) {
            if (!strstr(words, w.word))
                continue;
            if (w.flag == LAYER_ACTIVE)
                active = true;
            else
                flags |= w.flag;
        }
    }
    if (!fig_set_layer_flags(id, fig, flags))
        return 0;
    // The active mark does not travel with the flags; it is set once they have been accepted, so a
    // refused layer is never made active.
    return active ? fig_mark_active_layer(fig, id, nullptr) : 1;
}

int run_back_color(Figure* fig, const char* args)
{
    double rgba[4];
    const char* p = args;
    for (int32_t i = 0; i < 4; ++i) {
        const char* stop = nullptr;
        if (!io_parse_number(p, &rgba[i], &stop))
            return 0;
        // The three inner commas must follow their numbers directly; what stands behind the fourth
        // number is not checked. The colour is set only once all four have been read.
        if (i < 3 && *stop != ',')
            return 0;
        p = stop + 1;
    }
    return fig_set_back_color(rgba[0], rgba[1], rgba[2], rgba[3], fig);
}

// A settings command; 0 also for a name that is none.
int run_setting(const ParsedCommand& cmd, Figure* fig)
{
    for (const ModeRow& row : kModeRows)
        if (name_is(cmd, row.name) || name_is(cmd, row.alias))
            return run_mode(row, fig, cmd.args);
    if (name_is(cmd, "add_layer"))
        return run_add_layer(fig, cmd.args);
    if (name_is(cmd, "set_scale")) {
        double zoom = 0;
        return io_parse_number(cmd.args, &zoom, nullptr) ? fig_set_scale(fig, zoom) : 0;
    }
    int32_t a = 0, b = 0;
    if (name_is(cmd, "set_origin"))
        return parse_int_pair(cmd.args, &a, &b) ? fig_set_origin(fig, a, b) : 0;
    if (name_is(cmd, "set_size")) {
        if (!parse_int_pair(cmd.args, &a, &b))
            return 0;
        // Both numbers have been read by now, so a damaged pair leaves the size as it was.
        fig->view_width = a;
        fig->view_height = b;
        return 1;
    }
    if (name_is(cmd, "set_backcolor"))
        return run_back_color(fig, cmd.args);
    // This command is recognised but has no effect, and its arguments are not looked at.
    return name_is(cmd, "set_trackingmode") ? 1 : 0;
}

const ViewObjectRow* find_object_row(const ParsedCommand& cmd)
{
    // Short codes are tried over the whole table before any long name or alias. Names must match
    // in full, so "s01" and "s01b" stay distinct.
    for (const ViewObjectRow& row : kObjectRows)
        if (name_is(cmd, row.short_code))
            return &row;
    for (const ViewObjectRow& row : kObjectRows)
        if (name_is(cmd, row.long_name) || name_is(cmd, row.alias))
            return &row;
    return nullptr;
}

int run_command(ObjectList* list, const char* command, Figure* fig, ViewReadState* state, uint8_t hide_by_layer,
                uint8_t keep_layer_mark)
{
    const char* open = strchr(command, '(');
    // The arguments end at the first ");" behind the opening parenthesis. For "select(12);" the
    // name is the 6 bytes "select" and args becomes "12".
    const char* end = open ? strstr(open, ");") : nullptr;
    if (!end)
        return 0;
    ParsedCommand cmd = {command, static_cast<size_t>(open - command), nullptr};
    size_t length = static_cast<size_t>(end - open - 1);
    cmd.args = static_cast<char*>(mem_alloc_zeroed(length + 1));
    if (!cmd.args)
        return 0;
    memcpy(cmd.args, open + 1, length);
    int result = 0;
    if (const ViewObjectRow* row = find_object_row(cmd)) {
        result = run_object_command(*row, fig, list, state, cmd.args, hide_by_layer, keep_layer_mark);
    } else {
        result = run_setting(cmd, fig);
    }
    mem_free(cmd.args);
    return result;
}

// Reads "a.b.c" (as many parts as the text has) after name=" in the tag.
void read_tag_numbers(const char* tag, const char* attribute, int32_t* const* parts, int32_t count)
{
    const char* p = strstr(tag, attribute);
    if (!p)
        return;
    p += strlen(attribute);
    for (int32_t i = 0; i < count; ++i) {
        const char* stop = nullptr;
        // A part that the text does not reach keeps its starting value, but one that is tried and
        // does not read becomes 0, as io_parse_int clears it. "3.2" sets two parts and leaves a
        // third alone.
        if (!io_parse_int(p, parts[i], &stop))
            return;
        if (*stop != '.')
            return;
        p = stop + 1;
    }
}

bool skip_to_open_bracket(CharSource* source)
{
    unsigned char c = 0;
    // The "<" is consumed here, which is why collect_open_tag puts it into its buffer itself.
    while (io_char_source_next(&c, source))
        if (c == '<')
            return true;
    return false;
}

// After a "<": collects the tag up to ">" into buffer. 1 for a view-state
// tag, 0 for another tag (the scan goes on at the next "<"), -1 when the
// source ends or the tag is too long.
int collect_open_tag(CharSource* source, char* buffer)
{
    static const char kPrefix[] = "<tz_view";
    const int32_t prefix_length = static_cast<int32_t>(sizeof kPrefix - 1);
    int32_t length = 0;
    buffer[length++] = '<';
    unsigned char c = 0;
    while (io_char_source_next(&c, source)) {
        // Control bytes are dropped, so a tag broken over several lines is still recognised.
        if (c < 32)
            continue;
        if (c == '>') {
            buffer[length] = '\0';
            return length >= prefix_length && memcmp(buffer, kPrefix, prefix_length) == 0 ? 1 : 0;
        }
        if (length >= kViewBufferSize - 1)
            return -1;
        buffer[length++] = static_cast<char>(c);
        // Tested once, as soon as eight bytes are there, so another tag is left early and its
        // length never counts against the buffer.
        if (length == prefix_length && memcmp(buffer, kPrefix, prefix_length) != 0)
            return 0;
    }
    return -1;
}

// After the commands' "<": 1 for the closing tag, 0 otherwise.
int read_close_tag(CharSource* source, char* buffer)
{
    int32_t length = 0;
    buffer[length++] = '<';
    unsigned char c = 0;
    while (io_char_source_next(&c, source)) {
        if (c < 32)
            continue;
        if (c == '>') {
            buffer[length] = '\0';
            // Either a slash or a backslash may open the closing tag. The comparison stops at the
            // terminator, so a short tag such as "</t>" simply does not match.
            return (buffer[1] == '/' || buffer[1] == '\\') && strncmp(buffer + 2, "tz_view", 7) == 0 ? 1 : 0;
        }
        if (length >= kViewBufferSize - 1)
            return 0;
        buffer[length++] = static_cast<char>(c);
    }
    return 0;
}

// Cuts the commands and runs each until the "<" of the closing tag: 1 at
// that "<", 0 when the text is damaged.
int read_commands(Figure* fig, CharSource* source, ObjectList* list, ViewReadState* state, char* buffer, bool run)
{
    int32_t length = 0;
    int32_t depth = 0;
    unsigned char c = 0;
    while (io_char_source_next(&c, source)) {
        // The "<" ends the commands at any depth and is consumed, so read_close_tag writes it into
        // the buffer again. Bytes gathered since the last command was cut are not run.
        if (c == '<')
            return 1;
        // Blanks are dropped in front of a command but kept inside it.
        if (c < 32 || (c == ' ' && length == 0))
            continue;
        if (length >= kViewBufferSize - 1)
            return 0;
        buffer[length++] = static_cast<char>(c);
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth < 0)
                return 0;
        } else if (c == ';' && depth == 0) {
            // A ";" within parentheses belongs to the arguments, so a command is cut only at depth
            // 0.
            buffer[length] = '\0';
            // The result is ignored: a command that fails, such as one naming an unknown serial,
            // does not stop those after it. With run false the text is only checked.
            if (run)
                io_run_view_command(list, buffer, fig, state, source->hide_by_layer, source->keep_layer_mark);
            length = 0;
        }
    }
    return 0;
}

}  // namespace

// ---- Writing -------------------------------------------------------------------------------

int io_write_object_view(FigureOutput* out, Figure* fig, const FigureWriteOptions* options, FigObject* obj)
{
    // The text number is the serial in each command, so an object without one cannot be written.
    if (!out || !fig || !options || !obj || obj->details->text_number < 1)
        return 0;
    for (const ViewObjectRow& row : kObjectRows) {
        if (!writes_command(row, fig, out, options, obj))
            continue;
        const char* name = options->short_codes ? row.short_code : row.long_name;
        int written = row.command == VIEW_ANIMATE ? write_animate(out, fig, name, obj)
                                                  : write_int_command(out, name, obj->details->text_number);
        if (!written)
            return 0;
    }
    return 1;
}

int io_write_view_settings(FigureOutput* out, Figure* fig)
{
    if (!out || !fig)
        return 0;
    for (int32_t i = 0; i < fig->layer_count; ++i)
        if (!write_layer(out, &fig->layers[i]))
            return 0;
    char line[64 + 4 * IO_NUMBER_TEXT_SIZE];
    char numbers[4][IO_NUMBER_TEXT_SIZE];
    io_format_number(fig->zoom, nullptr, numbers[0]);
    snprintf(line, sizeof line, "set_scale(%s);", numbers[0]);
    if (!io_out_append(line, out))
        return 0;
    snprintf(line, sizeof line, "set_origin(%d,%d);", fig->screen_origin_x, fig->screen_origin_y);
    if (!io_out_append(line, out))
        return 0;
    snprintf(line, sizeof line, "set_size(%d,%d);", fig->view_width, fig->view_height);
    if (!io_out_append(line, out))
        return 0;
    for (int32_t i = 0; i < 4; ++i)
        io_format_number(fig->back_color[i], "%.6lf", numbers[i]);
    snprintf(line, sizeof line, "set_backcolor(%s,%s,%s,%s);", numbers[0], numbers[1], numbers[2], numbers[3]);
    if (!io_out_append(line, out))
        return 0;
    for (const ModeRow& row : kModeRows)
        if (!write_mode(out, fig, row))
            return 0;
    return 1;
}

int io_write_view(FigureOutput* out, Figure* fig, const FigureWriteOptions* options, ObjectList* list)
{
    if (!out || !fig || !options)
        return 0;
    if (!list)
        list = fig->objects;
    // A failure further on leaves this tag and whatever else was appended in out; nothing here
    // takes it back.
    if (!io_out_append(IO_VIEW_OPEN_TAG, out))
        return 0;
    // Objects without a text number are passed over first, because io_write_object_view returns 0
    // for them and that would end the writing.
    for (FigObject* obj = list ? list->first : nullptr; obj; obj = obj->next)
        if (obj->details->text_number > 0 && !io_write_object_view(out, fig, options, obj))
            return 0;
    if (options->write_settings && !io_write_view_settings(out, fig))
        return 0;
    return io_out_append(IO_VIEW_CLOSE_TAG, out);
}

// ---- Reading -------------------------------------------------------------------------------

FigObject* io_view_find_object(int32_t serial, ObjectList* list, ViewReadState* state)
{
    if (!list || serial < 1)
        return nullptr;
    // The search resumes at the object found last, since commands are written in list order and
    // several may name the same object. The remembered object must still exist, as its list is
    // read here; one from another list is ignored.
    FigObject* start = state && state->last_found && state->last_found->list == list ? state->last_found : nullptr;
    FigObject* found = nullptr;
    for (FigObject* obj = start; obj && !found; obj = obj->next)
        if (obj->details->text_number == serial)
            found = obj;
    // The second half runs from the list's start to where the first half began. With serials 1 to
    // 5 in order and 3 found last, a search for 2 visits 3, 4, 5, 1, 2. Without a remembered
    // object this loop covers the whole list.
    for (FigObject* obj = list->first; obj && obj != start && !found; obj = obj->next)
        if (obj->details->text_number == serial)
            found = obj;
    if (found && state)
        state->last_found = found;
    return found;
}

int io_run_view_command(ObjectList* list, const char* command, Figure* fig, ViewReadState* state,
                        uint8_t hide_by_layer, uint8_t keep_layer_mark)
{
    if (!command || !fig || !state)
        return 0;
    if (!list)
        list = fig->objects;
    // Kept and put back at the end, so that a call made while another list is being read leaves
    // the mark as it was.
    const uint8_t was_other = fig->reading_other_list;
    if (list != fig->objects) {
        // Forgets the remembered place, so a search in another list starts from its first object
        // at each command.
        state->last_found = nullptr;
        fig->reading_other_list = 1;
    }
    int result = run_command(list, command, fig, state, hide_by_layer, keep_layer_mark);
    fig->reading_other_list = was_other;
    return result;
}

int io_read_view(Figure* fig, CharSource* source, ObjectList* list)
{
    if (!fig || !source)
        return 0;
    // A source without any further "<" holds no view text, which counts as success; once another
    // tag has been met, running out of text returns 0 instead.
    if (!skip_to_open_bracket(source))
        return 1;
    char buffer[kViewBufferSize];
    for (;;) {
        int tag = collect_open_tag(source, buffer);
        if (tag < 0)
            return 0;
        if (tag > 0)
            break;
        if (!skip_to_open_bracket(source))
            return 0;
    }
    ViewReadState state = {1, 0, 1, 1, 0, nullptr};
    int32_t* version[] = {&state.version_major, &state.version_minor, &state.version_revision};
    int32_t* format[] = {&state.format_major, &state.format_minor};
    // Has to happen before read_commands, which reuses the buffer and overwrites the tag.
    read_tag_numbers(buffer, "version=\"", version, 3);
    read_tag_numbers(buffer, "format=\"", format, 2);
    // The element is checked whole before any command runs, so that a
    // damaged element changes nothing.
    int32_t commands_start = source->position;
    if (!read_commands(fig, source, list, &state, buffer, false) || !read_close_tag(source, buffer))
        return 0;
    // The place behind the closing tag. It is set again after the second pass, which stops at the
    // "<" of that tag.
    int32_t element_end = source->position;
    source->position = commands_start;
    // This pass goes over the bytes that the first one accepted, so its result is not tested.
    read_commands(fig, source, list, &state, buffer, true);
    source->position = element_end;
    return 1;
}
