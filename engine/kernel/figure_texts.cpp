/*
 * Answers both whole-figure text requests from their arguments alone, without reading the figure.
 */
#include "kernel/figure_texts.h"

int fig_set_texts_rtl(Figure* fig, int /*flag*/)
{
    return fig ? 1 : 0;
}

int fig_relayout_texts(Figure* fig, int* out_changed)
{
    if (out_changed)
        *out_changed = 0;
    return fig && out_changed ? 1 : 0;
}
