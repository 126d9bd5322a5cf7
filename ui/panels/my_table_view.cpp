/*
 * Only forwards the parent to QTableView; all behaviour is inherited.
 */
#include "ui/panels/my_table_view.h"

MyTableView::MyTableView(QWidget* parent)
    : QTableView(parent)
{
}
