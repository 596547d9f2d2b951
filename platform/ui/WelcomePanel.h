// A clickable panel of the welcome page: a hand-point cursor, a drop shadow only while the pointer
// is over it, and a click signal. Its labels pass their mouse events up to it, so a click anywhere
// on the panel counts. It takes the focus by Tab, shows it (once the keyboard moves the focus) with a frame
// in the highlight colour, and Enter or Space click it. Tag tells the panels apart for their one shared click
// handler.
#pragma once

#include <QFrame>

class QGraphicsDropShadowEffect;

class WelcomePanel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    explicit WelcomePanel(QWidget *parent = nullptr);

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // Whether the shadow is shown now (only while the pointer is over the panel).
    bool ShadowShown() const;

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QGraphicsDropShadowEffect *m_shadow;
    int m_tag = 0;
    bool m_pressed = false;
};
