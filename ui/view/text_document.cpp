/*
 * Turns the engine's tree of text and styled runs into a QTextDocument, and an edited document
 * back into a tree. Loading inserts the plain text, merges character formats into it, swaps
 * reference characters for object characters and puts hard breaks in last, since the earlier steps
 * use positions computed from the untouched text. Saving walks blocks and fragments with one open
 * run per style, written out when the style changes. Runs count code points while Qt counts UTF-16
 * units, so an offset table translates. References travel as raw record bytes in a format
 * property, which the attachment handler reads back.
 */
#include "ui/view/text_document.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/util.h"
#include "objects/rich_text.h"
#include "objects/text_layout.h"
#include "objects/value_text.h"

namespace {

// Used when the text has no leading font run or that run's size is not positive; Qt refuses point
// sizes of zero or less.
constexpr double kDefaultPointSize = 18.0;
// Qt draws an inline object only where the text holds this character, so loading writes it for a
// reference and saving looks for it to find one.
constexpr ushort kObjectCharacter = 0xFFFC;
// These two open and close a stretch forced left to right. Loading compares characters with them
// when it builds the position map of a right-to-left text.
constexpr ushort kLtrOverride = 0x202D;
constexpr ushort kPopDirection = 0x202C;

// The second half of a UTF-16 pair. Counting the units that are not one gives the number of code
// points: U+1F600 is D83D DE00, two units but one point.
bool isLowSurrogate(ushort c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The UTF-16 offset of every code point of the text, and its end.
QVector<int> codePointOffsets(const QString& text)
{
    // For "a", U+1F600, "b" this gives 0, 1, 3, 4. The extra last entry makes offsets.size() - 1
    // the number of characters and lets a run's exclusive end be looked up like a start. An empty
    // text gives the single entry 0.
    QVector<int> offsets;
    offsets.reserve(text.size() + 1);
    for (int i = 0; i < text.size(); ++i)
        if (!isLowSurrogate(text.at(i).unicode()) || i == 0)
            offsets.append(i);
    offsets.append(text.size());
    return offsets;
}

// The engine's text with one code point per engine character: a
// character starts at every byte that does not continue a sequence and
// takes the continuation bytes after it; one that is not valid UTF-8 shows
// as U+FFFD. A carriage return would join a following line feed into one
// line break, so it becomes a line break of its own.
QString engineText(const char* text)
{
    QVector<uint> points;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    // Continuation bytes before the first lead byte belong to no character; they are dropped and
    // take up no index.
    while (*p && (*p & 0xC0) == 0x80)
        ++p;
    while (*p) {
        const unsigned char* start = p++;
        // The test for the zero byte also stops a sequence that is cut short by the end of the
        // text.
        while (*p && (*p & 0xC0) == 0x80)
            ++p;
        // Decoding each slice apart yields exactly one point per slice, whatever the decoder makes
        // of bad bytes. Run positions would drift from the text otherwise: E2 82 followed by "a"
        // must count as two characters, U+FFFD and "a".
        const QString decoded = QString::fromUtf8(reinterpret_cast<const char*>(start), int(p - start));
        const QVector<uint> one = decoded.toUcs4();
        uint c = one.size() == 1 ? one[0] : 0xFFFD;
        if (c == '\r')
            c = '\n';
        points.append(c);
    }
    return QString::fromUcs4(points.constData(), points.size());
}

// The count itself is a valid result, because it is the index of the text's end.
int clampIndex(int value, int count)
{
    return std::max(0, std::min(value, count));
}

// The end is exclusive, and a range whose end is not past its start is skipped when formats are
// merged.
struct RunRange {
    int start, end; // UTF-16 positions in the document before soft line ends go in
};

// The runs of one tag, oldest first (the tree keeps the newest first), so
// that a later run wins where two overlap as it does in the markup.
std::vector<const TextRun*> runsOf(const TextTree* tree, RtfTag tag)
{
    // The list holds pointers into the tree, which must not be null and must keep its runs while
    // the result is in use. Tags that share the table's storage match by pointer, others by
    // content, and a null tag matches nothing.
    std::vector<const TextRun*> runs;
    for (const TextRun* r = tree->runs; r; r = r->next)
        if (r->tag == rtf_tags[tag] || (r->tag && std::strcmp(r->tag, rtf_tags[tag]) == 0))
            runs.push_back(r);
    std::reverse(runs.begin(), runs.end());
    return runs;
}

bool hasRun(const TextTree* tree, RtfTag tag)
{
    return tree && rtf_find_run(tree, rtf_tags[tag]);
}

// A run's character range in document positions; empty for a run past
// the text.
RunRange rangeOf(const TextRun* run, const QVector<int>& offsets)
{
    // A negative length reaches to the end of the text. With 5 characters, a run at 3 of length 10
    // covers 3 to 5, and one at 8 becomes 5 to 5, which is empty. The offsets then turn these
    // indexes into UTF-16 positions.
    const int count = offsets.size() - 1;
    const int start = clampIndex(run->start, count);
    const int length = run->length < 0 ? count - start : run->length;
    const int end = clampIndex(start + std::max(0, length), count);
    return { offsets[start], offsets[end] };
}

void mergeRange(QTextDocument* doc, RunRange range, const QTextCharFormat& format)
{
    if (range.end <= range.start)
        return;
    // The first call puts anchor and position at the start, the second moves the position alone
    // and so selects the range. Merging changes just the properties the format carries, so a bold
    // run laid over a font run keeps family and size.
    QTextCursor cursor(doc);
    cursor.setPosition(range.start);
    cursor.setPosition(range.end, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
}

// A font run that starts a line takes in the break before it, and one that
// ends at a line's start leaves that break out: the block's own format
// then follows the text it starts.
RunRange fontRange(QTextDocument* doc, RunRange range)
{
    // In "ab\ncd" the second line starts at 3, so a run over 3 to 5 becomes 2 to 5, and one over 1
    // to 3 becomes 1 to 2. A run that begins at 0 has no break before it and keeps its end.
    if (range.start > 0 && doc->findBlock(range.start).position() == range.start)
        range.start--;
    if (range.start > 0 && range.end > 0 && doc->findBlock(range.end).position() == range.end)
        range.end--;
    return range;
}

QColor colorOf(const TextRun* run)
{
    const RtfColor* c = static_cast<const RtfColor*>(rtf_run_data(run));
    if (!c)
        return QColor();
    // QColor turns invalid when a component lies outside 0 to 255, so a stored 300 becomes 255 and
    // -4 becomes 0.
    auto channel = [](int32_t v) { return std::max(0, std::min(255, static_cast<int>(v))); };
    return QColor(channel(c->rgba[0]), channel(c->rgba[1]), channel(c->rgba[2]), channel(c->rgba[3]));
}

void applyStyleRuns(QTextDocument* doc, const TextTree* tree, const QVector<int>& offsets)
{
    // Fonts come before the other styles because the enlarged size of a superscript below must be
    // merged over the size a font run has set.
    for (const TextRun* run : runsOf(tree, RTF_FONT)) {
        const RtfFont* font = static_cast<const RtfFont*>(rtf_run_data(run));
        if (!font)
            continue;
        QTextCharFormat f;
        // A property left unset is not merged, so a run with a face but no size leaves the size of
        // an earlier run or of the default font in force.
        if (font->face)
            f.setFontFamily(QString::fromUtf8(font->face));
        if (font->size > 0)
            f.setFontPointSize(font->size);
        mergeRange(doc, fontRange(doc, rangeOf(run, offsets)), f);
    }
    for (RtfTag tag : { RTF_FC, RTF_BC })
        for (const TextRun* run : runsOf(tree, tag)) {
            QTextCharFormat f;
            if (tag == RTF_FC)
                f.setForeground(QBrush(colorOf(run)));
            else
                f.setBackground(QBrush(colorOf(run)));
            mergeRange(doc, rangeOf(run, offsets), f);
        }
    const TextRun* leading = rtf_find_leading_run(tree, rtf_tags[RTF_FONT]);
    const RtfFont* leadingFont = leading ? static_cast<const RtfFont*>(rtf_run_data(leading)) : nullptr;
    // Holds for axis text whose leading font is below 12. At size 10 its exponents get 10 * 1.35 =
    // 13.5 points, which makes up for Qt drawing superscripts smaller than their point size.
    const bool smallAxisText = tree->layout && tree->layout->axis_text && leadingFont && leadingFont->size < 12;
    for (RtfTag tag : { RTF_B, RTF_I, RTF_U, RTF_SUP })
        for (const TextRun* run : runsOf(tree, tag)) {
            QTextCharFormat f;
            if (tag == RTF_B)
                f.setFontWeight(QFont::Bold);
            else if (tag == RTF_I)
                f.setFontItalic(true);
            else if (tag == RTF_U)
                f.setFontUnderline(true);
            else {
                f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                // Graduation exponents of small axis labels stay legible.
                if (smallAxisText)
                    f.setFontPointSize(leadingFont->size * 1.35);
            }
            mergeRange(doc, rangeOf(run, offsets), f);
        }
}

bool textHasAt(const QString& text, int position, const QString& what)
{
    // The denominator test passes start - 2, which is negative for a reference near the start;
    // that is answered without looking at the text. Near the text's end midRef returns a shorter
    // piece, which cannot be equal.
    return position >= 0 && text.midRef(position, what.size()) == what;
}

void replaceReferences(QTextDocument* doc, const TextTree* tree, const QVector<int>& offsets, const QString& text)
{
    std::vector<const TextRun*> refs = runsOf(tree, RTF_REF);
    // Taken in text order, so that when a swap changes the length of the text, the references
    // before it are already in place and the loop can stop.
    std::stable_sort(refs.begin(), refs.end(), [](const TextRun* a, const TextRun* b) { return a->start < b->start; });
    const QString pair = QStringLiteral("-/-");
    for (const TextRun* run : refs) {
        const RtfReference* ref = static_cast<const RtfReference*>(rtf_run_data(run));
        const int count = offsets.size() - 1;
        // A detached reference keeps its plain character, and one at or past the end has no
        // character to replace.
        if (!ref || ref->detached != 0 || run->start < 0 || run->start >= count)
            continue;
        const int start = offsets[run->start];
        const int end = offsets[run->start + 1];
        QTextCursor cursor(doc);
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        // With the position at the selection's end, this is the format of the character about to
        // be replaced. The object so inherits the styles merged by applyStyleRuns, which therefore
        // has to run first.
        QTextCharFormat f = cursor.charFormat();
        f.setObjectType(TextReferenceObjectType);
        // With "-/-" at 4, the reference at 4 finds the pair and is the numerator; the one at 6
        // finds it at 6 - 2 and is the denominator. In "-/-/-" the middle one counts as numerator.
        // The search reads the string as loaded, where the dashes remain after the document has
        // lost them.
        const bool numerator = textHasAt(text, start, pair);
        f.setProperty(TextReferenceNumeratorProperty, numerator);
        f.setProperty(TextReferenceDenominatorProperty, !numerator && textHasAt(text, start - 2, pair));
        // The document gets its own byte copy of the record, so RtfReference has to stay a type
        // that can be copied byte for byte; saving and drawing restore it with memcpy.
        f.setProperty(TextReferenceBlockProperty,
            QByteArray(reinterpret_cast<const char*>(ref), static_cast<int>(sizeof(RtfReference))));
        cursor.removeSelectedText();
        cursor.insertText(QString(QChar(kObjectCharacter)), f);
        // A surrogate pair replaced by one character shifts what follows.
        if (end - start != 1)
            return;
    }
}

// The soft line ends as hard breaks, from the last to the first: each
// break that does not replace a space lengthens the text, and going
// backwards keeps the positions of the ones still to place.
void insertSoftBreaks(QTextDocument* doc, const TextTree* tree, const QVector<int>& offsets, const QString& text,
    QVector<int>* pos)
{
    std::vector<int> breaks;
    const int count = offsets.size() - 1;
    for (const TextRun* run : runsOf(tree, RTF_WR))
        if (run->start >= 0 && run->start <= count)
            breaks.push_back(run->start);
    std::sort(breaks.begin(), breaks.end());
    // Two runs at the same place must give one break, not an empty line.
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    for (auto it = breaks.rbegin(); it != breaks.rend(); ++it) {
        const int at = offsets[*it];
        QTextCursor cursor(doc);
        cursor.setPosition(at);
        // In "ab cd" with a break at 3, the break takes the place of the space at 2 and positions
        // stay as they are. In "abcd" with a break at 2 the text grows by one, and the map becomes
        // 0, 1, 3, 4, 5. The map is indexed by character, hence the loop from *it and not from at.
        const bool afterSpace = at > 0 && text.at(at - 1) == QLatin1Char(' ');
        if (afterSpace)
            cursor.deletePreviousChar();
        cursor.insertBlock();
        if (!afterSpace && pos)
            for (int n = *it; n < pos->size(); ++n)
                (*pos)[n]++;
    }
}

}  // namespace

bool& textDashPlaceholder()
{
    // One flag shared by the host, which sets it around a single draw and clears it afterwards,
    // and drawObject, which reads it. Callers write through the returned reference.
    static bool flag = false;
    return flag;
}

int TextDocumentMap::treeIndex(int documentPosition) const
{
    // A map that was never filled treats positions and indexes as the same.
    if (documentPosition < 0 || pos.isEmpty())
        return documentPosition < 0 ? -1 : documentPosition;
    // The tree characters strictly before the position; the text's end
    // counts as a character position too.
    const int chars = int(std::lower_bound(pos.begin(), pos.end() - 1, documentPosition) - pos.begin());
    return chars;
}

int TextDocumentMap::documentPosition(int treeIndex) const
{
    if (pos.isEmpty())
        return std::max(0, treeIndex);
    return pos[clampIndex(treeIndex, pos.size() - 1)];
}

TextTree* rtf_clone_ltr_references(const TextTree* tree)
{
    // The caller owns the copy and releases it with rtf_free. A copy that could not be marked is
    // freed here and never handed out half done.
    TextTree* copy = rtf_clone(tree);
    if (copy && rtf_mark_references(copy, 1))
        return copy;
    rtf_free(copy);
    return nullptr;
}

float markupAlignmentFactor(const TextTree* tree)
{
    if (!tree || !tree->text)
        return 0;
    // Right to left wins over an alignment run.
    if (hasRun(tree, RTF_RTL))
        return 1;
    const TextRun* align = rtf_find_run(tree, rtf_tags[RTF_ALIGN]);
    const int32_t* code = align ? static_cast<const int32_t*>(rtf_run_data(align)) : nullptr;
    if (!code)
        return 0;
    // Multiplied by a layout width this gives the x that stays fixed when the text is scaled: 0.5
    // of 200 is 100. Code 3, justified, anchors left like 0.
    return *code == 1 ? 0.5f : *code == 2 ? 1.0f : 0.0f;
}

void loadDocumentFromAttributedText(QTextDocument* doc, const TextTree* source, bool keepSoftBreaks,
    TextDocumentMap* map)
{
    if (!doc)
        return;
    const bool rtl = hasRun(source, RTF_RTL);
    // When the marked copy cannot be made, the source itself is loaded. A null here also tells the
    // map step at the end that there are no marks to skip.
    TextTree* marked = rtl ? rtf_clone_ltr_references(source) : nullptr;
    const TextTree* tree = marked ? marked : source;

    doc->clear();
    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    const TextRun* align = tree ? rtf_find_run(tree, rtf_tags[RTF_ALIGN]) : nullptr;
    const int32_t* code = align ? static_cast<const int32_t*>(rtf_run_data(align)) : nullptr;
    const Qt::Alignment alignments[] = { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify };
    // A code outside the table falls back to left instead of reading past its end.
    option.setAlignment(code && *code >= 0 && *code <= 3 ? alignments[*code] : Qt::AlignLeft);
    doc->setDefaultTextOption(option);

    const TextRun* leading = tree ? rtf_find_leading_run(tree, rtf_tags[RTF_FONT]) : nullptr;
    const RtfFont* font = leading ? static_cast<const RtfFont*>(rtf_run_data(leading)) : nullptr;
    // The default font stands in for text that no font run covers, and saving reads it back for
    // formats without a family or size of their own.
    QFont defaultFont(font && font->face ? QString::fromUtf8(font->face) : QString());
    defaultFont.setPointSizeF(font && font->size > 0 ? font->size : kDefaultPointSize);
    doc->setDefaultFont(defaultFont);

    const QString text = tree ? engineText(tree->text) : QString();
    const QVector<int> offsets = codePointOffsets(text);
    QTextCursor cursor(doc);
    // Groups the insertion and the format changes into one edit, so undo and layout see a single
    // change.
    cursor.beginEditBlock();
    cursor.insertText(text);
    // offsets keeps describing the text as inserted, while this copy is moved along by the soft
    // breaks.
    QVector<int> pos = offsets;
    if (tree) {
        applyStyleRuns(doc, tree, offsets);
        replaceReferences(doc, tree, offsets, text);
        if (!keepSoftBreaks)
            insertSoftBreaks(doc, tree, offsets, text, &pos);
    }
    cursor.endEditBlock();

    if (map) {
        // Back to the source's characters: the marks of a right-to-left
        // copy are no characters of the source.
        map->pos.clear();
        for (int n = 0; n < offsets.size(); ++n) {
            // The end entry is not a character, so it is not tested and goes into the map.
            const bool mark = n < offsets.size() - 1 && marked
                && (text.at(offsets[n]).unicode() == kLtrOverride || text.at(offsets[n]).unicode() == kPopDirection);
            if (!mark)
                map->pos.append(pos[n]);
        }
    }
    rtf_free(marked);
}

namespace {

// One style of the save walk: a run opens when the style turns on and is
// added when it turns off.
struct OpenRun {
    bool open = false;
    // Has a meaning only once length is above 0, because apply sets it when the first characters
    // arrive.
    int start = 0;
    int length = 0;
};

// The caller feeds formats in text order through apply, reports each break between blocks with
// grow, and calls finish once at the end to write the runs still open.
struct SaveState {
    TextTree* tree;
    OpenRun bold, italic, underline, superscript;
    OpenRun fontRun;
    QString family;
    int size = -1;
    OpenRun fc, bc;
    QBrush fcBrush, bcBrush;
    QFont defaultFont;

    void toggle(OpenRun& run, bool on, TextRun* (*add)(TextTree*, int32_t, int32_t))
    {
        if (on && !run.open)
            run = { true, 0, 0 };
        else if (!on && run.open) {
            // A style that came on with a block's own format but got no characters leaves no run.
            if (run.length > 0)
                add(tree, run.start, run.length);
            run.open = false;
        }
    }

    void addColor(OpenRun& run, const QBrush& brush, bool text)
    {
        if (!run.open || run.length <= 0 || brush.style() == Qt::NoBrush)
            return;
        const QColor c = brush.color();
        const int32_t rgba[4] = { c.red(), c.green(), c.blue(), c.alpha() };
        if (text)
            rtf_add_text_color(tree, run.start, run.length, rgba);
        else
            rtf_add_back_color(tree, run.start, run.length, rgba);
    }

    void color(OpenRun& run, QBrush& tracked, const QBrush& brush, bool text)
    {
        // Brushes are compared by colour alone. No brush is a state of its own, so an uncoloured
        // fragment ends a coloured run; the run opened for it is tracked too, and addColor drops
        // it.
        const QBrush solid = brush.style() == Qt::NoBrush ? QBrush() : QBrush(brush.color());
        if (solid == tracked && run.open)
            return;
        addColor(run, tracked, text);
        tracked = solid;
        run = { true, 0, 0 };
    }

    void addFont()
    {
        // Writes the run under the family and size tracked so far, so it has to be called before
        // these are replaced.
        if (fontRun.open && fontRun.length > 0)
            rtf_add_font(tree, fontRun.start, fontRun.length, family.toUtf8().constData(), size);
    }

    void font(const QTextCharFormat& f, bool fragment)
    {
        // A format without its own family has the document's; a text
        // saved with no face at all would lose its font.
        QString fam = f.hasProperty(QTextFormat::FontFamily) ? f.fontFamily() : defaultFont.family();
        if (fam.isEmpty())
            fam = QStringLiteral("Arial");
        double points = f.fontPointSize();
        // A format without a point size reports 0. It then takes the size of the document's
        // default font, and the family as well if that font names one.
        if (points < 1) {
            if (fragment)
                qDebug("# invalid fSize\n");
            if (!defaultFont.family().isEmpty())
                fam = defaultFont.family();
            points = defaultFont.pointSizeF();
        }
        // Sizes are saved as whole points, so 13.5 becomes 14, and neighbours that round alike
        // share one run.
        const int rounded = int(std::lround(points));
        if (fontRun.open && rounded == size && fam == family)
            return;
        addFont();
        family = fam;
        size = rounded;
        fontRun = { true, 0, 0 };
    }

    void apply(const QTextFormat& format, int p, int n, bool fragment)
    {
        if (!format.isCharFormat()) {
            qDebug(fragment ? "# invalid format\n" : "# saveDocumentToAttributedText: invalid format\n");
            return;
        }
        const QTextCharFormat f = format.toCharFormat();
        const int weight = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() : QFont::Normal;
        toggle(bold, weight >= QFont::Bold, rtf_add_bold);
        toggle(italic, f.fontItalic(), rtf_add_italic);
        toggle(underline, f.fontUnderline(), rtf_add_underline);
        toggle(superscript, f.verticalAlignment() == QTextCharFormat::AlignSuperScript, rtf_add_superscript);
        color(fc, fcBrush, f.foreground(), true);
        color(bc, bcBrush, f.background(), false);
        font(f, fragment);
        for (OpenRun* run : { &bold, &italic, &underline, &superscript, &fontRun, &fc, &bc })
            if (run->open) {
                // A run without length takes the current index as its start, one that has begun
                // keeps it. For plain "ab" and bold "cd" the bold run starts at 2 and reaches
                // length 2. A block's own format comes with n = 0, so the next fragment sets the
                // start again.
                if (run->length == 0)
                    run->start = p;
                run->length += n;
            }
    }

    void grow(int n)
    {
        // The line break counts as part of the open runs, so a style that the next block has too
        // stays one run across it.
        for (OpenRun* run : { &bold, &italic, &underline, &superscript, &fontRun, &fc, &bc })
            if (run->open)
                run->length += n;
    }

    void finish()
    {
        addFont();
        // An empty text keeps its style: these go in even without length.
        if (bold.open)
            rtf_add_bold(tree, bold.start, bold.length);
        if (italic.open)
            rtf_add_italic(tree, italic.start, italic.length);
        if (underline.open)
            rtf_add_underline(tree, underline.start, underline.length);
        if (superscript.open)
            rtf_add_superscript(tree, superscript.start, superscript.length);
        addColor(bc, bcBrush, false);
        addColor(fc, fcBrush, true);
    }
};

int codePoints(const QString& text)
{
    int n = 0;
    for (QChar c : text)
        n += isLowSurrogate(c.unicode()) ? 0 : 1;
    return n;
}

// The code-point index of a document position.
int codePointIndex(QTextDocument* doc, int position)
{
    // A new cursor stands at 0, so moving it with the anchor kept selects all that precedes the
    // position. Qt returns block breaks as one separator character each, which matches the single
    // line feed they are saved as.
    QTextCursor cursor(doc);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    return codePoints(cursor.selectedText());
}

// Where the laid-out document wrapped its lines, as soft line ends.
void addSoftLineEnds(QTextDocument* doc, TextTree* tree)
{
    QTextCursor cursor(doc);
    // characterCount includes the closing separator of the last block, so the last cursor position
    // is one less.
    const int end = doc->characterCount() - 1;
    while (true) {
        const int before = cursor.position();
        cursor.movePosition(QTextCursor::EndOfLine);
        if (cursor.position() >= end)
            break;
        // The soft end is recorded after the space at which the line wrapped: 3 for "ab" and "cd".
        // That is where loading expects it when it replaces the preceding space.
        if (!cursor.atBlockEnd() && doc->characterAt(cursor.position()) == QLatin1Char(' '))
            cursor.movePosition(QTextCursor::NextCharacter);
        // At a block's end the line ends in a hard break, which the caller saves as a line feed; a
        // wrap inside a block is what needs a run.
        if (!cursor.atBlockEnd())
            rtf_add_word_break(tree, codePointIndex(doc, cursor.position()));
        cursor.movePosition(QTextCursor::NextCharacter);
        // A pass that got no further would repeat itself for ever.
        if (cursor.position() <= before)
            break;
    }
}

}  // namespace

void saveDocumentToAttributedText(QTextDocument* doc, TextTree* tree)
{
    if (!doc || !tree)
        return;
    rtf_clear(tree, 0);
    if (tree->layout && !tree->layout->fixed_box)
        addSoftLineEnds(doc, tree);

    SaveState state;
    state.tree = tree;
    state.defaultFont = doc->defaultFont();
    QString out;
    int p = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // Applied before the fragments so that an empty document, which has none, still turns its
        // styles on for finish to write.
        state.apply(block.charFormat(), p, 0, false);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            QString t = fragment.text();
            const int n = codePoints(t);
            state.apply(fragment.charFormat(), p, n, true);
            const QTextCharFormat f = fragment.charFormat();
            // Neighbouring objects of equal format share one fragment, hence the loop. Each
            // becomes a dash in the text and a reference run at its index; of the record just the
            // slot is passed on.
            while (!t.isEmpty() && t.at(0).unicode() == kObjectCharacter) {
                out += QLatin1Char('-');
                const QByteArray block = f.property(TextReferenceBlockProperty).toByteArray();
                if (block.size() >= int(sizeof(RtfReference))) {
                    RtfReference ref;
                    std::memcpy(&ref, block.constData(), sizeof ref);
                    rtf_add_reference(tree, p, ref.slot);
                }
                t.remove(0, 1);
                ++p;
            }
            out += t;
            // p has already moved past the objects, so the remaining characters are counted here;
            // both parts add up to n.
            p += codePoints(t);
        }
        // The last block ends without a break, so two blocks "ab" and "cd" give five characters
        // and no trailing line feed.
        if (block.next().isValid()) {
            out += QLatin1Char('\n');
            state.grow(1);
            ++p;
        }
    }
    state.finish();
    // The temporary bytes live until the end of this statement, long enough for the call but not
    // for a pointer kept beyond it.
    rtf_set_text(tree, out.isEmpty() ? nullptr : out.toUtf8().constData());
    const QTextOption option = doc->defaultTextOption();
    if (option.textDirection() == Qt::RightToLeft)
        rtf_set_right_to_left(tree);
    const Qt::Alignment a = option.alignment() & Qt::AlignHorizontal_Mask;
    // The same codes as in the alignment table of the load, so an alignment survives the round
    // trip.
    rtf_set_alignment(tree, a == Qt::AlignRight ? 2 : a == Qt::AlignHCenter ? 1 : a == Qt::AlignJustify ? 3 : 0);
    rtf_mark_references(tree, 0);
}

