// The text of the hint that the pointer tools show beside the pointer: the
// hint's key looked up in the document's string catalogue, its numbered
// placeholders filled from the hint's texts.
#pragma once

struct DocRecord;
struct HoverHint;

// The finished hint text, in a buffer that every call reuses (valid until
// the next call; the caller copies what it keeps). The hint's arguments are
// its placeholder texts, one per line: "${n}" or "${n:word}" in the
// catalogue text takes line n (counted from 0). Null without a hint, a key,
// a document or a catalogue entry for the key, for a placeholder without
// its closing brace or its line, or when memory runs out.
const char* hint_text(const HoverHint* hint, DocRecord* doc);
