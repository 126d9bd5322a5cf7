// Creating macros and macro instances, and applying a macro to new inputs
// all or nothing.
#include <cstring>

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/trace.h"
#include "kernel/object_list.h"
#include "kernel/params.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/style_access.h"
#include "kernel/util.h"
#include "objects/action_kind.h"
#include "objects/action_script.h"
#include "objects/macro_kind.h"

namespace {

// The macro is made with no parents and its data still to be filled, so each creator must fill it
// and pass macro_builds before handing it out.
FigObject* new_macro(ObjectList* list)
{
    return obj_new(obj_record_size(sizeof(MacroData), KIND_MACRO), list, KIND_MACRO, 0, nullptr);
}

// The macro's recomputation builds its templates; an undefined macro is
// no macro at all.
bool macro_builds(FigObject* macro)
{
    return obj_recompute(macro) == 1 && macro->defined;
}

}  // namespace

// Builds a full candidate macro first and only then looks for an equal one, because
// macro_find_equal takes a macro to compare with. The result may therefore be an object that was
// already in the list. Null for a missing argument, a count below 1, or a macro that cannot be
// initialised or built.
FigObject* obj_create_macro_from_objects(ObjectList* list, int32_t input_count, FigObject* const* inputs,
                                         int32_t result_count, FigObject* const* results)
{
    if (!list || !inputs || !results || input_count < 1 || result_count < 1)
        return nullptr;
    FigObject* macro = new_macro(list);
    if (!macro)
        return nullptr;
    if (!macro_init_from_objects(macro, input_count, list, inputs, result_count, results) || !macro_builds(macro)) {
        // The candidate is already in the list, so failure has to delete it there, not just drop
        // the pointer.
        obj_delete(list, &macro, nullptr, nullptr);
        return nullptr;
    }
    if (obj_list_reuse_allowed(list)) {
        // With reuse allowed, the equal macro wins and the new one is deleted; otherwise
        // duplicates stay side by side.
        if (FigObject* found = macro_find_equal(list, macro)) {
            obj_delete_and_clear(list, nullptr, nullptr, &macro);
            return found;
        }
    }
    return macro;
}

// Builds a macro from its stored form: the text plus the indexes of inputs and results. Unlike
// obj_create_macro_from_objects, it does not search for an equal macro, so the same arguments give
// a new macro each time.
FigObject* obj_create_macro(ObjectList* list, const char* text, int32_t input_count, const int32_t* input_indexes,
                            int32_t result_count, const int32_t* result_indexes)
{
    if (!list || !text || !*text || input_count < 1 || result_count < 1 || !input_indexes || !result_indexes)
        return nullptr;
    // Indexes count from 1, so {1, 2} passes and {0, 2} is refused. This runs before the macro
    // exists, so a refusal leaves nothing to undo.
    for (int32_t i = 0; i < input_count; ++i)
        if (input_indexes[i] < 1)
            return nullptr;
    for (int32_t i = 0; i < result_count; ++i)
        if (result_indexes[i] < 1)
            return nullptr;
    FigObject* macro = new_macro(list);
    if (!macro)
        return nullptr;
    MacroData* d = obj_macro_data(macro);
    size_t length = std::strlen(text);
    // The macro gets its own copies of the text and both arrays; the caller keeps its own.
    d->text = str_dup(text);
    d->text_length = static_cast<int32_t>(length);
    d->input_count = input_count;
    d->result_count = result_count;
    d->input_indexes = static_cast<int32_t*>(mem_dup(input_indexes, sizeof(int32_t) * input_count));
    d->result_indexes = static_cast<int32_t*>(mem_dup(result_indexes, sizeof(int32_t) * result_count));
    // The copies are checked together, before macro_builds recomputes from them. The length test
    // refuses a text whose size does not fit the int32_t text_length.
    bool ok = d->text && length <= INT32_MAX && d->input_indexes && d->result_indexes && macro_builds(macro);
    if (!ok) {
        obj_delete(list, &macro, nullptr, nullptr);
        return nullptr;
    }
    return macro;
}

