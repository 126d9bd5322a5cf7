/*
 * Keeps one font-family list, empty at first and shared by reference.
 */
#include "process_constants.h"

const char kFontSizes[] = "8,9,10,12,14,16,18,20,24,28,32,36,40,44,48,54,60,66,72,80,88,96";

QStringList& fontFamilies()
{
    static QStringList families;
    return families;
}
