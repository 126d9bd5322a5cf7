/*
 * Keeps an array of timer registrations on the figure and advances each timer from a clock base
 * instead of adding up ticks. timers_refresh brings the array in line with the object list, and
 * the public functions that loop over the array call it first. Forgetting a timer blanks its slot
 * and a later refresh closes the gap, so loops must allow for null objects. Setting a value here
 * also sets restart, which makes the next running tick take a new base from the number as it then
 * stands. The state text names timers by id, not by pointer.
 */
#include "document/script_timers.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "document/action_args.h"
#include "formats/io_number.h"
#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/setters.h"
#include "kernel/text_buf.h"
#include "kernel/util.h"

namespace {

// While running, the number shown is floor(base_value + seconds since base_time); both bases are
// meaningless until a tick has cleared restart.
struct TimerRegistration {
    FigObject* object;  // null once its object was deleted
    int32_t restart;    // take a new time base at the next tick
    double base_time;   // ms
    double base_value;  // whole number
};

TimerRegistration* registrations(Figure* fig)
{
    return static_cast<TimerRegistration*>(fig->timers);
}

// A null obj would match a blanked slot, so callers rule it out beforehand. The result points into
// the array and goes stale when that is grown or compacted.
TimerRegistration* find(Figure* fig, const FigObject* obj)
{
    for (int32_t i = 0; i < fig->timer_count; ++i)
        if (registrations(fig)[i].object == obj)
            return &registrations(fig)[i];
    return nullptr;
}

TimerRegistration* find_id(Figure* fig, int32_t id)
{
    for (int32_t i = 0; i < fig->timer_count; ++i) {
        TimerRegistration& r = registrations(fig)[i];
        if (r.object && r.object->id == id)
            return &r;
    }
    return nullptr;
}

bool on_page(Figure* fig, FigObject* obj)
{
    return fig_object_on_layer_with_flags(fig, obj, 0);
}

// The timer whose label is open for editing is left alone this tick.
FigObject* edited_timer(Figure* fig)
{
    FigObject* number = nullptr;
    return fig->edit_text && obj_label_number(fig->edit_text, &number) ? number : nullptr;
}

// A number that is undefined or not finite counts as 0, so a timer can start from it.
double current_value(FigObject* timer)
{
    double value = 0.0;
    return obj_get_value(timer, &value) && std::isfinite(value) ? value : 0.0;
}

void compact(Figure* fig)
{
    int32_t kept = 0;
    // Copying forward in place works because kept never passes i; the order of the timers is
    // preserved.
    for (int32_t i = 0; i < fig->timer_count; ++i)
        if (registrations(fig)[i].object)
            registrations(fig)[kept++] = registrations(fig)[i];
    fig->timer_count = kept;
    fig->timers_compact = 0;
    if (kept == 0)
        mem_free_and_null(&fig->timers);
}

// The setting of the figure (on or off) starts and stops the registry.
void follow_setting(Figure* fig)
{
    if (!fig->timer_mode)
        fig->timer_run_mode = TIMER_STOP;
    else if (fig->timer_run_mode == TIMER_STOP)
        fig->timer_run_mode = TIMER_START;
}

bool append_int(int32_t value, TextBuf* text)
{
    // Eleven characters hold the longest int32_t, -2147483648, which leaves room for the
    // terminator.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits - 1, value).ptr;
    *end = '\0';
    return buf_append(digits, text);
}

const char* mode_word(int32_t mode)
{
    return mode == TIMER_STOP ? "stop" : mode == TIMER_START ? "start" : "run";
}

}  // namespace

bool timer_is_timer_number(FigObject* obj)
{
    return obj_is_timer_number(obj);
}

