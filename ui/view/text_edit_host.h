// The view's text host: the record through which the engine measures,
// hit-tests and draws its rich texts with the toolkit's text layout, and
// edits text objects in place with FigureTextEdit and the text tool bar.
// One per view; the engine reaches it through the slots at its head.
//
// Units: the engine works in pixels at 96 dots per inch; the toolkit lays
// text out at the screen's resolution D. screenDpiScale() = 96 / D turns
// the second into the first.
#pragma once

#include <QList>

#include "kernel/text_host.h"

class Document;
class FigureTextEdit;
class QAction;
class QCheckBox;
class QColor;
class QComboBox;
class QLabel;
class QPainter;
class QTextDocument;
class QToolBar;
class QToolButton;
class QWidget;
class Palette;
class TextAttachmentHandler;

struct ViewTextHost {
    // The engine's slots; first, so that the record is its TextEditHost.
    TextEditHost slots;
    // Page position of the text being edited, rounded.
    int editX = 0, editY = 0;
    // What slot 0 paints with; set by the view's text drawer around a call.
    QPainter* painter = nullptr;
    FigureTextEdit* editor = nullptr;
    // Loaded for editing and written back; undo on.
    QTextDocument* editDocument = nullptr;
    // Drawing, measuring and hit-testing; undo off.
    QTextDocument* scratchDocument = nullptr;
    QToolBar* toolBar = nullptr;
    TextAttachmentHandler* attachmentHandler = nullptr;
    bool noteEditing = false;
    QComboBox* mcqTypeCombo = nullptr;
    QToolButton* addAnswerButton = nullptr;
    QToolButton* removeAnswerButton = nullptr;
    QComboBox* sizeCombo = nullptr;
    QComboBox* fontCombo = nullptr;
    QToolButton* boldButton = nullptr;
    QToolButton* italicButton = nullptr;
    QToolButton* underlineButton = nullptr;
    QToolButton* exponentButton = nullptr;
    QToolButton* alignLeftButton = nullptr;
    QToolButton* alignRightButton = nullptr;
    QToolButton* alignCenterButton = nullptr;
    // Never made: every use tests for null.
    QToolButton* justifyButton = nullptr;
    QToolButton* rtlButton = nullptr;
    // The pickers in the pop-up menus of the two colour buttons, which
    // show their colour as a swatch.
    Palette* textColorPalette = nullptr;
    Palette* backgroundPalette = nullptr;
    QToolButton* backgroundButton = nullptr;
    QLabel* highlightLabel = nullptr;
    QCheckBox* filledCheckBox = nullptr;
    QToolButton* textColorButton = nullptr;
    QLabel* penLabel = nullptr;
    Document* owner = nullptr;
    QWidget* view = nullptr;
    QList<QAction*>* alignActions = nullptr;
    QList<QAction*>* mcqActions = nullptr;
    // The engine's record of the open edit, freed when the edit ends.
    TextEditResize* resize = nullptr;
};

// 96 divided by the desktop's horizontal resolution.
double screenDpiScale();

// A host for the view (its widgets are the view's children); never null.
ViewTextHost* createTextEditHost(Document* owner, QWidget* view);
// Ends any edit and frees the record; null is allowed.
void freeTextEditHost(ViewTextHost* host);
// Moves the editor to the view position of (editX, editY) and the tool bar
// right above it.
void placeTextEditor(ViewTextHost* host);
// Shows the question controls (mcq) or the text controls in the tool bar.
void setTextToolBarMode(ViewTextHost* host, bool mcq, bool removable);
// Shows the colour on a colour button of the tool bar as its swatch.
void setTextToolBarSwatch(QToolButton* button, const QColor& colour);

// The slots in the engine's units (pixels at 96 dots per inch).
// Draws the tree into box (x, y, w, h) with the host's painter, scaled.
void textHostDrawText(ViewTextHost* host, double x, double y, double w, double h, const TextTree* tree, double sx,
    double sy);
// The tree's size within the width (below 0.1: no limit), at the scale;
// 0 × 0 for no tree or no text.
void textHostMeasureText(ViewTextHost* host, const TextTree* tree, double width, double scale, double* out);
// The character index under the point (relative to the box), -1 outside
// the text, 0 for no text.
int textHostPositionAtPoint(ViewTextHost* host, double w, const TextTree* tree, double px, double py);
// The caret rectangle of index n relative to the box; (-1, -1, 0, 0) for
// no text.
void textHostCaretRect(ViewTextHost* host, double w, const TextTree* tree, int n, double* out);
// Opens the editor on the tree at (x, y) of size w × h (page pixels).
void textHostLoadEditor(ViewTextHost* host, const TextTree* tree, double x, double y, double w, double h,
    TextEditResize* notify);
void textHostInsertTree(ViewTextHost* host, const TextTree* tree);
void textHostClearEditor(ViewTextHost* host);
void textHostEndEdit(ViewTextHost* host, int close);
void textHostCommitEdit(ViewTextHost* host, TextTree* tree);
void textHostSelection(ViewTextHost* host, int* start, int* end, bool* atEnd);
// The size of a fixed-box text from its content: 1 with out written, 0 for
// a null out. The width never falls under one centimetre.
int textHostFitZone(ViewTextHost* host, const TextTree* tree, double w, double h, double* out);
