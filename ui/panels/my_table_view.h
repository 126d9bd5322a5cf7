// The action table's table widget: the toolkit's table as it is, named so
// that styles and tests can find it.
#pragma once

#include <QTableView>

class MyTableView : public QTableView {
    Q_OBJECT
public:
    explicit MyTableView(QWidget* parent = nullptr);
};
