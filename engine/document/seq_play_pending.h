// What the play overlay needs of the sequence player until the player
// lands: its requests and the position of its virtual pointer.
#pragma once

#include <cstdint>

struct Figure;

// Asks the player of the figure for request 0 stop, 1 load, 2 play, 3 pause
// or 4 finish on the sequence with that number. 1 when done; 0 when no
// sequence object has that number.
int seq_control(Figure* fig, int32_t request, int32_t number);
// The virtual pointer in world units: 1 with it while a sequence is
// loaded; 0 otherwise (outputs untouched).
int seq_pointer_position(const Figure* fig, double* x, double* y);
