// A one-line caption that always fits its label: the text keeps clear of the buttons laid out
// inside the label at its right, may shrink its font down to a floor when that is set, and is
// elided when it still does not fit. The label's text itself never changes.
#pragma once

#include <QLabel>

class CaptionLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CaptionLabel(QWidget *parent = nullptr);

    // The smallest point size the font may shrink to so the whole text shows; 0 (the default)
    // keeps the font as it is and elides at once.
    qreal MinimumPointSize() const { return m_minimumPointSize; }
    void SetMinimumPointSize(qreal size);

    // The part of the label the text is drawn into: the contents without the indent and without the
    // room of the child widgets at the right.
    QRect TextArea() const;
    // The font and the text as they are drawn now.
    QFont ShownFont() const;
    QString ShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int indentWidth() const;
    int childRoom() const;

    qreal m_minimumPointSize = 0;
};
