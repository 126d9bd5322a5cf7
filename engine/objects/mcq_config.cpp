// The configuration text of questions (kind 87): written by plain
// appending, read by looking sections and attributes up by name, so that
// what a text leaves out takes its default.

#include <cstring>

#include "kernel/text_buf.h"
#include "kernel/util.h"
#include "objects/cfg_text.h"
#include "objects/mcq_kind.h"

namespace {

// Both defaults belong to reading only: read_text falls back on the face when font_name is absent
// or empty, and read_size on the size. Writing puts out whatever the record holds, so a null face
// goes out empty and comes back as Arial.
constexpr const char* kDefaultFont = "Arial";
constexpr int32_t kDefaultSize = 18;

const char* or_empty(const char* text)
{
    return text ? text : "";
}

// Text and face are appended with the last argument true, and they are the two that read_text
// unescapes; the style goes out with false and comes back through read_raw. Changing the flag on
// one side needs the matching change on the other.
bool put_font(TextBuf* out, const char* text, const char* face, const char* style, int32_t size)
{
    return cfg_append_attribute(out, "text", or_empty(text), true) &&
           cfg_append_attribute(out, "font_name", or_empty(face), true) &&
           cfg_append_attribute(out, "font_style", or_empty(style), false) &&
           cfg_append_int_attribute(out, "font_size", size);
}

bool put_text(TextBuf* out, const McqData* d)
{
    bool ok = buf_append("config(", out) &&
              cfg_append_attribute(out, "type", d->type == MCQ_SEVERAL_ANSWERS ? "multiple" : "unique", false) &&
              cfg_append_attribute(out, "button", d->button == 1 ? "checkbox" : "radio", false) &&
              buf_append(");question(", out) && put_font(out, d->question, d->font_name, d->font_style, d->font_size) &&
              buf_append(");", out);
    // responses[i] holds the texts and font of answer i, answers[i] its ticks and value; the two
    // arrays run in parallel. The order of the response sections is the order in which
    // mcq_from_text adds the answers back.
    for (int32_t i = 0; ok && i < d->answer_count; ++i) {
        const McqResponse& r = d->responses[i];
        const McqAnswer& a = d->answers[i];
        ok = buf_append("response(", out) && put_font(out, r.text, r.font_name, r.font_style, r.font_size) &&
             cfg_append_attribute(out, "check", a.checked ? "on" : "off", false) &&
             cfg_append_attribute(out, "correct", a.correct ? "on" : "off", false) &&
             cfg_append_number_attribute(out, "value", a.value) && buf_append(");", out);
    }
    return ok;
}

// One attribute of a section, raw; an empty buffer when absent.
struct Attribute {
    TextBuf value = {};
    Attribute(const char* section, const char* name) { cfg_get_attribute(section, name, &value); }
    ~Attribute() { buf_free(&value); }
    const char* raw() const { return value.length > 0 ? value.data : ""; }
    // An exact comparison, so an absent attribute matches no word and "On" is not "on".
    bool is(const char* word) const { return std::strcmp(raw(), word) == 0; }
};

// The unescaped text of an attribute, into *holder (replacing it); an
// absent or empty one gives fallback.
bool read_text(const char* section, const char* name, const char* fallback, char** holder)
{
    Attribute a(section, name);
    if (!*a.raw())
        return str_assign(holder, fallback) != 0;
    // Unescaped into a fresh string first, so that a failure returns with the old *holder still in
    // place.
    char* plain = nullptr;
    if (!cfg_unescape(a.raw(), &plain))
        return false;
    mem_free(*holder);
    *holder = plain;
    return true;
}

bool read_raw(const char* section, const char* name, char** holder)
{
    Attribute a(section, name);
    return str_assign(holder, a.raw()) != 0;
}

// An absent, unreadable, zero or negative size gives 18, so the result is at least 1.
int32_t read_size(const char* section)
{
    Attribute a(section, "font_size");
    int32_t size = 0;
    return cfg_parse_int(a.raw(), &size) && size > 0 ? size : kDefaultSize;
}

bool read_response(FigObject* obj, McqData* d, const char* section)
{
    // The answer is added with default contents first and then overwritten field by field.
    if (!mcq_add_answer(obj, "", 0, 0.0))
        return false;
    // These references must be taken after mcq_add_answer, which reallocates both arrays and may
    // move them.
    McqResponse& r = d->responses[d->answer_count - 1];
    McqAnswer& a = d->answers[d->answer_count - 1];
    a.checked = Attribute(section, "check").is("on") ? 1 : 0;
    a.correct = Attribute(section, "correct").is("on") ? 1 : 0;
    // The result is not tested: a response without a readable value does not make the reading
    // fail.
    cfg_parse_number(Attribute(section, "value").raw(), &a.value);
    r.font_size = read_size(section);
    return read_text(section, "text", "", &r.text) && read_text(section, "font_name", kDefaultFont, &r.font_name) &&
           read_raw(section, "font_style", &r.font_style);
}

// Enforces at most one tick for the one-answer type: ticks 0, 1, 1 become 0, 1, 0, since `seen`
// turns true at the second answer and clears those after it.
void keep_first_tick(McqData* d)
{
    bool seen = false;
    for (int32_t i = 0; i < d->answer_count; ++i) {
        if (seen)
            d->answers[i].checked = 0;
        seen = seen || d->answers[i].checked;
    }
}

}  // namespace