// ---- References --------------------------------------------------------------------------------

namespace {

bool readReference(const QTextFormat& format, RtfReference* out)
{
    const QByteArray block = format.property(TextReferenceBlockProperty).toByteArray();
    // A format without the property gives an empty array, which ends here as no reference.
    if (block.size() < int(sizeof(RtfReference)))
        return false;
    // Copied out because the bytes of the array need not be aligned for the record. The output may
    // be filled even when the result is false, as for a detached record.
    std::memcpy(out, block.constData(), sizeof *out);
    return out->detached == 0;
}

QString referenceText(const RtfReference& ref)
{
    // The formatted text belongs to this function, which frees it once the string has its own
    // copy.
    char* text = val_format_text(&ref.value);
    const QString shown = text ? QString::fromUtf8(text) : QString();
    mem_free(text);
    return shown;
}

}  // namespace

TextAttachmentHandler::TextAttachmentHandler(std::function<bool()> revealed, QObject* parent)
    : QObject(parent)
    , m_revealed(std::move(revealed))
{
}

void TextAttachmentHandler::install(QTextDocument* doc)
{
    // Handlers belong to one document's layout, so each document that shows references needs its
    // own call.
    if (doc)
        doc->documentLayout()->registerHandler(TextReferenceObjectType, this);
}

