// Taking back what a construction tool has picked.
#pragma once

struct ToolRecord;

// Takes back the last picked input: gives back media a preview changed,
// releases every preview, the candidate and then that input (deleting what
// only the tool held), clears the hint; step becomes 1 while inputs remain,
// else 0, and the macro input and output tools keep their lists in step
// with the inputs; then the host's tool-changed callback runs. 1 when an
// input was taken back; 0 when nothing was picked (the previews and the
// candidate are released and the host told all the same), when the macro
// instantiation tool (84) gave back the only input, the macro a macro
// button handed in (its pending flag set), or for null.
int tool_undo_pick(ToolRecord* record);
