// The escapes of the texts the user interface writes into the document's
// own forms: each reverses exactly, whatever mix of quotes, backslashes and
// entities a text holds.
#include <gtest/gtest.h>

#include <random>

#include "qt_print.h"
#include "ui/models/text_escapes.h"

namespace {

// A text drawn from the characters the escapes treat specially, plus a
// plain letter and a non-Latin one, so that runs of them meet in every order.
QString randomText(std::mt19937& random)
{
    static const QString alphabet = QStringLiteral("\\\"&;ltgamp<>a\u00e9");
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> pick(0, alphabet.size() - 1);
    QString text;
    for (int n = length(random); n > 0; --n)
        text += alphabet.at(pick(random));
    return text;
}

TEST(TextEscapes, QuotedTextComesBackUnchanged)
{
    std::mt19937 random(20261215);
    for (int i = 0; i < 5000; ++i) {
        const QString original = randomText(random);
        QString text = original;
        escapeQuotedText(text);
        EXPECT_EQ(unescapeQuotedText(text).toStdString(), original.toStdString());
    }
}

TEST(TextEscapes, EntitiesComeBackUnchanged)
{
    std::mt19937 random(7);
    for (int i = 0; i < 5000; ++i) {
        const QString original = randomText(random);
        QString text = original;
        EXPECT_EQ(unescapeEntities(escapeHtml(text)).toStdString(), original.toStdString());
    }
}

TEST(TextEscapes, TheFixedCasesReadAsWritten)
{
    const struct {
        const char* text;
        const char* escaped;
    } quoted[] = {
        { "\\\"", "\\\\\\\"" },
        { "say \"hi\"", "say \\\"hi\\\"" },
        { "C:\\dir\\", "C:\\\\dir\\\\" },
        { "", "" },
    };
    for (const auto& c : quoted) {
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(escapeQuotedText(text).toStdString(), c.escaped);
        EXPECT_EQ(unescapeQuotedText(text).toStdString(), c.text);
    }
    QString entity = QStringLiteral("&amp;lt;");
    EXPECT_EQ(unescapeEntities(entity).toStdString(), "&lt;");
}

}  // namespace