QSizeF TextAttachmentHandler::intrinsicSize(QTextDocument*, int, const QTextFormat& format)
{
    RtfReference ref;
    if (!readReference(format, &ref))
        return QSizeF(0, 0);
    const QFontMetricsF metrics(format.toCharFormat().font());
    // Qt stands an inline object on the baseline. With the ascent as height, the value shares the
    // baseline of the text around it and its descent hangs below the rectangle.
    return QSizeF(metrics.boundingRect(referenceText(ref)).width(), metrics.ascent());
}

void TextAttachmentHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
    const QTextFormat& format)
{
    RtfReference ref;
    if (!painter || !readReference(format, &ref))
        return;
    const bool dash = textDashPlaceholder();
    QRectF marked = rect;
    // The rectangle covers the ascent alone, so the marking is made taller to take in the part
    // below the baseline: 17 becomes 17 / 0.85 = 20.
    if (!dash)
        marked.setHeight(marked.height() / 0.85);
    if (m_revealed && m_revealed()) {
        painter->fillRect(marked, QColor(255, 255, 0));
        painter->drawRect(marked.adjusted(0, 0, -1, -1));
    }
    if (ref.highlighted) {
        // The pen is put back by hand, since the painter's state is saved only further down, and
        // the text must not take the frame's colour.
        const QPen saved = painter->pen();
        QPen inner(QColor(81, 163, 230, 204), 1);
        inner.setJoinStyle(Qt::MiterJoin);
        painter->setPen(inner);
        painter->drawRect(marked);
        QPen outer(QColor(81, 163, 230, 102), 1);
        outer.setJoinStyle(Qt::BevelJoin);
        painter->setPen(outer);
        painter->drawRect(marked.adjusted(-1, -1, 1, 1));
        painter->setPen(saved);
    }
    const QTextCharFormat f = format.toCharFormat();
    // drawText wants the baseline, which lies h below the top of the rectangle. A numerator is
    // raised and a denominator lowered by a tenth of h, 2 units for a height of 20.
    double h = rect.height() * (dash ? 0.85 : 1.0);
    double d = 0;
    if (f.property(TextReferenceDenominatorProperty).toBool())
        d = 0.1 * h;
    else if (f.property(TextReferenceNumeratorProperty).toBool())
        d = -0.1 * h;
    QFont font = f.font();
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) {
        // A superscript gets a baseline at 0.6 of the height and about two thirds of the size, so
        // 18 points become 12.06.
        h *= 0.6;
        font.setPointSizeF(font.pointSizeF() * 0.67);
        if (font.family().startsWith(QLatin1String("STIX")))
            h *= 0.9;
    }
    painter->save();
    painter->setFont(font);
    painter->drawText(QPointF(std::trunc(rect.x()), std::trunc(rect.y() + h + d)), referenceText(ref));
    painter->restore();
}
