#include "kernel/params.h"

#include "kernel/keyvalue.h"
#include "kernel/object.h"

int obj_get_params_text(const FigObject* obj, char** out)
{
    if (out)
        *out = nullptr;
    if (!obj || !out)
        return 0;
    if (!obj->properties)
        return 1;
    return kv_get_text(obj->properties, out);
}

int obj_set_params(const char* text, FigObject* obj)
{
    if (!obj)
        return 0;
    if (!text || !*text) {
        kv_free(&obj->properties);
        return 1;
    }
    if (!obj->properties && !(obj->properties = kv_new()))
        return 0;
    if (!kv_set_text(obj->properties, text)) {
        kv_free(&obj->properties);
        return 0;
    }
    return 1;
}
