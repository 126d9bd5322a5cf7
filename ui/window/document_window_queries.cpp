// The document's window options, which its window reads and, once a close
// is confirmed, narrows.
#include "ui/window/document.h"

int Document::windowOptions() const
{
    return m_windowOptions;
}

void Document::setWindowOptions(int options)
{
    m_windowOptions = options;
}
