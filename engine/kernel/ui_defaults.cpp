#include "ui_defaults.h"

#include "util.h"

namespace {

// Constant-initialised: the values hold before any code of the program runs.
constexpr UiDefaults kInitialDefaults = {1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, nullptr};

UiDefaults g_ui_defaults = kInitialDefaults;

}  // namespace

UiDefaults* ui_defaults(void)
{
    return &g_ui_defaults;
}

int ui_defaults_init(void)
{
    str_free(&g_ui_defaults.choice_text);
    g_ui_defaults = kInitialDefaults;
    return 1;
}

int ui_defaults_set_choice_text(const char* text)
{
    return str_assign(&g_ui_defaults.choice_text, text);
}
