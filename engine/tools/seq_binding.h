// The binding block of a played sequence: which live object stands for
// each capture number of the current stage text and for each object
// identifier of the sequence, the objects parsed from the last stage text,
// and the snapshots the player restores. The block hangs off the figure's
// sequence block and goes with it; the binding itself is done by
// document/seq_bind.h.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

struct Figure;
struct FigObject;
struct ObjectList;
struct SequenceState;

struct SeqBinding {
    // Capture number of the current stage text -> live object. Numbers
    // are at least 1; a stage may leave numbers of the previous stage in
    // it until the map is emptied.
    std::map<int32_t, FigObject*> numbers;
    // Object identifier -> live object, filled while the sequence is
    // prepared and matched.
    std::map<int32_t, FigObject*> identifiers;
    // The identifiers of the identifier map when the first stage was
    // applied: objects the sequence found, rather than brought.
    std::vector<int32_t> identifier_list;
    // Identifiers set aside for matching when the area was snapshot: tried
    // last, in this order, for numbers nothing else binds.
    std::vector<int32_t> area_identifiers;
    // The objects read from the last parsed stage text (not in the figure),
    // and the same objects by capture number (entry n - 1 is number n).
    ObjectList* parsed = nullptr;
    std::vector<FigObject*> number_array;
    // Copies of the sequence's objects: after preparation (0) and when play
    // was pressed from the start (1).
    ObjectList* snapshots[2] = {};
};

// The figure's binding block, made empty on first use: null without a
// figure or sequence block, or when memory runs out.
SeqBinding* seq_binding(Figure* fig);
// The block when it exists, else null (nothing is made).
SeqBinding* seq_binding_if_any(const Figure* fig);
// Frees the parsed objects and the number array: the block has no parsed
// stage afterwards. Nothing for null.
void seq_binding_free_parsed(SeqBinding* b);
// Frees the block with its parsed objects and snapshots and clears the
// holder. Nothing for null.
void seq_binding_free(SeqBinding** holder);
// An object leaves the figure: every map entry naming it goes. Nothing for
// null.
void seq_binding_forget(SeqBinding* b, const FigObject* obj);
