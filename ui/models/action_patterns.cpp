#include "action_patterns.h"

const char kWordPattern[] = R"((\w+))";
const char kQuotedTextPattern[] = R"re("(([^\\"]|\\"|\\\\)*)")re";
const char kParameterNamePattern[] = R"([\w\d $@]*)";

QString keyValuePattern()
{
    return QLatin1String(kWordPattern) + QLatin1Char('=') + QLatin1String(kQuotedTextPattern);
}
