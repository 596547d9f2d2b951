// Side-by-side columns in one splitter or in splitters nested one in the other. Each column has a
// wanted width; the last one takes what is left. While the room is enough for all wanted widths they
// hold, and the last column gets every extra pixel; when it is short, all columns give way in
// proportion to their wanted widths, so none is squeezed alone. Dragging a handle makes the new
// widths the wanted ones.
#pragma once

#include <QList>
#include <QObject>

class QSplitter;
class QWidget;

class SplitterColumns : public QObject
{
    Q_OBJECT
public:
    // columns: left to right, each a direct child of outer or of a splitter nested in it.
    // wanted: one width per column; the last is the width below which that column starts to share
    // the shortage with the others.
    SplitterColumns(QSplitter *outer, const QList<QWidget *> &columns, const QList<int> &wanted);

    // The widths that the columns get in a splitter of the given width.
    QList<int> WidthsFor(int outerWidth) const;
    const QList<int> &Wanted() const { return m_wanted; }

    // Lays the columns out for the outer splitter's current width.
    void Apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int handlesWidth() const;
    int applyTo(QSplitter *splitter, const QList<int> &widths);
    void rememberDraggedWidths();

    QSplitter *m_outer;
    QList<QWidget *> m_columns;
    QList<int> m_wanted;
};
