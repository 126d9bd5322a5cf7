// Instrument scene slots and the light description reader.
#include "render/instrument_models.h"

#include <cstring>

#include <expat.h>

#include "render/gl_camera.h"
#include "render/gl_solid.h"
#include "render/model_scene.h"
#include "render/scene_numbers.h"

namespace {

// Keeps the process-wide instrument scenes and fills the shared OpenGL light table from an XML
// description. instruments_load runs scene_read for the empty slots, then passes the light text to
// instruments_read_lights, which drives expat with three callbacks sharing one LightRead. The
// start handler sets the context, the text handler stores numbers by that context, and the end
// handler steps back to the parent. A filled slot is not replaced, so a pointer from
// instruments_scene holds until instruments_free.
ModelScene* g_slots[INSTRUMENT_SLOT_COUNT] = {};

// The order matters twice: each value is one more than its word's index in kLightWords, and
// light_on_end treats everything from LIGHT_ON onwards as a child of a light.
enum LightWord : int32_t {
    LIGHT_NONE = 0,
    LIGHT_MATERIAL_SPECULAR,
    LIGHT_SHININESS,
    LIGHT_LIGHTS,
    LIGHT_LIGHT,
    LIGHT_ON,
    LIGHT_TYPE,
    LIGHT_POS_TYPE,
    LIGHT_DIRECTION,
    LIGHT_ATTENUATIONS,
    LIGHT_POSITION,
    LIGHT_AMBIANT,
    LIGHT_DIFFUSE,
    LIGHT_SPECULAR,
};

// Keyword i + 1 is kLightWords[i].
const char* const kLightWords[] = {
    "material_specular", "shininess", "lights",   "light",   "on",      "type",     "pos_type",
    "direction",         "attenuations", "position", "ambiant", "diffuse", "specular",
};

// The state between expat callbacks; values counts the numbers already taken from the open element
// and is the index of the next one.
struct LightRead {
    int32_t context;
    GlLight* light; // null for a light outside the table
    int32_t values;
};

int32_t light_word(const char* name)
{
    return scene_keyword(kLightWords, sizeof kLightWords / sizeof kLightWords[0], name);
}

void XMLCALL light_on_start(void* user, const XML_Char* name, const XML_Char** attributes)
{
    LightRead* state = static_cast<LightRead*>(user);
    state->values = 0;
    state->context = light_word(name);
    if (state->context != LIGHT_LIGHT)
        return;
    // Cleared before the id is checked, so a light with a bad id cannot write into the light read
    // before it.
    state->light = nullptr;
    // Expat passes name and value pairs ending in null; the first attribute's value is taken as
    // the id whatever its name.
    const char* id = attributes[0] ? attributes[1] : nullptr;
    if (!id || !*id)
        return;
    const int64_t index = scene_atoi(id, id + std::strlen(id));
    if (index >= 0 && index < 8)
        state->light = &gl_light_table()->lights[index];
}

void XMLCALL light_on_end(void* user, const XML_Char* name)
{
    LightRead* state = static_cast<LightRead*>(user);
    const int32_t word = light_word(name);
    // Stepping back to the parent makes light_take ignore the whitespace between elements: after a
    // closing diffuse the context is LIGHT_LIGHT, which stores nothing.
    if (word == LIGHT_LIGHT)
        state->context = LIGHT_LIGHTS;
    else if (word >= LIGHT_ON)
        state->context = LIGHT_LIGHT;
    else if (word != LIGHT_NONE)
        state->context = LIGHT_NONE;
}

uint8_t* light_bytes(LightRead* state)
{
    // The material specular colour belongs to the table, so it needs no current light.
    if (state->context == LIGHT_MATERIAL_SPECULAR)
        return gl_light_table()->material_specular;
    if (!state->light)
        return nullptr;
    GlLight* light = state->light;
    return state->context == LIGHT_AMBIANT ? light->ambient
         : state->context == LIGHT_DIFFUSE ? light->diffuse
                                           : light->specular;
}

double* light_doubles(GlLight* light, int32_t context)
{
    if (!light)
        return nullptr;
    return context == LIGHT_POSITION ? light->position
         : context == LIGHT_DIRECTION ? light->direction
                                      : light->attenuation;
}

// One number of the piece read into the table by context.
void light_take(LightRead* state, const char* begin, const char* end)
{
    GlLight* light = state->light;
    switch (state->context) {
    case LIGHT_MATERIAL_SPECULAR:
    case LIGHT_AMBIANT:
    case LIGHT_DIFFUSE:
    case LIGHT_SPECULAR: {
        uint8_t* bytes = light_bytes(state);
        // Only the low byte is kept, without clamping: 256 is stored as 0.
        if (bytes && state->values < 3)
            bytes[state->values] = uint8_t(uint64_t(scene_atoi(begin, end)) & 0xff);
        break;
    }
    case LIGHT_ON:
    case LIGHT_POS_TYPE:
    case LIGHT_TYPE:
        if (light && state->values < 1) {
            const int32_t value = int32_t(uint64_t(scene_atoi(begin, end)) & 0xffffffffu);
            if (state->context == LIGHT_ON)
                light->enabled = value;
            else if (state->context == LIGHT_POS_TYPE)
                light->camera_relative = value;
            else
                light->positional = int32_t((uint32_t(light->positional) & ~0xffu) | (uint32_t(value) & 0xffu));
        }
        break;
    case LIGHT_POSITION:
    case LIGHT_DIRECTION:
    case LIGHT_ATTENUATIONS: {
        double* values = light_doubles(light, state->context);
        if (values && state->values < 3) {
            values[state->values] = scene_token_atof(&begin, end);
        }
        break;
    }
    default:
        return;
    }
    // Counted even when the number was dropped, so surplus numbers never wrap round to the first
    // component.
    ++state->values;
}

void XMLCALL light_on_text(void* user, const XML_Char* text, int length)
{
    LightRead* state = static_cast<LightRead*>(user);
    scene_each_token(text, length, [&](const char* p, const char* end) {
        const char* token = scene_token_end(p, end);
        light_take(state, p, token);
        return token;
    });
}

} // namespace