int timer_register(FigObject* timer, Figure* fig)
{
    if (!fig || !timer_is_timer_number(timer))
        return 0;
    if (find(fig, timer))
        return 1;
    // An id is needed for the timer to be written to the state text and found again by find_id.
    if (timer->id == 0 && !obj_assign_id(fig->objects, timer))
        return 0;
    auto* grown = static_cast<TimerRegistration*>(
        mem_realloc(sizeof(TimerRegistration) * size_t(fig->timer_count + 1), fig->timers));
    // fig->timers and the count still describe the old array here; they change only once the
    // larger block exists.
    if (!grown)
        return 0;
    grown[fig->timer_count++] = TimerRegistration{timer, 1, 0.0, 0.0};
    fig->timers = grown;
    return 1;
}

bool timer_unregister(Figure* fig, FigObject* obj)
{
    TimerRegistration* r = fig && obj ? find(fig, obj) : nullptr;
    if (!r)
        return false;
    // The slot is blanked, not removed, so the indices of the other timers do not shift under a
    // loop that is under way.
    r->object = nullptr;
    fig->timers_compact = 1;
    return true;
}

int timers_refresh(Figure* fig)
{
    if (!fig)
        return 0;
    // New objects may be timers: the list is scanned again when its count
    // changed since the last scan.
    if (fig->objects && (!fig->timers_built || fig->timers_scanned_count != fig->objects->count)) {
        fig->timers_built = 1;
        fig->timers_scanned_count = fig->objects->count;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
            // A document just read is scanned whole, its records far from
            // the caches.
            obj_prefetch_ahead(obj);
            // Timers already registered keep their bases, since timer_register returns early for
            // them.
            if (timer_is_timer_number(obj))
                timer_register(obj, fig);
        }
    }
    if (fig->timers_compact)
        compact(fig);
    return 1;
}

bool timers_any_active(Figure* fig)
{
    if (!timers_refresh(fig))
        return false;
    bool any = false;
    for (int32_t i = 0; i < fig->timer_count; ++i) {
        TimerRegistration& r = registrations(fig)[i];
        if (r.object && on_page(fig, r.object))
            any = true;
        else
            r.restart = 1;
    }
    return any;
}

bool timers_any_away_from(Figure* fig, double value)
{
    if (!timers_refresh(fig))
        return false;
    for (int32_t i = 0; i < fig->timer_count; ++i) {
        FigObject* timer = registrations(fig)[i].object;
        const NumberValue* shown = timer && on_page(fig, timer) ? obj_number_value(timer) : nullptr;
        if (shown && shown->value != value)
            return true;
    }
    return false;
}

int timers_set_all(Figure* fig, double value)
{
    if (!timers_refresh(fig) || !std::isfinite(value))
        return 0;
    for (int32_t i = 0; i < fig->timer_count; ++i) {
        TimerRegistration& r = registrations(fig)[i];
        if (r.object && on_page(fig, r.object)) {
            obj_set_number_value(r.object, value);
            // Without the restart the next tick would compute from the old base and overwrite the
            // value just set.
            r.restart = 1;
        }
    }
    return 1;
}

int timer_set_value(double value, FigObject* timer, Figure* fig)
{
    // The refresh comes before the registration, so any compaction is over and the find below is
    // sure to succeed.
    if (!fig || !timer_is_timer_number(timer) || !std::isfinite(value) || !timers_refresh(fig) ||
        !timer_register(timer, fig))
        return 0;
    NumberValue* record = obj_number_value(timer);
    record->value = value;
    record->status = NUMBER_ORDINARY;
    obj_mark_changed(timer);
    find(fig, timer)->restart = 1;
    return 1;
}

