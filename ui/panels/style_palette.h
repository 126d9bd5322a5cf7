// The style palette that takes the place of the status bar at the bottom
// of a player's window on pages that offer it: twelve fixed colours and
// the pointer, eraser and show-and-hide tools. A colour button gives its
// colour as fill colour to the selected objects that have one, or with
// nothing selected arms the colouring tool with it; leaving the palette
// hands the bottom back to the status bar.
#pragma once

#include <QDockWidget>

class Document;
class MainWindow;
class QToolButton;

class StylePalette : public QDockWidget {
    Q_OBJECT
public:
    // A hidden palette of document (not owned), docked at the bottom of
    // window without title bar or dock features.
    StylePalette(Document* document, MainWindow* window);

    // Shows which tool is current: the pointer, eraser or hide button, or
    // for the colouring tools the first of the twelve colours that equals
    // the tool's colour; nothing checked for any other tool or colour.
    void updateButtons();
    // The colour of index 0 to 11 as red, green and blue fractions.
    static void colorOf(int index, double rgb[3]);

public Q_SLOTS:
    void color00clicked();
    void color01clicked();
    void color02clicked();
    void color03clicked();
    void color04clicked();
    void color05clicked();
    void color06clicked();
    void color07clicked();
    void color08clicked();
    void color09clicked();
    void color10clicked();
    void color11clicked();
    void eraseButtonClicked();
    void pointerButtonClicked();
    void hideButtonClicked();

protected:
    // The pointer leaving the palette gives the bottom back to the status bar.
    bool event(QEvent* event) override;

private:
    void applyColor(int index);
    void selectTool(int toolId);
    void setButtonImage(int index, bool checked);

    Document* m_document = nullptr;
    MainWindow* m_window = nullptr;
    QToolButton* m_colorButtons[12] = {};
    QToolButton* m_pointerButton = nullptr;
    QToolButton* m_eraseButton = nullptr;
    QToolButton* m_hideButton = nullptr;
};
