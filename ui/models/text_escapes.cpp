/*
 * Converts user text to and from its escaped forms by whole-string replacements, where the order
 * of the chained calls decides whether a round trip gives back the same text.
 */
#include "text_escapes.h"

QString& escapeHtml(QString& text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

QString& unescapeEntities(QString& text)
{
    return text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

QString& escapeQuotedText(QString& text)
{
    // Doubling the backslashes first leaves those added before quotes single: \" becomes \\\",
    // three backslashes and the quote.
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
}

QString& unescapeQuotedText(QString& text)
{
    return text.replace(QLatin1String("\\\""), QLatin1String("\"")).replace(QLatin1String("\\\\"), QLatin1String("\\"));
}

QString& stripBreakTags(QString& text)
{
    for (const char* tag : { "<br/>", "<br>", "<tab/>", "<tab>" })
        text.remove(QLatin1String(tag));
    return text;
}
