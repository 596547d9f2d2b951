// Lets the keyboard drive a list that drops down under an edit, as a combo box's list is driven,
// while the focus stays in the edit: Up and Down move through the items, Enter picks the current
// one and Escape closes the list without a change. The list itself takes no focus.
#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

class DropDownList : public QObject
{
    Q_OBJECT
public:
    // What picking an item does; the same as a click on it.
    using Pick = std::function<void(QListWidgetItem *item)>;

    // Watches edit's keys for list from now on; list stays the caller's to show and hide.
    static void Attach(QLineEdit *edit, QListWidget *list, Pick pick);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DropDownList(QLineEdit *edit, QListWidget *list, Pick pick);
    bool handles(const QKeyEvent &event) const;
    void press(const QKeyEvent &event);

    QLineEdit *m_edit;
    QListWidget *m_list;
    Pick m_pick;
};
