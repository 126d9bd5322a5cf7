// Texts that exist before the program's entry runs and that the action
// editor, the style panel and the text editor share.
#pragma once

#include <QString>
#include <QStringList>

// The action-script model parser's patterns, as regular-expression texts.
#include "ui/models/action_patterns.h"

// The font-size choices, "8,9,10,...,96".
extern const char kFontSizes[];

// The font families offered by the style panel and the text editor: empty
// until the application fonts are loaded at start-up.
QStringList& fontFamilies();
