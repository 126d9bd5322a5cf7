// The style words of question and table fonts: "bold", "italic",
// "underline", "righttoleft" and an alignment word, joined by "|". A word is
// present when the text contains it.
#pragma once

#include <cstdint>

// Whether the style words name the style: 1 when the text contains the word,
// 0 otherwise and for null.
int style_words_bold(const char* words);
int style_words_italic(const char* words);
int style_words_underline(const char* words);
int style_words_right_to_left(const char* words);
// 0 for null or when the text names "alignment_left"; else 2 for
// "alignment_right", 1 for "alignment_center", 3 for "alignment_justify",
// else 0 (tested in that order).
int32_t style_words_alignment(const char* words);
// A new text of the style words joined by "|" in the order bold, italic,
// underline, righttoleft, then the alignment word (none for left or codes
// outside 1-3); "" when nothing is set. Null when memory runs out.
char* style_words_build(int bold, int italic, int underline, int right_to_left, int32_t alignment);
