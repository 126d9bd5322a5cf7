// The document the document benchmarks share, and the raw XML parse that
// their figures are measured against.
#pragma once

#include <cstdint>

struct DocRecord;

// A creator's document of at least `objects` figure objects (free points,
// free numbers, segments, midpoints and distances spread over several
// layers and pages) and 1 MiB of images; null when it cannot be built.
// Free it with doc_delete.
DocRecord* bench_document_build(int32_t objects);

// Parses the text with Expat and handlers that only count elements: the
// number of elements, or -1 when the text is not well-formed.
int64_t bench_expat_count_elements(const char* text, int32_t length);
