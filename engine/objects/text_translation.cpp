/*
 * Writes a text out for translation as markup with its styling removed and its references as @N@
 * marks, tells and counts what is worth translating, and puts a translated item back. On the way
 * back txt_apply_translation trims the item, turns it into markup and hands it to a question or to
 * txt_import_text. Both branches record the old position and size before they replace the content,
 * since the right edge is worked out from them when the result reads right to left. A text also
 * has its leading look read from the old tree first, and the new markup is built in that look.
 */
#include "objects/text_translation.h"

#include <cstring>
#include <string>

#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/object.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/mcq_kind.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "objects/text_services.h"

namespace {

// ---- Export -----------------------------------------------------------------------------------

// "@slot@" for each reference element, nothing for one without a slot.
std::string references_as_marks(const char* markup)
{
    std::string out;
    const char* at = markup;
    while (const char* open = std::strstr(at, "<REF")) {
        out.append(at, size_t(open - at));
        const char* close = std::strstr(open, "</REF>");
        // The element ends after its six-byte closing tag; one that is never closed runs to the
        // end of the text and takes the rest with it.
        const char* end = close ? close + 6 : open + std::strlen(open);
        const char* attribute = std::strstr(open, "ref=\"");
        // This search can run past the element, so a hit at or beyond end belongs to a later
        // reference and is ignored.
        if (attribute && attribute < end) {
            const char* value = attribute + 5;
            const char* quote = std::strchr(value, '"');
            if (quote && quote < end)
                out += "@" + std::string(value, size_t(quote - value)) + "@";
        }
        at = end;
    }
    return out + at;
}

// ---- Words ------------------------------------------------------------------------------------

void remove_all(std::string& text, const char* what)
{
    // The search resumes at the same index because the erase has moved the following text there.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, std::strlen(what));
}

bool starts_with(const std::string& text, const char* prefix)
{
    // compare limits the range to the text's own length, so a text shorter than the prefix is just
    // unequal.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// ---- Right to left --------------------------------------------------------------------------

// The code point at *p (advanced past it); 0xFFFD for a broken sequence.
uint32_t next_code_point(const unsigned char*& p)
{
    const int length = utf8_sequence_length(*p);
    if (length == 1)
        return *p++;
    // Stepping over a byte that cannot start a sequence keeps a caller's loop moving.
    if (length == 0) {
        ++p;
        return 0xFFFD;
    }
    // The mask strips the length bits of the lead byte. For D7 90 the length is 2, the mask 1F,
    // the lead gives 17, and 17 shifted by six with 10 added is 05D0 (all hex), a Hebrew letter.
    uint32_t cp = *p++ & (0xFFu >> (length + 1));
    for (int i = 1; i < length; ++i) {
        // The terminating zero fails this test too, so a sequence cut short does not read past the
        // end. The offending byte is not consumed and is decoded next as a start of its own.
        if ((*p & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return cp;
}

bool is_right_to_left_letter(uint32_t cp)
{
    // Whole ranges are tested, so marks and digits inside them count as well as letters. The
    // 0xFFFD given for a broken sequence lies outside them all.
    return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF) ||
           (cp >= 0x10800 && cp <= 0x10FFF) || (cp >= 0x1E800 && cp <= 0x1EFFF);
}

// ---- Import -----------------------------------------------------------------------------------

// What the old markup began with: font, style words, colours, alignment.
struct LeadingLook {
    std::string face;
    double size = 0;
    std::string style;
    // Null means that no such colour led the old markup; otherwise it points at the array in this
    // same struct, so a copied struct would still point into the original.
    const int32_t* text_color = nullptr;
    const int32_t* back_color = nullptr;
    int32_t text_rgba[4] = {};
    int32_t back_rgba[4] = {};
};

// Fills the look from the runs that lead the old tree. keep_italic is false for a translation in a
// right-to-left script, which then loses its italic.
void read_leading_look(Figure* fig, const TextTree* old, bool keep_italic, LeadingLook* look)
{
    if (TextRun* font = rtf_find_leading_run(old, rtf_tags[RTF_FONT])) {
        const RtfFont* data = static_cast<const RtfFont*>(rtf_run_data(font));
        look->face = data && data->face ? data->face : "";
        look->size = data ? data->size : 0;
    }
    // Without a usable face the default font is asked for its size along with its face; its style
    // is freed unused, as the style words come from the old runs.
    if (look->face.empty()) {
        char* face = nullptr;
        char* style = nullptr;
        txt_get_default_font(fig, &face, &style, &look->size);
        look->face = face ? face : "Arial";
        mem_free(face);
        mem_free(style);
    }
    // Each word ends in a space so that they can be joined as they are: bold, italic and centred
    // give "bold italic alignment_center ".
    const struct {
        RtfTag tag;
        const char* word;
    } words[] = {{RTF_B, "bold "}, {RTF_U, "underline "}, {RTF_SUP, "exponent "}, {RTF_I, "italic "}};
    for (const auto& w : words)
        if (rtf_find_leading_run(old, rtf_tags[w.tag]) && (w.tag != RTF_I || keep_italic))
            look->style += w.word;
    if (TextRun* align = rtf_find_leading_run(old, rtf_tags[RTF_ALIGN])) {
        // Codes as the ALIGN run keeps them: 0 left, 1 centre, 2 right, 3 justified.
        static const char* const kWords[] = {"", "alignment_center ", "alignment_right ", "alignment_justify "};
        const int32_t* code = static_cast<const int32_t*>(rtf_run_data(align));
        // The range check guards the index into kWords; a code outside 0 to 3 adds no word, just
        // like left.
        if (code && *code >= 0 && *code <= 3)
            look->style += kWords[*code];
    }
    if (TextRun* fc = rtf_find_leading_run(old, rtf_tags[RTF_FC])) {
        std::memcpy(look->text_rgba, static_cast<const RtfColor*>(rtf_run_data(fc))->rgba, sizeof look->text_rgba);
        look->text_color = look->text_rgba;
    }
    if (TextRun* bc = rtf_find_leading_run(old, rtf_tags[RTF_BC])) {
        std::memcpy(look->back_rgba, static_cast<const RtfColor*>(rtf_run_data(bc))->rgba, sizeof look->back_rgba);
        look->back_color = look->back_rgba;
    }
}

// The new markup in the old look: a tree, so that the colour runs cover
// the whole plain text.
char* markup_in_look(const LeadingLook& look, const char* markup)
{
    char* made = rtf_make_markup(look.face.c_str(), look.style.c_str(), look.size, markup);
    // Without colours the first markup is final, and a null from rtf_make_markup is passed on the
    // same way.
    if (!made || (!look.text_color && !look.back_color))
        return made;
    TextTree* tree = rtf_new();
    char* out = nullptr;
    if (tree && rtf_parse(tree, made)) {
        // The run length is counted in characters of the parsed text, not in bytes of the markup.
        const int32_t length = int32_t(str_utf8_length(tree->text));
        if (look.text_color)
            rtf_add_text_color(tree, 0, length, look.text_color);
        if (look.back_color)
            rtf_add_back_color(tree, 0, length, look.back_color);
        rtf_write(tree, &out);
    }
    rtf_free(tree);
    // The result is a separate string, so the first markup is freed on success and failure alike;
    // out is still null if the tree could not be made or parsed.
    mem_free(made);
    return out;
}

// The translated item without its trailing line ends.
std::string without_line_ends(const char* text)
{
    std::string s = text;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// The item as markup: line feeds as "<br/>", "@N@" as references.
std::string item_markup(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n') {
            // Carriage returns are dropped in the next branch, so a CR LF pair gives one break.
            out += "<br/>";
        } else if (s[i] == '\r') {
        } else if (s[i] == '@') {
            // For "a@12@b" i is 1 and j stops at 4, on the closing mark; the slot is "12", and
            // setting i to j lets the loop go on at "b". Without a digit or a closing mark, as in
            // "me@home", the "@" stays an ordinary character.
            size_t j = i + 1;
            while (j < s.size() && s[j] >= '0' && s[j] <= '9')
                ++j;
            if (j > i + 1 && j < s.size() && s[j] == '@') {
                out += "<REF ref=\"" + s.substr(i + 1, j - i - 1) + "\">-</REF>";
                i = j;
            } else {
                out += '@';
            }
        } else {
            out += s[i];
        }
    }
    return out;
}

bool has_word(const char* style, const char* word)
{
    return style && std::strstr(style, word) != nullptr;
}

// Replaces the question or one answer, and for right-to-left text moves the object so that its
// right edge stays where it was.
int apply_to_question(Figure* /*fig*/, FigObject* mcq, const std::string& markup, int32_t sub_index)
{
    const McqData* d = obj_mcq_data(mcq);
    char* question = nullptr;
    obj_get_mcq_question_text(mcq, &question);
    const bool has_question = question && *question;
    mem_free(question);
    // With a question text, sub-index 0 becomes -1 (the question) and 1 becomes answer 0; without
    // one, the sub-index is the answer's own index.
    const int32_t answer = has_question ? sub_index - 1 : sub_index;
    if (!d || answer < -1 || answer >= d->answer_count || (answer == -1 && !has_question))
        return 0;
    char* name = nullptr;
    char* style = nullptr;
    double size = 0;
    obj_get_mcq_font(mcq, &name, &style, &size);
    const bool was_rtl = has_word(style, "righttoleft");
    // An object that already reads right to left stays so, even when this item holds no such
    // letter.
    const bool rtl = was_rtl || txt_has_right_to_left_script(markup.c_str());
    Vec2 at{};
    double width = 0, height = 0;
    obj_get_mcq_position(mcq, &at);
    obj_get_mcq_size(mcq, &width, &height);
    const double right = at.x + width;
    int done = answer < 0 ? obj_set_mcq_question_text(mcq, markup.c_str())
                          : obj_set_mcq_answer_text(mcq, answer, markup.c_str());
    if (done && rtl && !was_rtl) {
        const std::string mirrored = std::string(style ? style : "") + "|righttoleft";
        obj_set_mcq_font(mcq, name, int32_t(size), mirrored.c_str());
    }
    // The size read below must be that of the new text, so the object is recomputed first.
    obj_recompute(mcq);
    if (done && rtl) {
        obj_get_mcq_size(mcq, &width, &height);
        // At x 50 and width 100 the right edge is 150; if the new width is 140, x becomes 10.
        const Vec2 kept = {right - width, at.y};
        obj_set_mcq_position(mcq, &kept);
        obj_recompute(mcq);
    }
    mem_free(name);
    mem_free(style);
    return done ? 1 : 0;
}

} // namespace

char* txt_export_text(FigObject* obj, Figure* /*fig*/)
{
    char* markup = nullptr;
    if (!obj || !obj_get_text_content(obj, &markup))
        return nullptr;
    TextTree* tree = rtf_new();
    char* plain = nullptr;
    bool ok = tree && rtf_parse(tree, markup);
    // These runs are removed from the tree, while reference elements stay in the written markup
    // for references_as_marks to replace.
    static const RtfTag kStyling[] = {RTF_FONT, RTF_B,  RTF_I,  RTF_U,   RTF_SUP,
                                      RTF_FC,   RTF_BC, RTF_ALIGN, RTF_WR, RTF_RTL};
    for (RtfTag tag : kStyling)
        if (ok)
            rtf_remove_runs(tree, rtf_tags[tag]);
    ok = ok && rtf_write(tree, &plain);
    rtf_free(tree);
    mem_free(markup);
    if (!ok) {
        mem_free(plain);
        return nullptr;
    }
    char* out = str_dup(references_as_marks(plain ? plain : "").c_str());
    mem_free(plain);
    return out;
}

bool txt_is_translatable(const char* text)
{
    if (!text || std::strlen(text) < 2)
        return false;
    std::string s = text;
    remove_all(s, "&lt;");
    remove_all(s, "&gt;");
    if (s.empty())
        return false;
    static const char* const kUnits[] = {"mm", "cm", "dm", "hm", "km", "m2", "m3", "mg", "cg", "dg",
                                         "hg", "kg", "ml", "cl", "dl", "hl", "kl", "m\xb2", "m\xb3"};
    for (const char* unit : kUnits)
        if (starts_with(s, unit))
            return false;
    // Compared whole rather than as prefixes, so that "minus" is not taken for "min".
    static const char* const kWholeUnits[] = {"dam", "dag", "dal", "m/s", "min"};
    for (const char* unit : kWholeUnits)
        if (s == unit)
            return false;
    // One byte that is not an ASCII digit is enough: "12" fails, "1,5" passes.
    return s.find_first_not_of("0123456789") != std::string::npos;
}

int32_t txt_count_words(const char* text)
{
    if (!text)
        return 0;
    std::string s = text;
    // A space takes the element's place so that the words on either side of a break do not fuse
    // into one.
    for (const char* element : {"<br/>", "<br>", "<wr/>", "<wr>"})
        for (size_t at = s.find(element); at != std::string::npos; at = s.find(element, at))
            s.replace(at, std::strlen(element), " ");
    int32_t words = 0;
    size_t start = 0;
    // Empty pieces, from double spaces or at the end, fail the test and add nothing. "12 apples in
    // 3 cm" counts 2: "apples" and "in".
    while (start <= s.size()) {
        size_t end = s.find_first_of(" \n", start);
        if (end == std::string::npos)
            end = s.size();
        if (txt_is_translatable(s.substr(start, end - start).c_str()))
            ++words;
        start = end + 1;
    }
    return words;
}

bool txt_has_right_to_left_script(const char* text)
{
    if (!text)
        return false;
    // The loop has no step of its own because next_code_point moves p by at least one byte.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;)
        if (is_right_to_left_letter(next_code_point(p)))
            return true;
    return false;
}

int txt_import_text(Figure* fig, FigObject* obj, const char* markup)
{
    TextData* t = obj_text_data(obj);
    TextTree* old = txt_get_tree(fig, obj);
    if (!fig || !t || !old || !markup)
        return 0;
    // Edges and direction are taken now, before the new content changes them. The top is y plus
    // height, so y is the lower edge.
    const double width = t->width, height = t->height;
    const double right = t->x + t->width, top = t->y + t->height;
    const bool was_rtl = rtf_find_run(old, rtf_tags[RTF_RTL]) != nullptr;
    const bool rtl_script = txt_has_right_to_left_script(markup);
    LeadingLook look;
    read_leading_look(fig, old, !rtl_script, &look);
    char* made = markup_in_look(look, markup);
    // A failure up to here returns before any layout work.
    if (!made || !obj_set_text_content(obj, made)) {
        mem_free(made);
        return 0;
    }
    mem_free(made);
    txt_mark_dirty(fig, obj);
    txt_update_layout(obj, fig, 1);
    txt_reflow(fig, obj, width, height);
    if (was_rtl || rtl_script) {
        // The tree is fetched again because the content has been replaced since old was read.
        TextTree* tree = txt_get_tree(fig, obj);
        if (rtl_script && tree && !rtf_find_run(tree, rtf_tags[RTF_RTL]) && rtf_set_right_to_left(tree))
            txt_store_tree(fig, obj, tree);
        // The direction may have changed, so the layout is redone before the new width and height
        // are used. With the right edge at 120 and a new width of 80, x becomes 40.
        txt_update_layout(obj, fig, 1);
        t->x = right - t->width;
        t->y = top - t->height;
    }
    return 1;
}

int txt_apply_translation(const char* text, Figure* fig, FigObject* obj, int32_t sub_index)
{
    if (!text || !fig || !obj)
        return 0;
    const std::string item = without_line_ends(text);
    // Measured after the trim, so one ASCII letter followed by a line end is refused too.
    if (item.size() <= 1)
        return 0;
    const std::string markup = item_markup(item);
    if (obj_mcq_data(obj))
        return apply_to_question(fig, obj, markup, sub_index);
    if (!obj_text_data(obj))
        return 0;
    return txt_import_text(fig, obj, markup.c_str());
}
