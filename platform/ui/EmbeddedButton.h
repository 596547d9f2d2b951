// Keeps a button inside the right edge of a line edit, the way an edit with a built-in "..." or
// drop-down button looks. The button is a child of the edit, so disabling the edit disables it too.
// The button takes no focus; Alt+Down or F4 in the edit presses it, as they open a combo box's list.
#pragma once

#include <QObject>

class QLineEdit;
class QAbstractButton;

class EmbeddedButton : public QObject
{
    Q_OBJECT
public:
    // Places button (already a child of edit) and follows the edit's size from now on.
    static void Attach(QLineEdit *edit, QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EmbeddedButton(QLineEdit *edit, QAbstractButton *button);
    void place();

    QLineEdit *m_edit;
    QAbstractButton *m_button;
};
