/*
 * Keeps a row of columns, spread over a splitter and the splitters nested in it, at widths worked
 * out from one list of wanted widths. The layout is applied again on every resize or show of the
 * outer splitter, and a handle drag stores the dragged widths as the new wanted ones. Column
 * widths are mapped to splitter sizes recursively, with each nested splitter sized as its children
 * plus its handles.
 */
#include "SplitterColumns.h"

#include <QEvent>
#include <QSplitter>

#include <numeric>

SplitterColumns::SplitterColumns(QSplitter *outer, const QList<QWidget *> &columns, const QList<int> &wanted)
    : QObject(outer), m_outer(outer), m_columns(columns), m_wanted(wanted)
{
    Q_ASSERT(columns.size() == wanted.size() && !columns.isEmpty());
    outer->installEventFilter(this);
    // findChildren searches recursively, so every splitter nested at any depth reports its drags.
    // A splitter added after construction is not watched.
    for (QSplitter *splitter : outer->findChildren<QSplitter *>())
        connect(splitter, &QSplitter::splitterMoved, this, &SplitterColumns::rememberDraggedWidths);
    connect(outer, &QSplitter::splitterMoved, this, &SplitterColumns::rememberDraggedWidths);
}

QList<int> SplitterColumns::WidthsFor(int outerWidth) const
{
    // Handles take their pixels first, so the columns share only what remains.
    const int room = qMax(0, outerWidth - handlesWidth());
    const int total = std::accumulate(m_wanted.begin(), m_wanted.end(), 0);
    QList<int> widths;
    int given = 0;
    for (qsizetype i = 0; i + 1 < m_wanted.size(); ++i) {
        // For example, take wanted widths {200,300,100} and 10 pixels of handles. At width 810 the
        // room is 800, which covers all 600 wanted: the columns get 200 and 300, and the last gets
        // 300. At width 310 the room is 300: the columns get 100 and 150, and the last gets 50.
        // The qint64 product keeps room*wanted from overflowing.
        const int width = room >= total || total <= 0 ? m_wanted[i] : int(qint64(room) * m_wanted[i] / total);
        widths.append(width);
        given += width;
    }
    widths.append(qMax(0, room - given));
    return widths;
}

void SplitterColumns::Apply()
{
    applyTo(m_outer, WidthsFor(m_outer->width()));
}

bool SplitterColumns::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_outer && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        Apply();
    return QObject::eventFilter(watched, event);
}

int SplitterColumns::handlesWidth() const
{
    int width = 0;
    for (QWidget *column : m_columns) {
        auto *splitter = qobject_cast<QSplitter *>(column->parentWidget());
        // A column after the first in its splitter has exactly one handle before it.
        if (splitter && splitter->indexOf(column) > 0)
            width += splitter->handleWidth();
    }
    // A nested splitter after the first place of its parent brings that parent's handle too.
    for (QSplitter *splitter : m_outer->findChildren<QSplitter *>()) {
        auto *parent = qobject_cast<QSplitter *>(splitter->parentWidget());
        if (parent && parent->indexOf(splitter) > 0)
            width += parent->handleWidth();
    }
    return width;
}

// Gives every child of the splitter its width: a column its own, a nested splitter the sum of its
// children and handles. Answers the splitter's whole width.
int SplitterColumns::applyTo(QSplitter *splitter, const QList<int> &widths)
{
    QList<int> sizes;
    for (int i = 0; i < splitter->count(); ++i) {
        QWidget *child = splitter->widget(i);
        const qsizetype column = m_columns.indexOf(child);
        // A column gets its computed width. A nested splitter gets the total of its own parts. Any
        // other child keeps its current width.
        if (column >= 0)
            sizes.append(widths[column]);
        else if (auto *nested = qobject_cast<QSplitter *>(child))
            sizes.append(applyTo(nested, widths));
        else
            sizes.append(child->width());
    }
    splitter->setSizes(sizes);
    return std::accumulate(sizes.begin(), sizes.end(), 0) +
           splitter->handleWidth() * qMax(0, splitter->count() - 1);
}

void SplitterColumns::rememberDraggedWidths()
{
    const qsizetype last = m_columns.size() - 1;
    for (qsizetype i = 0; i < last; ++i)
        m_wanted[i] = m_columns[i]->width();
    // The last column's wanted width can only shrink through a drag. Extra pixels it received from
    // a wide window never become its wanted width.
    m_wanted[last] = qMin(m_wanted[last], m_columns[last]->width());
}