int timers_tick(Figure* fig, double now)
{
    if (!fig || !timers_refresh(fig))
        return -1;
    follow_setting(fig);
    if (fig->timer_run_mode == TIMER_STOP)
        return 0;
    FigObject* skipped = edited_timer(fig);
    int changed = 0;
    for (int32_t i = 0; i < fig->timer_count; ++i) {
        TimerRegistration& r = registrations(fig)[i];
        if (!r.object) {
            // Compaction waits for the next refresh because this loop is still indexing the array.
            fig->timers_compact = 1;
            continue;
        }
        if (!on_page(fig, r.object) || r.object == skipped || obj_is_timer_frozen(fig, r.object)) {
            r.restart = 1;
            continue;
        }
        // This tick only takes the base and leaves the number as it is; a shown 7.4 gives base 7,
        // and counting goes on from there.
        if (r.restart || fig->timer_run_mode == TIMER_START) {
            r.base_time = now;
            r.restart = 0;
            r.base_value = std::floor(current_value(r.object));
            continue;
        }
        // A clock that stands still or runs backwards leaves the number alone.
        if (now - r.base_time <= 0)
            continue;
        // With base time 1000, base value 5 and now 3500 this is floor(2.5 + 5) = 7. Working from
        // the base keeps rounding from piling up and makes the result independent of the tick
        // rate.
        const double value = std::floor((now - r.base_time) * 0.001 + r.base_value);
        if (value != current_value(r.object) && obj_set_number_value(r.object, value))
            changed = 1;
    }
    // TIMER_START lasts for one tick, in which the timers that were not skipped took their base;
    // left in place, it would rebase them at each tick and they would never advance.
    fig->timer_run_mode = TIMER_RUN;
    return changed;
}

int timers_write_state(char** out, Figure* fig)
{
    if (!out || !fig)
        return 0;
    *out = nullptr;
    if (!timers_refresh(fig) || !fig->timer_count)
        return 1;
    TextBuf text = {};
    bool ok = buf_append("timerMode=", &text) && buf_append(mode_word(fig->timer_run_mode), &text);
    for (int32_t i = 0; ok && i < fig->timer_count; ++i) {
        FigObject* timer = registrations(fig)[i].object;
        double value = 0.0;
        // A timer without an id is left out, as no reader could match it to an object.
        if (!timer || timer->id == 0 || !obj_get_value(timer, &value))
            continue;
        char number[512];
        ok = buf_append(",(", &text) && append_int(timer->id, &text) && buf_append(",", &text) &&
             io_format_number(value, nullptr, number) && buf_append(number, &text) && buf_append(")", &text);
    }
    if (!ok) {
        // The partial text is dropped, and *out is still null from above.
        buf_free(&text);
        return 0;
    }
    *out = buf_detach(&text);
    return 1;
}

int timers_read_state(const char* text, Figure* fig)
{
    if (!fig)
        return 0;
    if (!text)
        return 1;
    if (const char* mode = std::strstr(text, "timerMode")) {
        mode += std::strlen("timerMode");
        if (*mode == '=')
            ++mode;
        // Any word other than stop or start means run, and a text without "timerMode" leaves the
        // mode as it was. The next tick still applies follow_setting to the result.
        fig->timer_run_mode = std::strncmp(mode, "stop", 4) == 0    ? TIMER_STOP
                              : std::strncmp(mode, "start", 5) == 0 ? TIMER_START
                                                                     : TIMER_RUN;
    }
    if (!timers_refresh(fig) || !fig->timer_count)
        return 1;
    for (const char* p = text;;) {
        const char* open = std::strchr(p, '(');
        const char* comma = open ? std::strchr(open, ',') : nullptr;
        const char* close = comma ? std::strchr(comma, ')') : nullptr;
        int32_t id = 0;
        double value = 0.0;
        const char* stop = nullptr;
        // Each number must end by its delimiter: in "(12,3.5)" the id 12 stops at the comma and
        // 3.5 at the bracket. Running out of groups ends here too, which is why this returns 1;
        // groups read earlier stay applied.
        if (!close || !act_read_int(open + 1, ACT_INT_DECIMAL, &id, &stop) || stop > comma ||
            !act_read_double(comma + 1, &value, &stop) || stop > close)
            return 1;
        // An id with no registered timer is passed over and reading goes on.
        if (TimerRegistration* r = find_id(fig, id)) {
            obj_set_number_value(r->object, value);
            r->restart = 1;
        }
        p = close + 1;
    }
}

void timers_clear(Figure* fig)
{
    if (!fig)
        return;
    mem_free_and_null(&fig->timers);
    fig->timer_count = 0;
    // Clearing this makes the next refresh scan the object list again, even when its count has not
    // changed.
    fig->timers_built = 0;
    fig->timers_compact = 0;
}
