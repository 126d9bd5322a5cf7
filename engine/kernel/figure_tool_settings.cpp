/*
 * Releases the heap blocks held by the figure's tool settings, then resets the struct so that no
 * freed pointer stays behind.
 */
#include "kernel/figure.h"

#include "kernel/figure.h"
#include "kernel/util.h"

int fig_free_tool_settings(Figure* fig)
{
    if (!fig)
        return 0;
    FigToolSettings& settings = fig->tool_settings;
    mem_free(settings.media_name);
    mem_free(settings.model_name);
    for (char* text : settings.button_texts)
        mem_free(text);
    mem_free(settings.comparison);
    mem_free(settings.question_text);
    mem_free(settings.zone_text);
    mem_free(settings.sequence_text);
    // Comes after the frees, since it overwrites the pointers they need.
    settings = FigToolSettings{};
    return 1;
}
