// Taking back what a construction tool has picked.
#pragma once

struct ToolRecord;

// Takes back the last picked input: releases the previews built from the
// inputs and then that input (deleting what only the tool held); step
// becomes 1 while inputs remain, else 0. 1 when an input was taken back; 0
// when nothing is picked or for null.
int tool_undo_pick(ToolRecord* record);
