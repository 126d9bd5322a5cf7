// Construction description keys: the "relation_" translation key that
// names how an object was built, which the user interface looks up in the
// string file of its language. The key comes from the kind, is replaced by
// the build subtype's key when the object has one, and for a few kinds the
// family chooses it from the kind data (its row's relation_key).
#pragma once

#include <cstdint>

struct FigObject;

// The key of a kind code built with a subtype (0 for none) before any kind
// data has its say: the subtype's key for a subtype in 1..112, else the
// kind's. A new copy that the caller frees; null when neither has one (or
// when memory runs out).
char* relation_key_for(int32_t kind, int32_t subtype);

// The key of the object: the one its family chooses from its kind data,
// else relation_key_for its kind and build subtype. A new copy that the
// caller frees; null for a null object, an object without a key (fractions,
// fraction zones, coordinate systems, a fraction text outside a fraction)
// or when memory runs out.
char* obj_relation_key(FigObject* obj);

// Calls visit once for every key that obj_relation_key can answer (kinds,
// subtypes and the keys the families choose), each key once, in a fixed
// order. Nothing for a null visitor.
void relation_keys_each(void (*visit)(const char* key, void* user), void* user);