namespace {

// A line-like instance is drawn as its template is: line, ray or segment,
// over the same extent.
bool take_line_shape(FigObject* instance, FigObject* templ)
{
    LineData* to = obj_line_geometry(instance);
    if (!to)
        return true;
    LineData* from = obj_line_geometry(templ);
    if (!from)
        return false;
    to->mode = from->mode;
    to->extent = from->extent;
    return true;
}

// The template's name, script, parameters and own style, on the instance.
void take_template_texts(FigObject* instance, FigObject* templ)
{
    char* text = nullptr;
    if (obj_get_name(templ, &text))
        obj_set_name(instance, text);
    mem_free(text);
    // Reset after each free, so that a getter that fails without writing cannot leave the old
    // pointer to be freed a second time.
    text = nullptr;
    if (obj_get_script_text(templ, &text))
        obj_set_script_text(instance, text);
    mem_free(text);
    text = nullptr;
    if (obj_get_params_text(templ, &text))
        obj_set_params(text, instance);
    mem_free(text);
    if (obj_has_style(templ)) {
        ObjectStyle style;
        if (obj_get_style(templ, &style))
            obj_set_style(instance, &style);
    }
}

}  // namespace

// Makes the instance of one result. parents[0] is the macro and the inputs follow; index counts
// the results from 0. With copy set, a new instance also takes the template's texts and style.
FigObject* obj_create_macroinst(ObjectList* list, int32_t count, FigObject* const* parents, int32_t index,
                                int copy)
{
    if (!list || count < 1 || !obj_check_macro_instance_parents(parents, count))
        return nullptr;
    MacroData* d = obj_macro_data(parents[0]);
    // The templates must be built, and count includes the macro itself: a macro of 2 inputs needs
    // count 3, and with 4 results index runs from 0 to 3.
    if (!d || !d->inputs || !d->results || count != d->input_count + 1 || d->result_count < 1 || index < 0 ||
        index >= d->result_count)
        return nullptr;
    FigObject* templ = d->results[index];
    int32_t kind = 0;
    // The instance's kind and data size come from the template, so one macro can yield instances
    // of different kinds.
    size_t size = 0;
    if (!obj_instance_kind_for(templ, templ, &kind, &size) || !obj_kind_is_macro_instance(kind))
        return nullptr;
    BuildParams params = {};
    // Results of one macro share the same parents, so the index goes into the search to tell them
    // apart: results 0 and 1 may both be of the same kind.
    params.macro_result_index = index;
    // A found instance is returned as it is; the template's shape and texts are not applied to it
    // again.
    if (FigObject* found = obj_find_reusable(list, count, parents, kind, 0, &params))
        return found;
    FigObject* obj = obj_new(obj_record_size(size, kind), list, kind, count, parents);
    if (!obj)
        return nullptr;
    bool ok = obj_set_macro_result_index(obj, index) == 1;
    if (ok && obj_is_polygon(obj))
        obj_recompute(obj);
    ok = ok && take_line_shape(obj, templ);
    ok = ok && (!obj_is_trace(obj) || obj_init_macro_trace(obj, templ) == 1);
    if (!ok) {
        obj_delete(list, &obj, nullptr, nullptr);
        return nullptr;
    }
    if (copy)
        take_template_texts(obj, templ);
    return obj;
}

// ---- Applying a macro ----------------------------------------------------------------------

