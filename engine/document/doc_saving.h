// What a document record needs once its file has been written.
#pragma once

struct DocRecord;

// Makes every page's current azimuth and elevation its reset angles, so
// that the file just written and the record agree on where each page's
// view starts. 1, or 0 for null (a document without pages answers 1).
int doc_reset_page_views(DocRecord* doc);
