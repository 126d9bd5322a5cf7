#include "document/fig_text.h"

#include "document/doc_record.h"
#include "formats/io_dynpaste.h"
#include "formats/io_figure.h"
#include "formats/io_figure_text.h"
#include "kernel/dynpaste_list.h"
#include "kernel/figure.h"
#include "kernel/figure_queries.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "tools/tool_activate.h"

namespace {

// The figure's own capture mark, or the capture state of its document.
bool capturing(Figure* fig)
{
    return fig_is_capturing(fig) || (fig->document && fig->document->record_state == 2);
}

int32_t object_count(Figure* fig)
{
    return fig->objects ? fig->objects->count : 0;
}

}  // namespace

int fig_read_request_init(FigureReadRequest* request)
{
    if (!request)
        return 0;
    *request = FigureReadRequest{};
    return 1;
}

int fig_read_request_free(FigureReadRequest* request)
{
    if (!request)
        return 0;
    mem_free(request->text);
    mem_free(request->result_name);
    *request = FigureReadRequest{};
    return 1;
}

int fig_read_options_init(FigureReadOptions* options, const FigureReadRequest* request)
{
    if (!options)
        return 0;
    *options = FigureReadOptions{};
    if (!request)
        return 0;
    options->layer_remap = request->layer_map;
    options->put_on_active_layer = request->layer_map ? 0 : request->put_on_active_layer;
    if (request->offset_present) {
        options->offset_present = 1;
        options->offset_x = request->offset_x;
        options->offset_y = request->offset_y;
    }
    if (request->text) {
        char* name = str_dup(request->text);
        if (!name) {
            *options = FigureReadOptions{};
            return 0;
        }
        options->name_in = name;
    }
    return 1;
}

int fig_read_options_free(FigureReadOptions* options)
{
    if (!options)
        return 0;
    // The name given to the read is the copy made by fig_read_options_init.
    mem_free(const_cast<char*>(options->name_in));
    mem_free(options->name_out);
    *options = FigureReadOptions{};
    return 1;
}

int fig_merge_text(FigureReadRequest* request, Figure* fig, int32_t length, const char* text)
{
    if (!request || !fig || !text || request->result_name || capturing(fig))
        return 0;
    fig_activate_tool(nullptr, fig, TOOL_CMD_POINTER);
    FigureReadOptions options;
    if (!fig_read_options_init(&options, request))
        return 0;
    int32_t count_before = object_count(fig);
    int read = io_read_figure(fig, length, text, &options);
    if (read) {
        request->result_name = options.name_out;
        options.name_out = nullptr;
        // A text written by hand names no identifiers and may leave out the
        // records that carry them. They are given now, with the fill such a
        // record brings, as the first undo step would give them, so that
        // undoing that step brings back the figure exactly as it was read.
        obj_list_assign_missing_ids(fig->objects);
        int32_t at = 0;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            if (at++ >= count_before)
                io_fill_unattributed(obj);
    }
    fig_read_options_free(&options);
    if (object_count(fig) != count_before && fig->event_hooks.objects_changed_after_read)
        fig->event_hooks.objects_changed_after_read(fig);
    return read;
}

int fig_paste_snapshots(FigureReadRequest* request, Figure* fig)
{
    if (!request || !fig || request->text || request->result_name || capturing(fig))
        return 0;
    fig_activate_tool(nullptr, fig, TOOL_CMD_POINTER);
    FigureReadOptions options;
    if (!fig_read_options_init(&options, request))
        return 0;
    int32_t count_before = object_count(fig);
    int pasted = dynpaste_apply(fig, &options);
    fig_read_options_free(&options);
    if (object_count(fig) != count_before && fig->event_hooks.objects_changed_after_read)
        fig->event_hooks.objects_changed_after_read(fig);
    return pasted;
}

int fig_write_text(const FigureWriteOptions* options, Figure* fig, int32_t* out_length, char** out_text)
{
    return io_write_figure(nullptr, options, fig, out_length, out_text);
}

int fig_write_selection_text(Figure* fig, int32_t* out_length, char** out_text)
{
    if (out_length)
        *out_length = 0;
    if (out_text)
        *out_text = nullptr;
    if (!fig || !out_length || !out_text)
        return 0;
    // The displays noted by an earlier copy must not outlive it.
    fig_snapshots_free(&fig->snapshots);
    if (capturing(fig) || fig->current_tool != TOOL_CMD_POINTER)
        return 0;
    FigureWriteOptions options = {};
    options.selection_only = 1;
    if (!io_write_figure(nullptr, &options, fig, out_length, out_text))
        return 0;
    // What the dynamic paste re-creates; a text it cannot note leaves
    // nothing to re-create but is still copied.
    dynpaste_collect(*out_text, fig, *out_length);
    return 1;
}
