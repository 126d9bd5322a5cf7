// The text module's services. Texts and their markup arrive with their own
// module; until then a text reads as empty.

#include "objects/text_services.h"

#include "kernel/figure.h"
#include "kernel/util.h"

static void clear_text_out(char** out)
{
    if (out)
        *out = nullptr;
}

int txt_get_text(Figure* /*fig*/, char** out, FigObject* /*obj*/, int /*flag*/)
{
    clear_text_out(out);
    return 0;
}

int txt_get_plain_text(FigObject* /*obj*/, char** out, Figure* /*fig*/)
{
    clear_text_out(out);
    return 0;
}

int txt_get_stored_text(Figure* /*fig*/, FigObject* /*obj*/, char** out)
{
    clear_text_out(out);
    return 0;
}

int txt_set_plain_text(Figure* /*fig*/, const char* /*plain*/, FigObject* /*obj*/)
{
    return 0;
}

int txt_get_font_style(FigObject* /*obj*/, Figure* fig, char** face, char** style, double* size)
{
    return txt_get_default_font(fig, face, style, size);
}

int txt_get_default_font(Figure* fig, char** face, char** style, double* size)
{
    return fig_get_default_font(fig, face, style, size);
}

int txt_measure_text(Figure* /*fig*/, double* out_w, double* out_h, const char* /*sample*/, const char* /*face*/,
                     const char* /*style*/, double /*size*/)
{
    if (out_w)
        *out_w = 0.0;
    if (out_h)
        *out_h = 0.0;
    return 0;
}

int txt_make_markup(Figure* /*fig*/, const char* /*plain*/, const char* /*face*/, const char* /*style*/,
                    double /*size*/, char** out)
{
    clear_text_out(out);
    return 0;
}

int txt_markup_is_empty(const char* markup)
{
    return !markup || !*markup ? 1 : 0;
}

int txt_shown_value(Figure* /*fig*/, NumberValue* out, FigObject* /*obj*/)
{
    if (out)
        *out = NumberValue{};
    return 0;
}

bool txt_is_editing(Figure* fig)
{
    return fig_text_is_editing(fig);
}

int txt_end_edit(Figure* fig)
{
    if (!fig)
        return 0;
    fig->edit_text = nullptr;
    return 1;
}

int txt_apply_edit(Figure* fig)
{
    return fig ? 1 : 0;
}
