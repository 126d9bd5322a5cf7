#include "process_constants.h"

const char kWordPattern[] = R"((\w+))";
const char kQuotedTextPattern[] = R"re("(([^\\"]|\\"|\\\\)*)")re";
const char kParameterNamePattern[] = R"([\w\d $@]*)";
const char kFontSizes[] = "8,9,10,12,14,16,18,20,24,28,32,36,40,44,48,54,60,66,72,80,88,96";

QString keyValuePattern()
{
    return QLatin1String(kWordPattern) + QLatin1Char('=') + QLatin1String(kQuotedTextPattern);
}

QStringList& fontFamilies()
{
    static QStringList families;
    return families;
}