// Returns a new string that the caller must free, or null when the object is no question or the
// text could not be built.
char* mcq_to_text(FigObject* obj)
{
    const McqData* d = obj_mcq_data(obj);
    if (!d)
        return nullptr;
    TextBuf out = {};
    if (!put_text(&out, d)) {
        buf_free(&out);
        return nullptr;
    }
    return buf_detach(&out);
}

// Empties the texts and answers, then fills them from the sections found. Type and button are not
// reset, so they keep their values when the config section is absent or holds another word.
int mcq_from_text(FigObject* obj, const char* text)
{
    McqData* d = obj_mcq_data(obj);
    if (!d || !text)
        return 0;
    str_free(&d->question);
    str_free(&d->font_name);
    str_free(&d->font_style);
    // Stays 0 when the text has no question section; obj_get_mcq_font then looks for a size among
    // the answers.
    d->font_size = 0;
    mcq_remove_answers(obj);
    // One buffer serves all the sections in turn and is freed once, after the last response.
    TextBuf section = {};
    cfg_get_section("config", text, &section, 0);
    if (section.length > 0) {
        Attribute type(section.data, "type"), button(section.data, "button");
        if (type.is("unique") || type.is("multiple"))
            d->type = type.is("multiple") ? MCQ_SEVERAL_ANSWERS : MCQ_ONE_ANSWER;
        if (button.is("radio") || button.is("checkbox"))
            d->button = button.is("checkbox") ? 1 : 0;
    }
    bool ok = true;
    cfg_get_section("question", text, &section, 0);
    if (section.length > 0) {
        d->font_size = read_size(section.data);
        ok = read_text(section.data, "text", "", &d->question) &&
             read_text(section.data, "font_name", kDefaultFont, &d->font_name) &&
             read_raw(section.data, "font_style", &d->font_style);
    }
    // Responses are numbered from 0 and read until one is missing or empty, so an empty response
    // section ends the list even when others follow.
    for (int index = 0; ok; ++index) {
        if (!cfg_get_section("response", text, &section, index) || section.length == 0)
            break;
        ok = read_response(obj, d, section.data);
    }
    buf_free(&section);
    // A failed reading leaves no half-read answers: they are all removed and the question shows
    // "Err".
    if (!ok) {
        mcq_remove_answers(obj);
        str_assign(&d->question, "Err");
        return 0;
    }
    if (d->type == MCQ_ONE_ANSWER)
        keep_first_tick(d);
    return 1;
}