namespace {

// Working state of one obj_apply_macro call. instances and fresh run parallel to the macro's
// results, and the later steps use fresh to leave reused instances' contents alone.
struct Application {
    ObjectList* list;
    FigObject* macro;
    MacroData* data;
    FigObject** instances;  // one per result
    uint8_t* fresh;         // 1 where this application made the instance
    FigObject** actions;    // the action objects made for new instances
    int32_t action_count;
};

// Frees only the arrays; the objects they point to stay in the list.
void application_free(Application* a)
{
    mem_free(a->instances);
    mem_free(a->fresh);
    mem_free(a->actions);
}

// Undoes a partial application: instances that were there before are kept, and the null entries
// after the point of failure are skipped.
void delete_fresh(Application* a)
{
    for (int32_t i = 0; i < a->data->result_count; ++i)
        if (a->fresh[i] && a->instances[i])
            obj_delete(a->list, &a->instances[i], nullptr, nullptr);
}

// Stops at the first result that cannot be made and leaves the cleanup to the caller, which calls
// delete_fresh.
bool make_instances(Application* a, FigObject* const* parents, int32_t count)
{
    for (int32_t i = 0; i < a->data->result_count; ++i) {
        int32_t before = a->list->count;
        a->instances[i] = obj_create_macroinst(a->list, count, parents, i, 1);
        // obj_create_macroinst does not tell a found instance from a new one, so growth of the
        // list does: 10 objects before and 11 after means new, 10 and 10 means reused.
        a->fresh[i] = a->list->count != before ? 1 : 0;
        if (!a->instances[i])
            return false;
        if (obj_is_macro_number(a->instances[i]))
            obj_set_decimals(a->instances[i], 2);
    }
    return true;
}

void take_text_or_view_size(FigObject* instance, FigObject* templ)
{
    double w = 0, h = 0;
    if (obj_traits(templ) & TRAIT_TEXT) {
        char* content = nullptr;
        if (obj_get_text_size(templ, &w, &h))
            obj_set_text_size(instance, w, h);
        if (obj_get_text_content(templ, &content))
            obj_set_text_content(instance, content);
        mem_free(content);
    } else if (obj_is_dataview(templ) && obj_get_dataview_size(templ, &w, &h)) {
        obj_set_dataview_size(instance, w, h);
    }
}

// References between results become references between their instances.
void link_references(Application* a, int32_t i)
{
    FigObject* templ = a->data->results[i];
    for (int32_t r = 0; r < obj_reference_count(templ); ++r) {
        const ReferenceEntry& entry = obj_references(templ)[r];
        for (int32_t j = 0; j < a->data->result_count; ++j) {
            if (entry.target != a->data->results[j])
                continue;
            // A link that exists is not added twice, which matters because reused instances pass
            // here too.
            if (obj_find_reference_slot(a->instances[i], a->instances[j], nullptr))
                continue;
            int32_t slot = entry.slot;
            obj_add_reference(a->instances[j], a->instances[i], &slot);
        }
    }
}

// The template's action objects, made again on the new instance.
bool make_actions(Application* a, int32_t i)
{
    FigObject* templ = a->data->results[i];
    for (int32_t k = 0; k < templ->dependent_count; ++k) {
        FigObject* dep = templ->dependents[k];
        if (!obj_is_action(dep))
            continue;
        FigObject* action = obj_create_action(a->list, a->instances[i]);
        // An action that cannot be created is skipped; only failure to record one ends the loop.
        if (!action)
            continue;
        char* script = nullptr;
        if (act_get_action_script(dep, &script))
            act_set_action_script(action, script);
        mem_free(script);
        if (!ptr_list_append(&a->action_count, &a->actions, action))
            return false;
    }
    return true;
}

}  // namespace

// Applies the macro to the inputs: 1 when every result has an instance, else 0 with the new
// instances deleted. The order matters: instances first, then contents and references, then
// actions, and placement last, when everything exists.
int obj_apply_macro(ObjectList* list, FigObject* macro, int32_t input_count, FigObject* const* inputs,
                    const MacroPlacement* placement)
{
    MacroData* d = obj_macro_data(macro);
    if (!list || !d || !inputs || input_count < 1 || d->result_count < 1)
        return 0;
    Application a = {list, macro, d, nullptr, nullptr, nullptr, 0};
    // One slot more than the inputs, for the macro in front: 3 inputs give 4 parents.
    // obj_create_macroinst refuses an input_count that differs from the macro's own.
    FigObject** parents =
        static_cast<FigObject**>(mem_alloc_zeroed(sizeof(FigObject*) * (static_cast<size_t>(input_count) + 1)));
    a.instances = static_cast<FigObject**>(mem_alloc_zeroed(sizeof(FigObject*) * d->result_count));
    a.fresh = static_cast<uint8_t*>(mem_alloc_zeroed(static_cast<size_t>(d->result_count)));
    bool ok = parents && a.instances && a.fresh;
    if (ok) {
        parents[0] = macro;
        std::memcpy(parents + 1, inputs, sizeof(FigObject*) * input_count);
        ok = make_instances(&a, parents, input_count + 1);
        if (!ok)
            delete_fresh(&a);
    }
    mem_free(parents);
    if (!ok) {
        application_free(&a);
        return 0;
    }
    // Contents go to new instances only, but references are linked for reused ones as well, as
    // they may lack a link to a new one.
    for (int32_t i = 0; i < d->result_count; ++i) {
        if (a.fresh[i])
            take_text_or_view_size(a.instances[i], d->results[i]);
        link_references(&a, i);
    }
    for (int32_t i = 0; i < d->result_count; ++i)
        if (a.fresh[i])
            make_actions(&a, i);
    // The callback sees every instance, with 0 for a reused one, and then the recorded actions,
    // always as new.
    if (placement && placement->place) {
        for (int32_t i = 0; i < d->result_count; ++i)
            placement->place(a.instances[i], a.fresh[i], placement->data);
        for (int32_t k = 0; k < a.action_count; ++k)
            placement->place(a.actions[k], 1, placement->data);
    }
    application_free(&a);
    return 1;
}
