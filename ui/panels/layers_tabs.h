// The layers of the current page as a column of tabs at the window's right
// edge, layer 1 on top, then a last tab that adds layers. A tab shows the
// layer's name and two pictures that are also its buttons: the eye (top
// 22 pixels) toggles hidden, the padlock (the next 23) toggles locked.
// Elsewhere a press makes the layer current, a drag reorders, a double
// click renames in place and the right button opens the layer commands.
//
// A press on a layer tab opens one modification of the document, closed
// exactly once by the end of its release, after any menu command the
// release ran: whatever the press, drag or command changed is one undo
// step, and no later edit finds a bracket left open.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QTabBar>

class Document;
class LayerNameEdit;
class QAction;
class QMenu;

class LayersTabs : public QTabBar {
    Q_OBJECT
public:
    // The tabs of document's current page (document not owned).
    LayersTabs(Document* document, QWidget* parent);

    // The layer commands' menu (for the window's tests).
    QMenu* layerMenu() const { return m_layerMenu; }

public Q_SLOTS:
    void onLanguageChanged();
    void onValidateEdition();
    void onCloseEdition();
    // The current page's layers changed: the tabs are built again.
    void onLayersModified();
    void onAddNewLayer();
    void onAddNewScreenLayer();
    void onExistingLayerAdded();
    void onRemoveLayer();
    void onGlobalCopyLayer();
    void onCopyLayer();
    void onPasteLayer();
    void onSharedStateChanged(bool shared);
    void onRenameLayer();
    void onMoveLayerUp();
    void onMoveLayerDown();
    void onMoveLayerTop();
    void onMoveLayerBottom();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isLayerTab(int index) const;
    int layerTabAt(const QPoint& at) const;
    void toggleLayerHidden(int position);
    void toggleLayerLocked(int position);
    void startLayerRename(int index);
    void moveEditedLayer(int to);
    void prepareLayerMenu();
    void runAddMenu(const QPoint& at);
    void dispatchIf(bool changed);
    void endPressModification();

    Document* m_document = nullptr;
    QPixmap m_statePictures[4];
    QPointer<LayerNameEdit> m_nameEditor;
    int m_editedTab = -1;
    bool m_editing = false;
    int m_draggedTab = -1;
    bool m_moved = false;
    QPoint m_pressPosition;
    bool m_pressModificationOpen = false;
    QMenu* m_layerMenu = nullptr;
    QAction* m_removeAction = nullptr;
    QAction* m_globalCopyAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_pasteAction = nullptr;
    QAction* m_sharedAction = nullptr;
    QAction* m_renameAction = nullptr;
    QAction* m_moveUpAction = nullptr;
    QAction* m_moveDownAction = nullptr;
    QAction* m_moveTopAction = nullptr;
    QAction* m_moveBottomAction = nullptr;
};
