// The toolkit's own texts (standard buttons, dialog labels, every tr()
// call) go through the program's string catalogues: a toolkit text is
// mapped to one of our keys, or is a key itself.
#pragma once

#include <QString>
#include <QTranslator>

struct ResourceCatalog;
class QWidget;

class Translator : public QTranslator {
public:
    explicit Translator(QObject* parent = nullptr);
    // Reads its texts from catalogue (and the catalogues chained to it);
    // false for null, which leaves the previous catalogue.
    bool set(ResourceCatalog* catalogue);
    // The text the toolkit shows for sourceText, empty when there is none
    // (the toolkit then keeps the source text).
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
        int n = -1) const override;
    bool isEmpty() const override;

    // The key that stands for sourceText in context: a mapped toolkit text
    // gives its key, any other text is its own key; empty for the texts the
    // toolkit keeps as they are (single signs, its about texts, some
    // shortcut words) and for an empty source.
    static QString keyFor(const char* context, const char* sourceText);

private:
    ResourceCatalog* m_catalogue = nullptr;
};

// Replaces each placeholder text of a designer form (a text ending in
// "-string", the whole text being the key) by its translation, in the
// widget and all its children, children first. Only the exact classes
// QGroupBox, QCheckBox, QToolButton, QPushButton, QLabel and QTabWidget
// are looked at; other texts stay, so a second pass changes nothing.
void retranslateWidgets(QWidget* widget);
