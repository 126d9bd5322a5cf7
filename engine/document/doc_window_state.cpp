/*
 * Answers the host window's questions about pages, palette and sequence states, with 0 or false
 * for a null document, and starts or pauses the animations.
 */
#include "document/doc_window_state.h"

#include "document/doc_record.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "kernel/figure.h"
#include "kernel/figure_settings.h"
#include "tools/animated_objects.h"

bool doc_has_several_pages(DocRecord* doc)
{
    return doc && doc_page_count(doc) > 1;
}

int32_t doc_get_page_style_palette(DocRecord* doc)
{
    return doc && page_get_style_palette(doc) == 1 ? 1 : 0;
}

uint32_t doc_get_sequence_record_state(DocRecord* doc)
{
    return doc ? static_cast<uint32_t>(doc->record_state) : 0;
}

uint32_t doc_get_sequence_play_state(DocRecord* doc)
{
    return doc ? static_cast<uint32_t>(doc->play_state) : 0;
}

int doc_set_animation_running(DocRecord* doc, int32_t run)
{
    if (!doc || !doc->figure)
        return 0;
    // Stopping leaves the state paused rather than stopped, and the timers are switched together
    // with the animations.
    doc->figure->animation_state = run ? ANIMATION_STARTING : ANIMATION_PAUSED;
    fig_set_timer_mode(doc->figure, run ? 1 : 0);
    return 1;
}
