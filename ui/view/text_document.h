// The bridge between the engine's rich texts (TextTree: plain UTF-8 text
// and styled runs) and the toolkit's QTextDocument, which lays out, draws
// and edits them. Drawing, measuring and hit-testing load a tree with its
// soft line ends made hard; editing keeps them soft and saves the edited
// document back. References to objects live in the document as one
// object-replacement character each, drawn by TextAttachmentHandler.
#pragma once

#include <QObject>
#include <QTextObjectInterface>
#include <QVector>

#include <functional>

class QTextDocument;
struct TextTree;

// The object type and the properties under which a reference travels
// inside a document.
enum TextReferenceFormat {
    TextReferenceObjectType = 0x1000,          // QTextFormat::UserObject
    TextReferenceBlockProperty = 0x100000,     // the engine's reference record, as bytes
    TextReferenceNumeratorProperty = 0x100001, // bool: first term of a "-/-"
    TextReferenceDenominatorProperty = 0x100002,
};

// Where each character of a tree landed in a loaded document: pos[n] is
// the document position of the tree's character n (pos[length] the end).
// Extra characters the load adds (line breaks of soft line ends, direction
// marks around references) belong to no tree character.
struct TextDocumentMap {
    QVector<int> pos;
    // The tree index of a document position: how many tree characters lie
    // before it. -1 stays -1.
    int treeIndex(int documentPosition) const;
    // The document position of a tree index, clamped to the text.
    int documentPosition(int treeIndex) const;
};

// Replaces the document's content by the tree (a null tree gives an empty
// document). With keepSoftBreaks false every soft line end becomes a hard
// line break (a space before it is replaced by the break); with true they
// are left to the document's own wrapping. Runs that overlap or reach past
// the text are clamped to it. map, when given, is filled.
void loadDocumentFromAttributedText(QTextDocument* doc, const TextTree* tree, bool keepSoftBreaks,
    TextDocumentMap* map = nullptr);
// Replaces the tree's text and runs (not its layout block) by the
// document's content. Nothing for a null document or tree.
void saveDocumentToAttributedText(QTextDocument* doc, TextTree* tree);
// Horizontal anchor of a text: 0 left (or justified, or no text), 0.5
// centred, 1 right or right to left.
float markupAlignmentFactor(const TextTree* tree);
// A deep copy whose references are wrapped in left-to-right marks; null
// for a null tree, no memory or when the marks could not be placed.
TextTree* rtf_clone_ltr_references(const TextTree* tree);

// True only while the host draws a text that is exactly "-": the
// reference drawn there takes the placeholder's metrics.
bool& textDashPlaceholder();

// Sizes and draws the references inside documents.
class TextAttachmentHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // revealed: whether the owner document is in reveal mode, which marks
    // the references; empty in the player.
    explicit TextAttachmentHandler(std::function<bool()> revealed, QObject* parent = nullptr);
    QSizeF intrinsicSize(QTextDocument* doc, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int position,
        const QTextFormat& format) override;
    // Registers the handler on the document's layout for references.
    void install(QTextDocument* doc);

private:
    std::function<bool()> m_revealed;
};
