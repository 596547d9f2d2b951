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

    // The space kept around every child (default 10 left and right, 5 top and bottom).
    QMargins ChildMargins() const { return m_childMargins; }
    void SetChildMargins(const QMargins &margins);
    // The inner border above the first and below the last line (default 20).
    int Border() const { return m_border; }
    void SetBorder(int border);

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

    QMargins m_childMargins{10, 5, 10, 5};
    int m_border = 20;
};
