// Reading and building the style words of question and table fonts.

#include "objects/style_words.h"

#include <cstring>

#include "kernel/util.h"

namespace {

// Tests a font's style text for known words and builds such a text from flags. The readers search
// for plain substrings, so the order of the words and the separators between them do not matter.
// The builder writes the words that the readers look for, so flags and an alignment from 0 to 3
// survive a round trip.
bool contains(const char* text, const char* word)
{
    return text && std::strstr(text, word);
}

}  // namespace

int style_words_bold(const char* words)
{
    return contains(words, "bold") ? 1 : 0;
}

int style_words_italic(const char* words)
{
    return contains(words, "italic") ? 1 : 0;
}

int style_words_underline(const char* words)
{
    return contains(words, "underline") ? 1 : 0;
}

int style_words_right_to_left(const char* words)
{
    return contains(words, "righttoleft") ? 1 : 0;
}

int32_t style_words_alignment(const char* words)
{
    if (!words || contains(words, "alignment_left"))
        return 0;
    if (contains(words, "alignment_right"))
        return 2;
    if (contains(words, "alignment_center"))
        return 1;
    if (contains(words, "alignment_justify"))
        return 3;
    return 0;
}

char* style_words_build(int bold, int italic, int underline, int right_to_left, int32_t alignment)
{
    static const char* const alignments[] = {nullptr, "alignment_center", "alignment_right", "alignment_justify"};
    const char* words[5] = {bold ? "bold" : nullptr, italic ? "italic" : nullptr,
                            underline ? "underline" : nullptr, right_to_left ? "righttoleft" : nullptr,
                            alignment >= 1 && alignment <= 3 ? alignments[alignment] : nullptr};
    char* text = str_dup("");
    for (const char* word : words) {
        if (!text || !word)
            continue;
        // The separator goes only before a word that follows another. A failed append frees the
        // text, and the null then skips the remaining words and becomes the answer.
        if ((*text && !str_append(&text, "|")) || !str_append(&text, word))
            str_free(&text);
    }
    return text;
}
