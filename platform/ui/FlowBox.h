// A container that places its shown child widgets in lines, left to right, every line centred (the
// last one too), wrapping onto a new line when the next child does not fit the width. Each child
// keeps its own size and gets an outer margin; the box keeps an inner border at its top and bottom.
// The box does not choose its own height: it reports each change of size (resized), and its owner
// sets the height the lines need from where its last child ends.
#pragma once

#include <QMargins>
#include <QWidget>

class FlowBox : public QWidget
{
    Q_OBJECT
public:
    explicit FlowBox(QWidget *parent = nullptr);

    // Places the children for the current width now.
    void Arrange();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void resized();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QWidget *> shownChildren() const;

    // The space kept around every child, and the inner border above the first and below the last line.
    const QMargins m_childMargins{10, 5, 10, 5};
    const int m_border = 20;
};
