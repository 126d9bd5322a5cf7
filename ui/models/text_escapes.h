// The escapes of user text that the user interface writes into the
// document's own text forms (the multiple-choice text, layer and object
// names). Each changes its argument in place and returns it, so calls chain.
// The figure text's escapes in the engine are another form.
#pragma once

#include <QString>

// "&", then "<", then ">" become "&amp;", "&lt;", "&gt;": the ampersands of
// the entities made by the later steps are not escaped again.
QString& escapeHtml(QString& text);
// "&lt;", then "&gt;", then "&amp;" become "<", ">", "&": "&amp;lt;" gives
// "&lt;", which reverses escapeHtml exactly.
QString& unescapeEntities(QString& text);
// Every backslash is doubled, then every double quote gets a backslash.
QString& escapeQuotedText(QString& text);
// Every backslash-quote pair becomes a quote, then every backslash pair one
// backslash; reverses escapeQuotedText exactly.
QString& unescapeQuotedText(QString& text);
// Removes every "<br/>", then "<br>", then "<tab/>", then "<tab>"
// (case-sensitive).
QString& stripBreakTags(QString& text);