int instruments_read_lights(const char* text, size_t length)
{
    *gl_light_table() = GlLightTable{};
    if (!text)
        return 0;
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
        return 0;
    // Zeroed state means LIGHT_NONE and no light, so text before the first known element is
    // ignored.
    LightRead state{};
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, light_on_start, light_on_end);
    XML_SetCharacterDataHandler(parser, light_on_text);
    // The description is a few hundred bytes; a longer text is not one.
    const bool parsed = length <= size_t(INT32_MAX) &&
                        XML_Parse(parser, text, int(length), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return parsed ? 1 : 0;
}

int instruments_load(const char* compasses, size_t compasses_length, const char* model_not_found,
                     size_t model_not_found_length, const char* ruler, size_t ruler_length, const char* draft,
                     size_t draft_length, const char* protractor, size_t protractor_length,
                     const char* distributor, size_t distributor_length, const char* lights,
                     size_t lights_length)
{
    const char* texts[INSTRUMENT_SLOT_COUNT] = {compasses, model_not_found, ruler, draft, protractor, distributor};
    const size_t lengths[INSTRUMENT_SLOT_COUNT] = {compasses_length, model_not_found_length, ruler_length,
                                                   draft_length, protractor_length, distributor_length};
    int done = 1;
    for (int slot = 0; slot < INSTRUMENT_SLOT_COUNT; ++slot) {
        // Filled slots are skipped, so calling again retries just those still empty.
        if (g_slots[slot] || !texts[slot] || lengths[slot] == 0)
            continue;
        g_slots[slot] = scene_read(texts[slot], lengths[slot]);
        if (!g_slots[slot])
            done = 0;
    }
    // A null light text still clears the table but does not count as a failure.
    if (!instruments_read_lights(lights, lights_length) && lights)
        done = 0;
    return done;
}

void instruments_free(void)
{
    for (ModelScene*& scene : g_slots) {
        scene_free(scene);
        // Emptying the slot lets a later instruments_load fill it again and keeps a second call
        // from freeing twice.
        scene = nullptr;
    }
    gl_solid_caches_release();
}

const ModelScene* instruments_scene(int32_t slot)
{
    return slot >= 0 && slot < INSTRUMENT_SLOT_COUNT ? g_slots[slot] : nullptr;
}
